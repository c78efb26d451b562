#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

struct EffectTestAccess;

// One channel of the master delay: a ring of 2 s at 96 kHz with feedback inside the loop and
// an equal-sum crossfade between the dry and the delayed signal.
//
// At rest (input exactly +0, the whole ring +0 and every ramp steady) a block's output is its
// input and the ring stays +0: only the positions move. With denormals flushed a tail gets
// there once its feedback has taken it below the smallest normal number.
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

    friend struct ::EffectTestAccess;

    // The block over +0 input that changes nothing but the positions (see processBlock).
    bool restsOver (const float* samples, int n) const noexcept;
    // Notes a block's writes: all +0, or not.
    void noteWrites (std::uint32_t writtenBits, int n) noexcept;

    // Samples since the end of the last block that wrote anything but +0 to the ring.
    int quietSamples = bufferSize;
    // Off: a block at rest runs in full (tests compare the two).
    bool skipsAtRest = true;
    juce::int64 samplesAtRest = 0;
};
