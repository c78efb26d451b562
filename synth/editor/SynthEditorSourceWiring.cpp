// The sub oscillator, noise and unison sections.
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/SectionLook.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"

// Wires the sub oscillator's controls to the processor; updateSubOsc is the way back.
void TavikSynthAudioProcessorEditor::configSubGroup()
{
    addAndMakeVisible (subComp);
    // updateSubOsc sets this toggle silently and applies the same look itself, so the list of
    // sliders must be kept alike in both places.
    subComp.group.toggle.onClick = [this] {
        const bool on = subComp.group.toggle.getToggleState();
        SectionLook::apply (subComp, subComp.group, { &subComp.levelSlider, &subComp.toneSlider }, on);
        processor.setSubActive (on);
    };
    subComp.levelSlider.onValueChange = [this] { processor.setSubLevel (subComp.levelSlider.getValue()); };
    // Percent back to a fraction, so 25 sends 0.25. The flag stops a refresh from replacing the
    // stored position with the knob's rounded one.
    subComp.toneSlider.onValueChange = [this] { if (! showingSynthState) processor.setSubPosition (subComp.toneSlider.getValue() / 100.0); };
    // The buttons count octaves; the oscillator counts semitones.
    subComp.octave0Button.onClick = [this] { processor.setSubSemitone (0); };
    // Each handler sends its own fixed offset and does not look at the button's toggle state.
    subComp.octaveDown1Button.onClick = [this] { processor.setSubSemitone (-12); };
    subComp.octaveDown2Button.onClick = [this] { processor.setSubSemitone (-24); };

    hookMidi (subComp.levelSlider, SynthParameter::subLevel);
    hookMidi (subComp.toneSlider, SynthParameter::subPosition);
}

void TavikSynthAudioProcessorEditor::configNoiseGroup()
{
    addAndMakeVisible (noiseComp);
    noiseComp.group.toggle.onClick = [this] {
        const bool on = noiseComp.group.toggle.getToggleState();
        SectionLook::apply (noiseComp, noiseComp.group, { &noiseComp.levelSlider }, on);
        processor.setNoiseActive (on);
    };
    // The item id is sent as the type number, so the ids in the list must match the processor's
    // types.
    noiseComp.typeBox.onChange = [this] { processor.setNoiseType (noiseComp.typeBox.getSelectedId()); };
    noiseComp.levelSlider.onValueChange = [this] { processor.setNoiseLevel ((float) noiseComp.levelSlider.getValue()); };
    // Each button sends its own state for its own filter, so the noise can go to both filters, one
    // or neither.
    noiseComp.filter1Button.onClick = [this] { processor.setNoiseToFilter (1, noiseComp.filter1Button.getToggleState()); };
    noiseComp.filter2Button.onClick = [this] { processor.setNoiseToFilter (2, noiseComp.filter2Button.getToggleState()); };

    hookMidi (noiseComp.levelSlider, SynthParameter::noiseLevel);
}

void TavikSynthAudioProcessorEditor::configUnisonGroup()
{
    addAndMakeVisible (unisonComp);
    unisonComp.group.toggle.onClick = [this] {
        const bool on = unisonComp.group.toggle.getToggleState();
        SectionLook::apply (unisonComp, unisonComp.group, { &unisonComp.amountSlider }, on);
        processor.setUnisonActive (on);
    };
    unisonComp.modeBox.onChange = [this] { processor.setUnisonType (unisonComp.modeBox.getSelectedId()); };
    // Percent to fraction, with no check of showingSynthState: a refresh that moves the slider
    // writes the snapped amount back.
    unisonComp.amountSlider.onValueChange = [this] { processor.setUnisonAmount (unisonComp.amountSlider.getValue() / 100.0); };
    const std::pair<juce::TextButton*, int> counts[] = {
        { &unisonComp.voices2Button, 2 }, { &unisonComp.voices4Button, 4 },
        { &unisonComp.voices6Button, 6 }, { &unisonComp.voices8Button, 8 },
    };
    // The count is copied into the handler, because the array is gone by the time a button is
    // clicked.
    for (auto [button, count] : counts)
        button->onClick = [this, count = count] { processor.setNumUnisonVoices (count); };

    hookMidi (unisonComp.amountSlider, SynthParameter::unisonAmount);
}
