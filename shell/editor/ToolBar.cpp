/*
 * Builds the top bar and connects it to the rest of the program in two directions. User changes to
 * volume, mute, solo and settings leave through send() as TransportBarEvent objects, while
 * updateFromModel() copies the plugin's values back into the widgets. The constructor wires the
 * callbacks, fills in the model values, fixes the sizes and sets which children show; resized()
 * then only positions most of them, using those sizes.
 */
#include "shell/editor/ToolBar.h"

#include "ui/Translated.h"
#include "shell/events/Events.h"

ToolBar::ToolBar (const model::Plugin& p) : plugin (p), presetSelector (p)
{
    volumeSlider.slider.setTooltip (translated ("\xe9\x9f\xb3\xe9\xa2\x91\xe9\x9f\xb3\xe9\x87\x8f"));
    volumeSlider.slider.setRange (0.0, 1.0, 0.01);
    // Comes after setRange(), which bounds the value, and before onChange is wired to send(), so
    // no event goes out for it. updateFromModel() below replaces it with the plugin's volume.
    volumeSlider.setValue (0.5);
    volumeSlider.slider.setTooltip (translated ("\xe8\xae\xbe\xe7\xbd\xae\xe6\x80\xbb\xe8\xbe\x93\xe5\x87\xba\xe7\x94\xb5\xe5\xb9\xb3"));

    undoButton.setTooltip (translated ("\xe6\x92\xa4\xe9\x94\x80"));
    redoButton.setTooltip (translated ("\xe9\x87\x8d\xe5\x81\x9a"));
    settingsButton.setTooltip (translated ("\xe8\xae\xbe\xe7\xbd\xae"));

    volumeSlider.onChange = [this] { send (masterVolume, volumeSlider.slider.getValue()); };
    settingsButton.onClick = [this] { send (showSettings, 0.0); };
    // The button has flipped its flag before this runs, so the new state is sent, as 1 for on and
    // 0 for off.
    soloMuteButton.onMuteToggle = [this] { send (audioBypass, soloMuteButton.isMute ? 1.0 : 0.0); };
    soloMuteButton.onSoloToggle = [this] { send (solo, soloMuteButton.isSolo ? 1.0 : 0.0); };
    // Works although the switch itself is hidden below: toggleView() needs no visible component.
    presetSelector.onToggle = [this] { switchViewButton.toggleView(); };
    // The other toggles and icons lead nowhere.
    audioToggleButton.onToggle = [] {};
    syncToggleButton.onToggle = [] {};
    switchViewButton.onSwitch = [] {};
    switchViewButton.synthImage.onClick = [] {};
    switchViewButton.synthImage2.onClick = [] {};
    rewindButton.onClick = [] {};
    playButton.onClick = [] {};
    stopButton.onClick = [] {};
    undoButton.onClick = [] {};
    redoButton.onClick = [] {};

    updateFromModel (false);

    volumeSlider.setSize (25, 25);
    // Sizes are fixed here because resized() centres the icons by their present size and does not
    // set it.
    for (juce::Component* icon : { (juce::Component*) &rewindButton, (juce::Component*) &playButton,
                                    (juce::Component*) &stopButton, (juce::Component*) &undoButton,
                                    (juce::Component*) &redoButton })
        icon->setSize (30, 30);
    settingsButton.setSize (32, 32);

    // Later children lie on top.
    for (juce::Component* child : { (juce::Component*) &brand, (juce::Component*) &soloMuteButton,
                                     (juce::Component*) &volumeSlider, (juce::Component*) &switchViewButton,
                                     (juce::Component*) &presetSelector, (juce::Component*) &rewindButton,
                                     (juce::Component*) &playButton, (juce::Component*) &stopButton,
                                     (juce::Component*) &syncToggleButton, (juce::Component*) &settingsButton,
                                     (juce::Component*) &redoButton, (juce::Component*) &undoButton })
        addAndMakeVisible (child);
    // Has to follow the loop above, since addAndMakeVisible() shows each child it adds. Hidden
    // children keep their place in the layout.
    for (juce::Component* hidden : { (juce::Component*) &switchViewButton, (juce::Component*) &rewindButton,
                                      (juce::Component*) &playButton, (juce::Component*) &stopButton,
                                      (juce::Component*) &syncToggleButton, (juce::Component*) &undoButton,
                                      (juce::Component*) &redoButton, (juce::Component*) &soloMuteButton })
        hidden->setVisible (false);
}

// Without an event handler the change is dropped: the widget shows its new state, but nothing is
// told of it.
void ToolBar::send (int type, double value)
{
    if (auto* bus = getEventHandler())
        bus->triggerEvent<TransportBarEvent> (type, value, juce::String());
}

// Brings the preset, volume and mute displays in line with the plugin. Solo is not read here, so
// the button keeps its own solo state; the argument has no effect.
void ToolBar::updateFromModel (bool)
{
    presetSelector.updateFromModel();
    volumeSlider.setValue (plugin.masterVolume.load());
    soloMuteButton.showMute (plugin.mute.load());
}

void ToolBar::resized()
{
    const int W = getWidth(), H = getHeight();
    // Sets x and centres vertically: in a 50-pixel bar a 30-pixel icon gets y 10.
    auto centre = [H] (juce::Component& c, int x) { c.setTopLeftPosition (x, (H - c.getHeight()) / 2); };

    // This button is not among the children added in the constructor, but its fixed width still
    // counts in the layout: the volume slider lands at 75 + 30 = 105.
    audioToggleButton.setSize (75, audioToggleButton.getHeight());
    centre (audioToggleButton, 0);
    const int aw = audioToggleButton.getWidth(), vw = volumeSlider.getWidth(), pw = presetSelector.getWidth();
    centre (volumeSlider, aw + 30);

    // The hidden centre group: rewind, play and stop one pixel apart, then sync 10 further on.
    centre (rewindButton, aw + vw + pw + 120);
    // Each position builds on the one before, so the order matters. With a 200-pixel preset
    // selector, rewind is at 75 + 25 + 200 + 120 = 420, play at 451, stop at 482 and sync at 523.
    centre (playButton, rewindButton.getRight() + 1);
    centre (stopButton, playButton.getRight() + 1);
    centre (syncToggleButton, stopButton.getRight() + 1 + 10);

    // The right group from the right edge, 10 pixels apart: settings, redo, undo, the view switch.
    centre (settingsButton, W - settingsButton.getWidth());
    // Chained leftwards in the same way: in a bar 1000 wide, settings is at 968, redo at 928, undo
    // at 888 and the 161-pixel switch at 717.
    centre (redoButton, settingsButton.getX() - 10 - redoButton.getWidth());
    centre (undoButton, redoButton.getX() - 10 - undoButton.getWidth());
    centre (switchViewButton, undoButton.getX() - 10 - switchViewButton.getWidth());

    centre (brand, 10);

    // Centred on the bar's bounds as the body sees them: 10 pixels right of the bar's own centre.
    presetSelector.setTopLeftPosition (getX() + (W - pw) / 2, getY() + (H - presetSelector.getHeight()) / 2);
}
