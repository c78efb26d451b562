#pragma once

#include "synth/engine/KvDelayLine.h"
#include "synth/engine/KvReverb.h"

#include <cstring>

// Tests' switches on the master effects' rest: a run in full instead of the skip, the samples
// skipped, and a look at their whole state.
struct EffectTestAccess
{
    static void runInFull (juce::KvReverb& r) { r.skipsAtRest = false; }
    static void runInFull (KvDelayLine& d) { d.skipsAtRest = false; }
    static juce::int64 samplesAtRest (const juce::KvReverb& r) { return r.samplesAtRest; }
    static juce::int64 samplesAtRest (const KvDelayLine& d) { return d.samplesAtRest; }

    // Every line and comb damping state holds +0.
    static bool holdsOnlyZeros (const juce::KvReverb& r)
    {
        for (const auto& channel : r.comb)
            for (const auto& c : channel)
                if (! allZero (c.buffer.data(), c.buffer.size()) || ! allZero (&c.last, 1))
                    return false;
        for (const auto& channel : r.allPass)
            for (const auto& a : channel)
                if (! allZero (a.buffer.data(), a.buffer.size()))
                    return false;
        return true;
    }
    static bool holdsOnlyZeros (const KvDelayLine& d) { return allZero (d.buffer, KvDelayLine::bufferSize); }

    // A comb's damping state alone, as a tail leaves it.
    static void setCombDampingState (juce::KvReverb& r, float value) { r.comb[1][5].last = value; }

private:
    static bool allZero (const float* x, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, x + i, sizeof bits);
            if (bits != 0)
                return false;
        }
        return true;
    }
};
