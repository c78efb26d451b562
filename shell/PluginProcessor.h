#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The audio processor the host creates through the VST3 entry. For now it renders
// silence; the sequencer, controller and synthesizer hang off it as they land.
class TavikStudioAudioProcessor : public juce::AudioProcessor
{
public:
    TavikStudioAudioProcessor();
    ~TavikStudioAudioProcessor() override = default;

    const juce::String getName() const override;
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavikStudioAudioProcessor)
};
