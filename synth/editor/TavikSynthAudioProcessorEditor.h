#pragma once

#include "synth/Listener.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TavikSynthAudioProcessor;

// The synthesizer's editor window body. While it exists it is the processor's refresh
// listener. The sections and their refresh operations are filled in by the full editor.
class TavikSynthAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public Listener
{
public:
    static constexpr int editorWidth = 1040;
    static constexpr int editorHeight = 600;

    explicit TavikSynthAudioProcessorEditor (TavikSynthAudioProcessor&);
    ~TavikSynthAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

    void updateAllParameters() override {}
    void updateFilter1() override {}
    void updateFilter2() override {}
    void updateOsc1Pan() override {}
    void updateOsc1Level() override {}
    void updateOsc1Pos() override {}
    void updateOsc2Pan() override {}
    void updateOsc2Level() override {}
    void updateOsc2Pos() override {}
    void updateAmpADSR() override {}
    void updateEnvADSR() override {}
    void updateLFO1() override {}
    void updateLFO2() override {}
    void updateDelay() override {}
    void updateReverb() override {}
    void updateDrive() override {}
    void updateGlide() override {}
    void updateUnison() override {}
    void updateNoise() override {}
    void updateSubOsc() override {}

private:
    TavikSynthAudioProcessor& synthProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavikSynthAudioProcessorEditor)
};
