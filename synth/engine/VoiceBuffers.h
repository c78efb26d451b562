#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Scratch buffers that all voices share while rendering, one voice at a time. Sized once for
// the block size when the processor prepares, so the render never allocates.
struct VoiceBuffers
{
    juce::AudioBuffer<float> osc1Buffer;
    juce::AudioBuffer<float> osc2Buffer;
    juce::AudioBuffer<float> subBuffer;
    juce::AudioBuffer<float> noiseBuffer;
    juce::AudioBuffer<float> unisonOsc1Buffer;
    juce::AudioBuffer<float> unisonOsc2Buffer;
    // Copies made by the drive and filter crossfades at the end of a voice's block.
    juce::AudioBuffer<float> pathScratch;
    // Per-sample values a voice computes once and its oscillator loops share.
    enum ControlRow { gainRow, osc1FadeLevelRow, osc2FadeLevelRow, unison1LeftRow, unison1RightRow,
                      unison2LeftRow, unison2RightRow, waveRow, numControlRows };
    juce::AudioBuffer<float> controlScratch;

    // Every buffer gets the channels and samples, cleared.
    void setSize (int numChannels, int numSamples)
    {
        for (auto* b : { &osc1Buffer, &osc2Buffer, &subBuffer, &noiseBuffer, &unisonOsc1Buffer,
                         &unisonOsc2Buffer, &pathScratch })
        {
            b->setSize (numChannels, numSamples, false, true, false);
            b->clear();
        }
        controlScratch.setSize (numControlRows, numSamples, false, true, false);
        controlScratch.clear();
    }

    // Samples a voice may render in one piece.
    int getCapacity() const noexcept
    {
        return osc1Buffer.getNumChannels() >= 2 ? juce::jmin (osc1Buffer.getNumSamples(), controlScratch.getNumSamples()) : 0;
    }
};
