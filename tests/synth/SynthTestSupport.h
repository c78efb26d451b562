#pragma once

#include "synth/TavikSynthAudioProcessor.h"

#include <cmath>
#include <memory>

namespace synthtest
{
// A play head that answers with a settable tempo.
struct TempoPlayHead final : juce::AudioPlayHead
{
    double bpm = 120.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
};

inline std::unique_ptr<TavikSynthAudioProcessor> makeSynth (double sr = 48000.0, int block = 512)
{
    auto synth = std::make_unique<TavikSynthAudioProcessor>();
    synth->prepareToPlay (sr, block);
    return synth;
}

inline float peak (const juce::AudioBuffer<float>& b)
{
    float m = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        m = std::max (m, b.getMagnitude (c, 0, b.getNumSamples()));
    return m;
}

inline bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

// Renders one block of `samples` samples with the given MIDI (at sample 0 unless the
// message carries its own position through addEvent by the caller).
inline juce::AudioBuffer<float> render (TavikSynthAudioProcessor& synth, int samples, juce::MidiBuffer midi = {},
                                        int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    synth.processBlock (buffer, midi);
    return buffer;
}

inline juce::MidiBuffer midiOf (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;
    for (const auto& m : messages)
        midi.addEvent (m, 0);
    return midi;
}

// Steps a copy of a ramp to `target` and counts the steps it takes.
template <typename Ramp, typename T>
int rampSteps (Ramp ramp, T target)
{
    ramp.setCurrentAndTargetValue (target == T (0) ? T (1) : T (0));
    ramp.setTargetValue (target);
    int steps = 0;
    while (ramp.isSmoothing() && steps < 10000000)
    {
        ramp.getNextValue();
        ++steps;
    }
    return steps;
}
} // namespace synthtest
