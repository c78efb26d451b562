#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// One channel of the master delay: a ring of 2 s at 96 kHz with feedback inside the loop and
// an equal-sum crossfade between the dry and the delayed signal.
class KvDelayLine
{
public:
    struct Parameters
    {
        float delayTime = 200.0f; // ms
        float feedback = 0.5f;
        float mix = 0.5f;
        bool active = true;
    };

    static constexpr int bufferSize = 192000;

    float delayTime = 200.0f;
    float feedback = 0.5f;
    float mix = 0.5f;
    bool active = true;
    juce::SmoothedValue<float> delaySmoothed;
    float sampleRate = 44100.0f;
    float buffer[bufferSize];
    int writeIndex = 0;
    int readIndex = 0;
    juce::SmoothedValue<float> mixSmoothed;
    juce::SmoothedValue<float> onGain;
    bool running = true;

    KvDelayLine();

    // New sample rate: ramps restarted at their targets, ring and positions cleared.
    void prepare (double newSampleRate) noexcept;
    // The same with the present sample rate (used once a bypass fade has ended).
    void reset() noexcept { prepare (sampleRate); }

    // Per-block settings: retargets the delay-time and mix ramps, then copies the record.
    // A non-finite delay time (a zero tempo, a damaged state) keeps the previous time.
    void setParameters (const Parameters& p) noexcept;

    // Switching on fades the line in; switching off fades it out, after which it clears itself.
    void setOn (bool on) noexcept;

    float processSample (float x) noexcept;

    // n samples in place: what n processSample calls give.
    void processBlock (float* samples, int n) noexcept;

private:
    // How far behind the write position the ring is read: whole samples, and the weight of the
    // sample one further back.
    struct Distance
    {
        int whole;
        float fraction;
    };

    // The distance for a delay time in ms; a non-finite time keeps the previous one.
    Distance distanceFor (float timeMs) noexcept;
    // The delayed sample at that distance behind position write; leaves readIndex on it.
    float readBehind (int write, Distance d) noexcept;

    float lastDelayMs = 200.0f;
};
