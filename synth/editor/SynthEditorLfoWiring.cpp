// The two LFO sections: rate in Hz or in note lengths at the tempo, attack, retrigger,
// waveform, and the display whose vertical drag sets the rate.
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"
#include "synth/editor/TempoDivisions.h"

void TavikSynthAudioProcessorEditor::setDiscreteRateText (float wholeNotes, LFOComp& section)
{
    const int row = TempoDivisions::rowOf (wholeNotes);
    // A length that matches no row gives a negative index, and the label then keeps its previous
    // text.
    if (row >= 0)
        section.rateSlider.label.setText (TempoDivisions::row (row).text, juce::dontSendNotification);
}

void TavikSynthAudioProcessorEditor::setLfoRateFromSlider (int n)
{
    auto& section = lfoSection (n);
    const double v = section.rateSlider.value;
    // The same knob value is Hz or whole notes depending on this button, so its state has to be
    // right before the value changes.
    if (section.hzModeButton.getToggleState())
        processor.setLfoFrequency (n, v);
    else
        processor.setLfoBeatRate (n, TempoDivisions::lfoDivision ((float) v));
}

void TavikSynthAudioProcessorEditor::configLFO1() { configLFO (1); }
void TavikSynthAudioProcessorEditor::configLFO2() { configLFO (2); }

void TavikSynthAudioProcessorEditor::configLFO (int n)
{
    auto& section = lfoSection (n);
    addAndMakeVisible (section);
    section.titleLabel.setText (n == 1 ? "LFO1" : "LFO2", juce::dontSendNotification);

    section.rateSlider.onValueChange = [this, n] { setLfoRateFromSlider (n); };
    section.rateSlider.onUpdateText = [this, n] {
        auto& s = lfoSection (n);
        if (s.hzModeButton.getToggleState())
            s.rateSlider.label.setText (juce::String (s.rateSlider.value, 1) + " Hz", juce::dontSendNotification);
        else
            setDiscreteRateText ((float) s.rateSlider.value, s);
    };

    // Both button handlers hold their own copy of this lambda, because the local one is gone when
    // configLFO returns. It captures only this and n, and looks the section up on each call.
    const auto switchMode = [this, n] (bool hz) {
        auto& s = lfoSection (n);
        s.rateSlider.minimum = hz ? 0.1 : 0.001;
        s.rateSlider.maximum = hz ? 30.0 : 1.0;
        // A larger Hz value is a faster LFO but a longer note is a slower one, so the scale is
        // reversed in beat mode.
        s.rateSlider.inverted = ! hz;
        processor.setLfoHzMode (n, hz);
        s.display.hzMode = hz;
        (hz ? s.beatModeButton : s.hzModeButton).setActive (false);
        // Both toggle states are set before the value below because the rate and text handlers
        // read hzModeButton. With the old state, the 0.25 for a quarter note would be taken as
        // 0.25 Hz.
        s.hzModeButton.setToggleState (hz, juce::dontSendNotification);
        s.beatModeButton.setToggleState (! hz, juce::dontSendNotification);
        // A change of mode starts again at 1 Hz or a quarter note.
        s.rateSlider.setValue (hz ? 1.0 : 0.25);
    };
    section.hzModeButton.onActivate = [switchMode] { switchMode (true); };
    section.beatModeButton.onActivate = [switchMode] { switchMode (false); };

    updateLFO (n);

    section.attackSlider.onValueChange = [this, n] { processor.setLfoAttack (n, (float) lfoSection (n).attackSlider.value); };
    // The handler is already wired, but the value comes from the processor itself, so a write-back
    // only returns what was there.
    section.attackSlider.setValue (processor.getLfoSettings (n).attack);

    section.retriggerButton.onClick = [this, n] { processor.setLfoRetrigger (n, lfoSection (n).retriggerButton.getToggleState()); };

    const std::pair<SvgAndTextButtonVarlo*, Waveform> shapes[] = {
        { &section.sineButton, Waveform::sine },
        { &section.triangleButton, Waveform::triangle },
        { &section.squareButton, Waveform::square },
        { &section.sawButton, Waveform::saw },
    };
    // The capture shape = shape makes a real variable, since a structured binding cannot be
    // captured by name before C++20.
    for (auto [button, shape] : shapes)
        button->onActivate = [this, n, shape = shape] {
            processor.setLfoWaveform (n, shape);
            lfoSection (n).setWaveformButton (shape);
        };

    // The display shows the LFO's four shapes: every 8th sample of the first table of each.
    auto& display = section.display;
    display.frames.resize (4);
    // Point k takes sample 8k, so point 10 shows sample 80; points beyond the end of a short table
    // are set to 0.
    for (int i = 0; i < 4; ++i)
    {
        const auto table = n == 1 ? processor.getLFO1Wave (i) : processor.getLFO2Wave (i);
        auto& frame = display.frames[(size_t) i];
        // Without a voice to read there is no table: the frame stays flat.
        for (int k = 0; k < WavetableComp<float>::pointsPerFrame; ++k)
            frame[(size_t) k] = (size_t) (8 * k) < table.size() ? table[(size_t) (8 * k)] : 0.0f;
    }
    display.needsRepaint = true;

    display.onDrag = [this, n] {
        auto& s = lfoSection (n);
        // The slider works in the unit of the current mode, so the matching one of the display's
        // two values is chosen. The processor is not called here: the rate reaches it through the
        // slider's change handler.
        s.rateSlider.setValue (s.hzModeButton.getToggleState() ? (double) s.display.freq : (double) s.display.beatLength);
    };
}

// configLFO gives the rate knob no MIDI hook, so these two have to be called as well.
void TavikSynthAudioProcessorEditor::configLFO1RateMidiCC() { hookMidi (lfo1Comp.rateSlider, SynthParameter::lfo1Rate); }
void TavikSynthAudioProcessorEditor::configLFO2RateMidiCC() { hookMidi (lfo2Comp.rateSlider, SynthParameter::lfo2Rate); }
