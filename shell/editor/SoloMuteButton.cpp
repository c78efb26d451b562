/*
 * Combines two independent on/off switches in one small widget, each with its own state flag and
 * its own smoothed level for the colours. A click flips the flag, aims the level at it and then
 * runs that half's callback, so the callback reads the new state. paint() blends faces and label
 * texts from the current levels.
 */
#include "shell/editor/SoloMuteButton.h"

#include "ui/Translated.h"
#include "ui/TsLookAndFeel.h"

namespace
{
const juce::Colour unlit (0xff15172a), soloLit (0xfffabb42), muteLit (0xffe23838);
const juce::Colour unlitText (0xff6e707d), litText (0xff030412);
} // namespace

SoloMuteButton::SoloMuteButton()
{
    configureLabel (soloLabel, translated ("\xe7\x8b\xac\xe5\xa5\x8f"), true);
    configureLabel (muteLabel, translated ("\xe9\x9d\x99\xe9\x9f\xb3"), true);
    setTooltip (translated ("\xe7\x8b\xac\xe5\xa5\x8f \xe9\x9d\x99\xe9\x9f\xb3"));
    addAndMakeVisible (soloLabel);
    addAndMakeVisible (muteLabel);
    setSize (51, 19);
    setLevels ({ &soloLevel, &muteLevel }, 0.0f);
    aim (soloLevel, isSolo);
    aim (muteLevel, isMute);
}

SoloMuteButton::~SoloMuteButton() = default;

// Changes the state without onMuteToggle, so a model update shown here is not sent back as if the
// user had clicked.
void SoloMuteButton::showMute (bool mute)
{
    isMute = mute;
    aim (muteLevel, isMute);
}

void SoloMuteButton::mouseUp (const juce::MouseEvent& e)
{
    const int x = juce::roundToInt (e.mouseDownPosition.x);
    // At the default width of 51 the middle is 25: a press at x 25 toggles solo, one at 26 toggles
    // mute.
    if (x > getWidth() / 2)
    {
        isMute = ! isMute;
        aim (muteLevel, isMute);
        if (onMuteToggle)
            onMuteToggle();
    }
    else
    {
        isSolo = ! isSolo;
        aim (soloLevel, isSolo);
        if (onSoloToggle)
            onSoloToggle();
    }
}

void SoloMuteButton::resized()
{
    const int w = getWidth(), h = getHeight(), half = juce::jmin (w / 2, w);
    soloLabel.setBounds (0, 0, half, h);
    muteLabel.setBounds (half, 0, w - half, h);
}

// The pair's outer corners are rounded, the corners facing the 1-pixel gap square.
void SoloMuteButton::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight(), half = juce::jmin (w / 2, w);
    const float soloV = soloLevel.getCurrentValue(), muteV = muteLevel.getCurrentValue();
    // At width 51 the solo face covers pixels 0 to 24, pixel 25 is the gap, and the mute face
    // takes the 25 pixels from 26.
    const int rightX = juce::jmin (w, half + 1);

    g.setColour (unlit.interpolatedWith (soloLit, soloV));
    TsLookAndFeel::fillRoundedRectangle (g, { 0, 0, half, h }, 3.0f, 0.0f, 0.0f, 3.0f);
    g.setColour (unlit.interpolatedWith (muteLit, muteV));
    TsLookAndFeel::fillRoundedRectangle (g, { rightX, 0, w - rightX, h }, 0.0f, 3.0f, 3.0f, 0.0f);

    // JUCE paints children after their parent, so the labels use these colours in the same pass.
    soloLabel.setColour (juce::Label::textColourId, unlitText.interpolatedWith (litText, soloV));
    muteLabel.setColour (juce::Label::textColourId, unlitText.interpolatedWith (litText, muteV));
}
