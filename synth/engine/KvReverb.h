#pragma once

#include "synth/engine/Lanes4.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

struct EffectTestAccess;

namespace juce
{
// The master reverb: the framework's reverb (eight parallel combs and four serial all-passes per
// channel, with its tunings, smoothing and gains), computed with the same operations in the same
// order, so that it gives the framework's output to the bit. Its delay lines wrap by comparison
// instead of a division per line and sample. The combs of a channel are independent of each
// other and of the all-passes, so they run first for a stretch of samples, four combs side by
// side in vector lanes; then each all-pass in turn over the whole stretch, four samples side by
// side (a sample only reads what was written a whole line earlier), and the mix likewise. The
// dry path has a gain of 2 and the wet path of 3 (scaled by the width), which the processor
// compensates after it.
//
// At rest (its input exactly +0 and every line and comb state holding +0, with its ramps
// steady) the reverb's output is its +0 input again and its state stays +0: such a block only
// moves the lines' positions, which is deferred to the next block that runs. Its rounding
// (values are kept on a grid of 2^-27) leaves tiny cycles in the combs once they have held
// sound, so it comes to rest before its first sound or after a reset rather than after a tail.
class KvReverb
{
public:
    using Parameters = Reverb::Parameters;

    KvReverb()
    {
        setParameters (Parameters());
        setSampleRate (44100.0);
    }

    const Parameters& getParameters() const noexcept { return parameters; }

    void setParameters (const Parameters& newParams)
    {
        const float wetScaleFactor = 3.0f;
        const float dryScaleFactor = 2.0f;

        const float wet = newParams.wetLevel * wetScaleFactor;
        dryGain.setTargetValue (newParams.dryLevel * dryScaleFactor);
        wetGain1.setTargetValue (0.5f * wet * (1.0f + newParams.width));
        wetGain2.setTargetValue (0.5f * wet * (1.0f - newParams.width));

        gain = isFrozen (newParams.freezeMode) ? 0.0f : 0.015f;
        parameters = newParams;
        updateDamping();
    }

    // Sizes the delay lines for the rate (allocates: not on the audio thread) and clears them
    // and the combs' filter states.
    void setSampleRate (double sampleRate)
    {
        static constexpr short combTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 }; // at 44.1 kHz
        static constexpr short allPassTunings[] = { 556, 441, 341, 225 };
        const int stereoSpread = 23;
        const int intSampleRate = (int) sampleRate;
        catchUpSkipped();

        for (size_t i = 0; i < numCombs; ++i)
        {
            comb[0][i].setSize ((intSampleRate * combTunings[i]) / 44100);
            comb[1][i].setSize ((intSampleRate * (combTunings[i] + stereoSpread)) / 44100);
        }
        for (size_t i = 0; i < numAllPasses; ++i)
        {
            allPass[0][i].setSize ((intSampleRate * allPassTunings[i]) / 44100);
            allPass[1][i].setSize ((intSampleRate * (allPassTunings[i] + stereoSpread)) / 44100);
        }

        reset(); // the framework clears every line and comb state when it sizes them

        longestLine = 0;
        for (const auto& channel : comb)
            for (const auto& c : channel)
                longestLine = std::max (longestLine, (int) c.buffer.size());
        for (const auto& channel : allPass)
            for (const auto& a : channel)
                longestLine = std::max (longestLine, (int) a.buffer.size());
        quietSamples = longestLine;

        const double smoothTime = 0.01;
        for (auto* s : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
            s->reset (sampleRate, smoothTime);
    }

    void reset() noexcept
    {
        catchUpSkipped();
        quietSamples = longestLine;
        for (auto& channel : comb)
            for (auto& c : channel)
                c.clear();
        for (auto& channel : allPass)
            for (auto& a : channel)
                a.clear();
    }

