#pragma once

// Linear attack-decay-sustain-release envelope that is also a modulation source.

#include "synth/engine/Modulation.h"

#include <algorithm>

namespace juce
{
class KvADSR : public Source
{
public:
    struct Parameters
    {
        float attack = 0.1f;   // seconds
        float decay = 0.1f;    // seconds
        float sustain = 0.5f;  // level 0..1
        float release = 0.1f;  // seconds
    };

    enum State
    {
        idle = 0,
        attack = 1,
        decay = 2,
        sustain = 3,
        release = 4
    };

    KvADSR();

    // New times take effect from the next note start; a new sustain level at once.
    void setParameters (const Parameters& newParameters);
    const Parameters& getParameters() const noexcept { return parameters; }

    // The rate at which getNextSample is called; rates follow at the next idle setParameters.
    void setSampleRate (double newSampleRate);

    void noteOn() noexcept;
    void noteOff() noexcept;
    float getNextSample() noexcept;
    // n calls of getNextSample(), written to out; the sustain is filled in at once.
    void getNextSamples (float* out, int n) noexcept;
    void reset() noexcept;

    bool isActive() const noexcept { return state != idle; }

    int state = idle;
    Parameters parameters;
    double sampleRate = 44100.0;
    float level = 0.0f;
    float sustainLevel = 0.5f;
    float attackRate = 0.0f;
    float decayRate = 0.0f;
    float releaseRate = 0.0f;

private:
    // The parameters and rate the rates were computed from, and the rates computed: a block
    // that hands the same parameters again computes nothing, unless a rate was changed since
    // (a note off sets its own release rate).
    Parameters ratesParameters { -1.0f, -1.0f, -1.0f, -1.0f };
    double ratesSampleRate = 0.0;
    float computedRates[3] = {};

    bool ratesAreFor (const Parameters& p) const noexcept
    {
        return p.attack == ratesParameters.attack && p.decay == ratesParameters.decay && p.sustain == ratesParameters.sustain
               && p.release == ratesParameters.release && sampleRate == ratesSampleRate && attackRate == computedRates[0]
               && decayRate == computedRates[1] && releaseRate == computedRates[2];
    }
    void recalculateRates() noexcept;
    void applySkipRules() noexcept;
};

// Called once per sample of every sounding voice: defined here so that it inlines.
inline float KvADSR::getNextSample() noexcept
{
    switch (state)
    {
        case attack:
            level += attackRate;
            if (level >= 1.0f)
            {
                level = 1.0f;
                state = decayRate > 0.0f ? decay : sustain;
            }
            break;
        case decay:
            level -= decayRate;
            if (level <= sustainLevel)
            {
                level = sustainLevel;
                state = sustain;
            }
            break;
        case sustain:
            level = sustainLevel;
            break;
        case release:
            level -= releaseRate;
            if (level <= 0.001f)
            {
                level = 0.0f;
                state = idle;
            }
            break;
        default:
            return 0.0f;
    }
    return level;
}
inline void KvADSR::getNextSamples (float* out, int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        if (state == sustain)
        {
            level = sustainLevel;
            std::fill (out + j, out + n, level);
            return;
        }
        out[j] = getNextSample();
    }
}
} // namespace juce
