#pragma once

#include "synth/engine/BlendedFrames.h"
#include "synth/engine/KvOsc.h"
#include "synth/engine/WaveBank.h"
#include "synth/engine/WaveRun.h"

#include <array>
#include <vector>

// The panned sum of one oscillator's unison copies, rendered run by run between control ticks.
// Copies that fit go through one WaveBank. When every copy is in it, the bank is kept from run
// to run while only the increments change (the detune at each tick), so a tick costs a retune
// instead of a rebuild; the bank then holds the copies' phases until release().
class UnisonSum
{
public:
    explicit UnisonSum (int maxTableLength) : mix (maxTableLength) {}

    // Writes the copies' next n samples, panned and summed, to left and right; wave is n
    // samples of scratch for copies read one by one.
    void render (std::vector<KvOsc>& copies, int count, float* left, float* right, float* wave, int n) noexcept
    {
        if (held && ! retuneAll (copies, count))
            release();

        bool oneByOne = false; // copies outside the bank were added to cleared sums
        if (! held)
        {
            bank.clear();
            for (int k = 0; k < count; ++k)
            {
                auto& copy = copies[(size_t) k];
                if (! copy._oscGainL.isSmoothing() && ! copy._oscGainR.isSmoothing()
                    && bank.add (copy, (float) copy._oscGainL.getTargetValue(), (float) copy._oscGainR.getTargetValue()))
                {
                    banked[(size_t) (bank.size - 1)] = &copy;
                    continue;
                }
                if (! oneByOne)
                {
                    juce::FloatVectorOperations::clear (left, n);
                    juce::FloatVectorOperations::clear (right, n);
                    oneByOne = true;
                }
                renderWaveRun (copy, wave, n);
                for (int j = 0; j < n; ++j)
                {
                    left[j] += (float) copy._oscGainL.getNextValue() * wave[j];
                    right[j] += (float) copy._oscGainR.getNextValue() * wave[j];
                }
            }
            // A ramping position leaves the bank with steps to hand back at every run.
            held = bank.size == count && ! bank.moving;
        }

        if (oneByOne)
            bank.addRun (left, right, n, &mix);
        else
            bank.writeRun (left, right, n, &mix);
        if (! held)
            bank.finish (banked);
    }

    // Gives the held phases back to the copies. Call at the end of every render piece, before
    // anything else reads, moves or replaces the copies.
    void release() noexcept
    {
        if (held)
            bank.finish (banked);
        held = false;
    }

private:
    bool retuneAll (std::vector<KvOsc>& copies, int count) noexcept
    {
        if (bank.size != count)
            return false;
        for (int k = 0; k < count; ++k)
        {
            const auto& copy = copies[(size_t) k];
            if (banked[(size_t) k] != &copy || copy._oscGainL.isSmoothing() || copy._oscGainR.isSmoothing()
                || ! bank.retune (k, copy, (float) copy._oscGainL.getTargetValue(), (float) copy._oscGainR.getTargetValue()))
                return false;
        }
        return true;
    }

    WaveBank bank;
    std::array<KvOsc*, WaveBank::capacity> banked {};
    bool held = false;
    BlendedFrames mix;
};