    void processStereo (float* const left, float* const right, const int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;
        if (restsOver (left, right, numSamples))
        {
            skippedSamples += numSamples;
            samplesAtRest += numSamples;
            return;
        }
        catchUpSkipped();
        Lanes4 written = Lanes4::broadcast (0.0f); // every value written to a line, or-ed
        std::uint32_t writtenBits = 0;
        for (int done = 0; done < numSamples;)
        {
            const int n = std::min ({ maxStretch, numSamples - done, samplesBeforeACombWraps() });
            float* const l = left + done;
            float* const r = right + done;
            alignas (16) float input[maxStretch], damp[maxStretch], feedbck[maxStretch], outL[maxStretch], outR[maxStretch];
            alignas (16) float dry[maxStretch], wet1[maxStretch], wet2[maxStretch];
            for (int i = 0; i < n; ++i)
                input[i] = (l[i] + r[i]) * gain;
            nextValues (damping, damp, n);
            nextValues (feedback, feedbck, n);
            nextValues (dryGain, dry, n);
            nextValues (wetGain1, wet1, n);
            nextValues (wetGain2, wet2, n);

            const int inLanes = n - n % 4;
            runCombsInLanes (input, damp, feedbck, inLanes, outL, outR, written);
            for (int i = inLanes; i < n; ++i)
            {
                outL[i] = outR[i] = 0.0f;
                for (size_t j = 0; j < numCombs; ++j) // the combs in parallel, summed in order
                {
                    outL[i] += comb[0][j].process (input[i], damp[i], feedbck[i], writtenBits);
                    outR[i] += comb[1][j].process (input[i], damp[i], feedbck[i], writtenBits);
                }
            }

            for (size_t j = 0; j < numAllPasses; ++j) // the all-passes in series
            {
                allPass[0][j].processStretch (outL, n, written, writtenBits);
                allPass[1][j].processStretch (outR, n, written, writtenBits);
            }

            mixInLanes (l, r, outL, outR, dry, wet1, wet2, n);
            done += n;
        }
        alignas (16) float lanes[4];
        written.store (lanes);
        for (float x : lanes)
            writtenBits |= bitsOf (x);
        // Every line holds its last writes: once none was anything but +0 for as long as the
        // longest line, the lines hold +0 throughout.
        quietSamples = writtenBits == 0 ? std::min (quietSamples + numSamples, std::numeric_limits<int>::max() / 2) : 0;
    }

private:
    friend struct ::EffectTestAccess;

    static std::uint32_t bitsOf (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return bits;
    }

