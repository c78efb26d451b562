/*
 * Implements a click-to-flip switch and two faces for it. The base class holds the state and a
 * level that follows it, and each face mixes its colours from that level when painted, so a change
 * of state shows as a cross-fade. A flip goes from state to level to owner, in that order.
 */
#include "shell/editor/OnOffToggleButtons.h"

#include "ui/Translated.h"
#include "ui/TsLookAndFeel.h"

OnOffToggle::OnOffToggle (const juce::String& text)
{
    configureLabel (label, text);
    addAndMakeVisible (label);
    setLevels ({ &level }, 0.0f);
    aim (level, isOn);
}

void OnOffToggle::mouseUp (const juce::MouseEvent&)
{
    isOn = ! isOn;
    aim (level, isOn);
    // Called last, so the owner already reads the new isOn. Writing isOn directly neither moves
    // the level nor calls this.
    if (onToggle)
        onToggle();
}

// Sized here, not in the base: only this class's resized() places the label.
AudioToggleButton::AudioToggleButton() : OnOffToggle (translated ("\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8"))
{
    setSize (65, 19);
}

AudioToggleButton::~AudioToggleButton() = default;

void AudioToggleButton::resized()
{
    const int w = getWidth(), inset = juce::jmin (w, 10);
    // At width 65 the label starts at 10 and is 65 wide, so it ends 10 pixels past the right edge.
    label.setBounds (inset, 0, w - inset + 10, getHeight());
}

void AudioToggleButton::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const float v = level.getCurrentValue();
    g.setColour (darkFace());
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 2.0f);

    const auto c = TsLookAndFeel::color_accent1.interpolatedWith (TsLookAndFeel::color_grey, 1.0f - v);
    // The label is painted after its parent, so it takes this colour in the same pass.
    label.setColour (juce::Label::textColourId, c);
    // At height 19, y0 is 7, and halo and light share the centre (12.5, 9.5).
    const float y0 = (float) ((h - 5) / 2);
    g.setColour (c.withAlpha ((juce::uint8) 0x40));
    g.fillEllipse (7.5f, y0 - 2.5f, 10.0f, 10.0f);
    g.setColour (c);
    g.fillEllipse (10.0f, y0, 5.0f, 5.0f);
}

SyncToggleButton::SyncToggleButton() : OnOffToggle (translated ("DAW\xe5\x90\x8c\xe6\xad\xa5"))
{
    setTooltip (translated ("\xe5\xb0\x86\xe5\x9b\x9e\xe6\x94\xbe\xe4\xb8\x8e"
                            "DAW\xe4\xb8\xad\xe7\x9a\x84\xe6\x92\xad\xe6\x94\xbe/\xe5\x81\x9c\xe6\xad\xa2\xe5\x90\x8c\xe6\xad\xa5"));
    setSize (65, 19);
}

SyncToggleButton::~SyncToggleButton() = default;

void SyncToggleButton::resized()
{
    label.setBounds (getLocalBounds());
}

void SyncToggleButton::paint (juce::Graphics& g)
{
    const float v = level.getCurrentValue();
    // Text and face fade in opposite directions: light on dark when off, dark on accent when on.
    label.setColour (juce::Label::textColourId, juce::Colour (0xff6e707d).interpolatedWith (juce::Colour (0xff1d2034), v));
    g.setColour (juce::Colour (0xff15172a).interpolatedWith (TsLookAndFeel::color_accent1, v));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 2.0f);
}
