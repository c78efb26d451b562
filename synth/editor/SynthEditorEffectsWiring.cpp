// The drive, reverb and delay sections. The delay's times run in milliseconds or, in tempo
// mode, over note lengths from 1/64 to a whole note on a logarithmic slider.
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/SectionLook.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"
#include "synth/editor/TempoDivisions.h"

#include <cmath>

juce::String TavikSynthAudioProcessorEditor::getDiscreteRateText (float wholeNotes)
{
    return TempoDivisions::textFor (wholeNotes);
}

void TavikSynthAudioProcessorEditor::configDrive()
{
    addAndMakeVisible (driveComp);
    // The handler reads the toggle and passes the same state to the section's look and to the
    // processor, so the two agree after a click.
    driveComp.group.toggle.onClick = [this] {
        const bool on = driveComp.group.toggle.getToggleState();
        SectionLook::apply (driveComp, driveComp.group, { &driveComp.saturationSlider }, on);
        processor.setDriveActive (on);
    };
    driveComp.saturationSlider.onValueChange = [this] { processor.setDrive ((float) driveComp.saturationSlider.getValue()); };
}

void TavikSynthAudioProcessorEditor::configDriveMidiCC()
{
    hookMidi (driveComp.saturationSlider, SynthParameter::drive);
}

void TavikSynthAudioProcessorEditor::configReverb()
{
    addAndMakeVisible (reverbComp);
    reverbComp.group.toggle.onClick = [this] {
        const bool on = reverbComp.group.toggle.getToggleState();
        reverbComp.group.titleLabel.setColour (juce::Label::textColourId, SectionLook::colourFor (on));
        reverbComp.setCompEnabled (on);
        reverbComp.repaint();
        processor.setReverbActive (on);
    };
    // The sliders hold percentages and the processor takes fractions: 50 becomes 0.5. While
    // showingSynthState is set, a slider change is not passed on, so showing a stored state does
    // not write it back.
    reverbComp.roomSizeSlider.onValueChange = [this] { if (! showingSynthState) processor.setReverbRoomSize ((float) (reverbComp.roomSizeSlider.getValue() / 100.0)); };
    reverbComp.widthSlider.onValueChange = [this] { if (! showingSynthState) processor.setReverbWidth ((float) (reverbComp.widthSlider.getValue() / 100.0)); };
    reverbComp.mixSlider.onValueChange = [this] {
        if (showingSynthState)
            return; // the mix knob alone cannot show a stored dry level
        // The value is rounded to float before the division, which is then done in double.
        const auto m = (double) (float) reverbComp.mixSlider.getValue();
        processor.setReverbMix ((float) (m / 100.0));
    };
    // Starting positions only: the refresh after construction shows what the reverb holds.
    reverbComp.roomSizeSlider.setValue (50.0, juce::dontSendNotification);
    // The handlers above are already attached, so without dontSendNotification these starting
    // positions could overwrite the processor's reverb settings.
    reverbComp.widthSlider.setValue (100.0, juce::dontSendNotification);
    reverbComp.mixSlider.setValue (20.0, juce::dontSendNotification);
    reverbComp.group.toggle.setToggleState (false, juce::dontSendNotification);
}

void TavikSynthAudioProcessorEditor::configReverbMidiCC()
{
    hookMidi (reverbComp.roomSizeSlider, SynthParameter::reverbRoomSize);
    hookMidi (reverbComp.widthSlider, SynthParameter::reverbWidth);
    hookMidi (reverbComp.mixSlider, SynthParameter::reverbMix);
}

//==============================================================================
juce::String TavikSynthAudioProcessorEditor::delayTimeText (double v) const
{
    // Milliseconds are cut to whole numbers below one second: 999.6 reads "999 ms" and 1250 reads
    // "1.25 s".
    if (delayComp.msModeButton.getToggleState())
        return v < 1000.0 ? juce::String ((int) v) + " ms" : juce::String (v / 1000.0, 2) + " s";
    // Slider positions 0 to 1 map to delayBeatMin * (delayBeatMax / delayBeatMin)^v, so equal
    // steps multiply the note length by equal factors. With limits of 1/64 and 1, position 0.5
    // gives 1/8.
    const auto x = (float) (delayBeatMin * std::pow (delayBeatMax / delayBeatMin, v));
    return getDiscreteRateText (x);
}

void TavikSynthAudioProcessorEditor::setDelayTimeFromSlider (int line)
{
    if (showingSynthState)
        return;
    const double v = (line == 0 ? delayComp.leftTimeSlider : delayComp.rightTimeSlider).getValue();
    if (delayComp.msModeButton.getToggleState())
    {
        processor.setDelayTime (line, (float) v);
        return;
    }
    // This must stay the same mapping as in delayTimeText, or the text would name a different note
    // length from the one played. The tempo is read at this moment for the conversion to
    // milliseconds.
    const auto x = (float) (delayBeatMin * std::pow (delayBeatMax / delayBeatMin, v));
    // A tempo of 0 would give an endless time: the line keeps the one it has.
    if (const auto ms = TempoDivisions::delayMilliseconds (TempoDivisions::delayQuarterNotes (x), processor.getCurrentBpm()))
        processor.setDelayTime (line, (float) *ms);
    processor.setDelayFeedback (delayComp.feedbackSlider.getValue() / 100.0);
}

