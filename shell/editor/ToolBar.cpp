#include "shell/editor/ToolBar.h"

#include "shell/events/Events.h"

namespace
{
juce::String tr (const char* utf8)
{
    return juce::translate (juce::String (juce::CharPointer_UTF8 (utf8)));
}
} // namespace

ToolBar::ToolBar (const model::Plugin& p) : plugin (p), presetSelector (p)
{
    volumeSlider.slider.setTooltip (tr ("\xe9\x9f\xb3\xe9\xa2\x91\xe9\x9f\xb3\xe9\x87\x8f"));
    volumeSlider.slider.setRange (0.0, 1.0, 0.01);
    volumeSlider.setValue (0.5);
    volumeSlider.slider.setTooltip (tr ("\xe8\xae\xbe\xe7\xbd\xae\xe6\x80\xbb\xe8\xbe\x93\xe5\x87\xba\xe7\x94\xb5\xe5\xb9\xb3"));

    settingsButton.setTooltip (tr ("\xe8\xae\xbe\xe7\xbd\xae"));

    volumeSlider.onChange = [this] { send (masterVolume, volumeSlider.slider.getValue()); };
    settingsButton.onClick = [this] { send (showSettings, 0.0); };

    updateFromModel (false);

    volumeSlider.setSize (25, 25);
    settingsButton.setSize (32, 32);

    addAndMakeVisible (brand);
    addAndMakeVisible (volumeSlider);
    addAndMakeVisible (presetSelector);
    addAndMakeVisible (settingsButton);
}

void ToolBar::send (int type, double value)
{
    if (auto* bus = getEventHandler())
        bus->triggerEvent<TransportBarEvent> (type, value, juce::String());
}

void ToolBar::updateFromModel (bool)
{
    presetSelector.updateFromModel();
    volumeSlider.setValue (plugin.masterVolume.load());
}

void ToolBar::resized()
{
    const int W = getWidth(), H = getHeight();
    auto centredY = [H] (const juce::Component& c) { return (H - c.getHeight()) / 2; };

    volumeSlider.setTopLeftPosition (audioToggleWidth + 30, centredY (volumeSlider));
    settingsButton.setTopLeftPosition (W - settingsButton.getWidth(), centredY (settingsButton));
    brand.setTopLeftPosition (10, centredY (brand));

    // Centred on the bar's bounds as the body sees them: 10 pixels right of the bar's own centre.
    presetSelector.setTopLeftPosition (getX() + (W - presetSelector.getWidth()) / 2,
                                       getY() + (H - presetSelector.getHeight()) / 2);
}