    static bool allPositiveZero (const float* x, int n) noexcept
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < n; ++i)
            bits |= bitsOf (x[i]);
        return bits == 0;
    }

    // A block over +0 input changes nothing but the lines' positions: every comb reads +0,
    // its damping state stays +0 and it writes +0 back (the input gain and ramps are finite),
    // the all-passes likewise, and each output sample is +0 + +0 x dry = +0 (dry >= 0).
    bool restsOver (const float* left, const float* right, int n) const noexcept
    {
        if (! skipsAtRest || quietSamples < longestLine)
            return false;
        for (const auto& channel : comb)
            for (const auto& c : channel)
                if (bitsOf (c.last) != 0)
                    return false;
        for (const auto* s : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
            if (s->isSmoothing() || ! std::isfinite (s->getTargetValue()))
                return false;
        return dryGain.getTargetValue() >= 0.0f && std::isfinite (gain) && allPositiveZero (left, n) && allPositiveZero (right, n);
    }

    // The positions the blocks at rest did not move.
    void catchUpSkipped() noexcept
    {
        if (skippedSamples == 0)
            return;
        for (auto& channel : comb)
            for (auto& c : channel)
                c.stepOn (skippedSamples);
        for (auto& channel : allPass)
            for (auto& a : channel)
                a.stepOn (skippedSamples);
        skippedSamples = 0;
    }

    static bool isFrozen (float freezeMode) noexcept { return freezeMode >= 0.5f; }

    void updateDamping() noexcept
    {
        const float roomScaleFactor = 0.28f;
        const float roomOffset = 0.7f;
        const float dampScaleFactor = 0.4f;

        if (isFrozen (parameters.freezeMode))
            setDamping (0.0f, 1.0f);
        else
            setDamping (parameters.damping * dampScaleFactor, parameters.roomSize * roomScaleFactor + roomOffset);
    }

    void setDamping (float dampingToUse, float roomSizeToUse) noexcept
    {
        damping.setTargetValue (dampingToUse);
        feedback.setTargetValue (roomSizeToUse);
    }

    // JUCE_UNDENORMALISE in four lanes.
    static Lanes4 undenormalise (Lanes4 x) noexcept
    {
       #if JUCE_INTEL
        const auto tiny = Lanes4::broadcast (0.1f);
        x = x + tiny;
        x = x - tiny;
       #endif
        return x;
    }

    // A delay line of at least one sample whose index steps on and wraps to 0 at its end.
    struct DelayLine
    {
        std::vector<float> buffer = std::vector<float> (1, 0.0f);
        int index = 0;

        // Keeps the index when the size stays; the owner clears the line.
        void setSize (int size)
        {
            size = std::max (size, 1);
            if (size != (int) buffer.size())
            {
                buffer.assign ((size_t) size, 0.0f);
                index = 0;
            }
        }

        void clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }

        void stepOn() noexcept
        {
            if (++index == (int) buffer.size())
                index = 0;
        }

        void stepOn (juce::int64 steps) noexcept
        {
            index = (int) (((juce::int64) index + steps % (juce::int64) buffer.size()) % (juce::int64) buffer.size());
        }
    };

    struct CombFilter : DelayLine
    {
        float last = 0.0f;

        void clear() noexcept
        {
            last = 0.0f;
            DelayLine::clear();
        }

        float process (float input, float damp, float feedbackLevel, std::uint32_t& written) noexcept
        {
            const float output = buffer[(size_t) index];
            last = (output * (1.0f - damp)) + (last * damp);
            JUCE_UNDENORMALISE (last);

            float temp = input + (last * feedbackLevel);
            JUCE_UNDENORMALISE (temp);
            written |= bitsOf (temp);
            buffer[(size_t) index] = temp;
            stepOn();
            return output;
        }
    };

    struct AllPassFilter : DelayLine
    {
        float process (float input, std::uint32_t& written) noexcept
        {
            const float bufferedValue = buffer[(size_t) index];
            float temp = input + (bufferedValue * 0.5f);
            JUCE_UNDENORMALISE (temp);
            written |= bitsOf (temp);
            buffer[(size_t) index] = temp;
            stepOn();
            return bufferedValue - input;
        }

        // process() for n samples of x in place. Within a run that does not wrap, each sample
        // reads and writes its own slot, written a whole line earlier, so four samples are
        // computed side by side.
        void processStretch (float* x, int n, Lanes4& writtenLanes, std::uint32_t& written) noexcept
        {
            while (n > 0)
            {
                const int run = std::min (n, (int) buffer.size() - index);
                const int inLanes = run - run % 4;
                float* const line = buffer.data() + index;
                const auto half = Lanes4::broadcast (0.5f);
                for (int i = 0; i < inLanes; i += 4)
                {
                    const auto input = Lanes4::load (x + i);
                    const auto bufferedValue = Lanes4::load (line + i);
                    const auto temp = undenormalise (input + (bufferedValue * half));
                    writtenLanes = Lanes4::combine (writtenLanes, temp);
                    temp.store (line + i);
                    (bufferedValue - input).store (x + i);
                }
                index += inLanes;
                if (index == (int) buffer.size())
                    index = 0;
                for (int i = inLanes; i < run; ++i)
                    x[i] = process (x[i], written);
                x += run;
                n -= run;
            }
        }
    };

    static constexpr size_t numCombs = 8, numAllPasses = 4;
    static constexpr int maxStretch = 64; // samples whose combs run before their all-passes

    // The samples every comb can run before one of them wraps to the start of its line.
    int samplesBeforeACombWraps() const noexcept
    {
        int n = std::numeric_limits<int>::max();
        for (const auto& channel : comb)
            for (const auto& c : channel)
                n = std::min (n, (int) c.buffer.size() - c.index);
        return n;
    }

    // The next n values of a ramp.
    static void nextValues (SmoothedValue<float>& ramp, float* values, int n) noexcept
    {
        if (! ramp.isSmoothing())
        {
            std::fill (values, values + n, ramp.getTargetValue());
            return;
        }
        for (int i = 0; i < n; ++i)
            values[i] = ramp.getNextValue();
    }

    // The output: wet1 x own wet + wet2 x other wet + dry x input, per channel and sample.
    static void mixInLanes (float* l, float* r, const float* wetL, const float* wetR,
                            const float* dry, const float* wet1, const float* wet2, int n) noexcept
    {
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const auto wl = Lanes4::load (wetL + i), wr = Lanes4::load (wetR + i);
            const auto w1 = Lanes4::load (wet1 + i), w2 = Lanes4::load (wet2 + i), d = Lanes4::load (dry + i);
            (wl * w1 + wr * w2 + Lanes4::load (l + i) * d).store (l + i);
            (wr * w1 + wl * w2 + Lanes4::load (r + i) * d).store (r + i);
        }
        for (; i < n; ++i)
        {
            const float wl = wetL[i], wr = wetR[i];
            l[i] = wl * wet1[i] + wr * wet2[i] + l[i] * dry[i];
            r[i] = wr * wet1[i] + wl * wet2[i] + r[i] * dry[i];
        }
    }

    // CombFilter::process for n samples (a multiple of four that no line wraps within) of both
    // channels' combs, writing each sample's outputs summed in comb order. Four samples at a time:
    // a comb's four outputs are read in one load, and turned so that a vector holds one sample of
    // four combs; the feedback states of each group of four combs stay in registers.
    void runCombsInLanes (const float* input, const float* damp, const float* feedbck, int n,
                          float* outL, float* outR, Lanes4& written) noexcept
    {
        if (n <= 0)
            return;
        constexpr int groups = 4; // left 0-3, left 4-7, right 0-3, right 4-7
        float* line[groups][4];
        float lastValues[groups][4];
        for (int g = 0; g < groups; ++g)
            for (int k = 0; k < 4; ++k)
            {
                auto& c = comb[(size_t) g / 2][(size_t) (4 * (g % 2) + k)];
                line[g][k] = c.buffer.data() + c.index;
                lastValues[g][k] = c.last;
            }
        Lanes4 last[groups];
        for (int g = 0; g < groups; ++g)
            last[g] = Lanes4::load (lastValues[g]);

        for (int i = 0; i < n; i += 4)
        {
            Lanes4 x[groups][4];
            for (int g = 0; g < groups; ++g)
                for (int k = 0; k < 4; ++k)
                    x[g][k] = Lanes4::load (line[g][k] + i); // comb k of the group at samples i .. i + 3

            for (int ch = 0; ch < 2; ++ch)
            {
                auto sum = Lanes4::broadcast (0.0f);
                for (int g = 2 * ch; g < 2 * ch + 2; ++g)
                    for (int k = 0; k < 4; ++k)
                        sum = sum + x[g][k];
                sum.store ((ch == 0 ? outL : outR) + i);
            }

            for (int g = 0; g < groups; ++g)
                Lanes4::transpose (x[g][0], x[g][1], x[g][2], x[g][3]); // x[g][s]: sample i + s of four combs
            for (int s = 0; s < 4; ++s)
            {
                const auto d = Lanes4::broadcast (damp[i + s]);
                const auto undamped = Lanes4::broadcast (1.0f - damp[i + s]);
                const auto f = Lanes4::broadcast (feedbck[i + s]);
                const auto in = Lanes4::broadcast (input[i + s]);
                for (int g = 0; g < groups; ++g)
                {
                    last[g] = undenormalise ((x[g][s] * undamped) + (last[g] * d));
                    x[g][s] = undenormalise (in + (last[g] * f));
                }
            }
            for (int g = 0; g < groups; ++g)
            {
                Lanes4::transpose (x[g][0], x[g][1], x[g][2], x[g][3]);
                for (int k = 0; k < 4; ++k)
                {
                    written = Lanes4::combine (written, x[g][k]);
                    x[g][k].store (line[g][k] + i);
                }
            }
        }

        for (int g = 0; g < groups; ++g)
            last[g].store (lastValues[g]);
        for (int g = 0; g < groups; ++g)
            for (int k = 0; k < 4; ++k)
            {
                auto& c = comb[(size_t) g / 2][(size_t) (4 * (g % 2) + k)];
                c.last = lastValues[g][k];
                c.index += n;
                if (c.index == (int) c.buffer.size())
                    c.index = 0;
            }
    }

    Parameters parameters;
    float gain = 0.015f;
    std::array<std::array<CombFilter, numCombs>, 2> comb;
    std::array<std::array<AllPassFilter, numAllPasses>, 2> allPass;
    SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;

    int longestLine = 1;
    // Samples since the end of the last block that wrote anything but +0 to a line.
    int quietSamples = 1;
    // Samples skipped at rest whose positions are still to be stepped.
    juce::int64 skippedSamples = 0;
    // Off: a block at rest runs in full (tests compare the two).
    bool skipsAtRest = true;
    juce::int64 samplesAtRest = 0;
};
} // namespace juce