// The order matters: ranges first, then the mode buttons, then the values, and the texts last.
void TavikSynthAudioProcessorEditor::switchDelayMode (bool beatRate)
{
    auto& sliders = delayComp;
    // A slider holds its value inside its range, so the new range has to be in place before a
    // value is set. With the range still at 0 to 1, a time of 500 ms would end up as 1.
    if (beatRate)
    {
        sliders.leftTimeSlider.setRange (0.0, 1.0, 0.001);
        sliders.rightTimeSlider.setRange (0.0, 1.0, 0.001);
    }
    else
    {
        sliders.leftTimeSlider.setRange (5.0, 2000.0, 1.0);
        sliders.rightTimeSlider.setRange (5.0, 2000.0, 1.0);
    }
    // The processor and the buttons change mode before any time is set, because
    // setDelayTimeFromSlider and delayTimeText learn the mode from msModeButton.
    processor.setDelayBeatRateMode (beatRate);
    (beatRate ? delayComp.msModeButton : delayComp.beatModeButton).setActive (false);
    (beatRate ? delayComp.msModeButton : delayComp.beatModeButton).setToggleState (false, juce::dontSendNotification);
    (beatRate ? delayComp.beatModeButton : delayComp.msModeButton).setToggleState (true, juce::dontSendNotification);

    // `quarter` inverts the slider's mapping: log(x / min) / log(max / min). With limits of 1/64
    // and 1, the length 0.249 gives 1.2024 / 1.8062, about 0.666.
    if (beatRate)
    {
        // Both lines start again on a quarter note at the present tempo.
        const double quarter = std::log10 (0.249 / delayBeatMin) / std::log10 (delayBeatMax / delayBeatMin);
        sliders.leftTimeSlider.setValue (quarter, juce::dontSendNotification);
        sliders.rightTimeSlider.setValue (quarter, juce::dontSendNotification);
        // The silent setValue calls do not run onValueChange, so both times are sent by hand.
        // While showingSynthState is set these calls return at once and the lines keep their
        // times.
        setDelayTimeFromSlider (0);
        setDelayTimeFromSlider (1);
    }
    else
    {
        // The sliders show what the lines play; they keep their times until a slider moves.
        const auto d = processor.getDelaySettings();
        // The slider's step rounds only what is shown: a time of 333.3 appears as 333 while the
        // processor keeps its own value.
        sliders.leftTimeSlider.setValue (d.time0, juce::dontSendNotification);
        sliders.rightTimeSlider.setValue (d.time1, juce::dontSendNotification);
    }
    // The same number reads differently in each mode, and setValue does nothing for an unchanged
    // value, so the texts are refreshed explicitly.
    sliders.leftTimeSlider.updateText();
    sliders.rightTimeSlider.updateText();
}

void TavikSynthAudioProcessorEditor::configDelay()
{
    addAndMakeVisible (delayComp);
    delayComp.group.toggle.onClick = [this] {
        const bool on = delayComp.group.toggle.getToggleState();
        delayComp.group.titleLabel.setColour (juce::Label::textColourId, SectionLook::colourFor (on));
        delayComp.setCompEnabled (on);
        delayComp.repaint();
        processor.setDelayActive (on);
    };
    delayComp.group.toggle.setToggleState (true, juce::dontSendNotification);

    for (int line = 0; line < 2; ++line)
    {
        auto& slider = line == 0 ? delayComp.leftTimeSlider : delayComp.rightTimeSlider;
        // The function asks for the mode each time it runs, so one function serves both units and
        // need not be replaced on a mode change.
        slider.textFromValueFunction = [this] (double v) { return delayTimeText (v); };
        // `line` is captured by value because the loop variable is gone when the slider moves.
        slider.onValueChange = [this, line] { setDelayTimeFromSlider (line); };
    }
    delayComp.feedbackSlider.onValueChange = [this] { if (! showingSynthState) processor.setDelayFeedback (delayComp.feedbackSlider.getValue() / 100.0); };
    delayComp.mixSlider.onValueChange = [this] { processor.setDelayMix ((float) (delayComp.mixSlider.getValue() / 100.0)); };
    delayComp.msModeButton.onActivate = [this] { switchDelayMode (false); };
    delayComp.beatModeButton.onActivate = [this] { switchDelayMode (true); };
    // Both the slider texts and the times sent depend on this state: with it set, slider values
    // count as milliseconds.
    delayComp.msModeButton.setToggleState (true, juce::dontSendNotification);
}

void TavikSynthAudioProcessorEditor::configDelayMidiCC()
{
    // delay0Time belongs to the left slider and delay1Time to the right, the same numbering as in
    // setDelayTimeFromSlider.
    hookMidi (delayComp.leftTimeSlider, SynthParameter::delay0Time);
    hookMidi (delayComp.rightTimeSlider, SynthParameter::delay1Time);
    hookMidi (delayComp.feedbackSlider, SynthParameter::delayFeedback);
    hookMidi (delayComp.mixSlider, SynthParameter::delayMix);
}
