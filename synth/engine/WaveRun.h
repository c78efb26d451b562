#pragma once

#include "synth/engine/WaveTableOsc.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

// Whether advance() only adds the increment and wraps once: an increment in 0 .. phaseWrap and
// a phase inside the cycle, NaN excluded.
inline bool hasSteadyPhase (const WaveTableOsc& osc) noexcept
{
    const auto inc = osc.phaseIncrement;
    return inc >= 0.0 && inc < WaveTableOsc::phaseWrap && osc.phase >= 0.0 && osc.phase < WaveTableOsc::phaseWrap;
}

// Reads an oscillator as advance() followed by GetOutput() would, with the per-sample checks
// moved out of the loop. Valid only while the increment and the table position are steady.
struct SteadyWaveReader
{
    double phase = 0.0, increment = 0.0;
    const float* tableA = nullptr;
    const float* tableB = nullptr;
    int lengthA = 0, lengthB = 0;
    float frameWeight = 0.0f;

    // False when the oscillator is not steady: a phase reset pending, no tables, a ramping
    // position or an increment outside 0 .. phaseWrap (NaN included).
    bool prepare (const WaveTableOsc& osc) noexcept
    {
        increment = osc.phaseIncrement;
        const int frames = osc.getNumFrames();
        if (osc.resetPhase || frames <= 0 || osc.getNumTables() <= 0 || osc.position.isSmoothing()
            || ! hasSteadyPhase (osc))
            return false;

        // A position that is not ramping reads its target at every step.
        const auto f = WaveTableOsc::framesAt (osc.position.getTargetValue(), frames);
        frameWeight = f.weight;

        const auto& ta = osc.getTable (f.a, osc.tableIndex);
        const auto& tb = osc.getTable (f.b, osc.tableIndex);
        tableA = ta.samples.data();
        tableB = tb.samples.data();
        lengthA = ta.length;
        lengthB = tb.length;
        phase = osc.phase;
        return true;
    }

    float next() noexcept
    {
        phase += increment;
        if (phase >= WaveTableOsc::phaseWrap)
            phase -= WaveTableOsc::phaseWrap;
        const float ph = (float) phase;
        if (lengthA == lengthB)
        {
            // Frames of one wave share their length: one read point serves both.
            const float y = (float) lengthA * ph;
            int i = (int) y;
            i = i < 0 ? 0 : (i > lengthA - 1 ? lengthA - 1 : i);
            const float r = y - (float) i;
            const float a = tableA[i] + (tableA[i + 1] - tableA[i]) * r;
            const float b = tableB[i] + (tableB[i + 1] - tableB[i]) * r;
            return a + (b - a) * frameWeight;
        }
        const float a = read (tableA, lengthA, ph);
        const float b = read (tableB, lengthB, ph);
        return a + (b - a) * frameWeight;
    }

    void finish (WaveTableOsc& osc) const noexcept { osc.phase = phase; }

private:
    static float read (const float* s, int length, float phase) noexcept
    {
        const float y = (float) length * phase;
        int i = (int) y;
        i = i < 0 ? 0 : (i > length - 1 ? length - 1 : i);
        const float r = y - (float) i;
        return s[i] + (s[i + 1] - s[i]) * r;
    }
};

// Where n steps of advance() leave a steady phase: one multiply-add and a wrap instead of n
// dependent additions. Equal to stepping up to rounding (a few units in the last place); for
// oscillators that are not heard, where only the phase they resume from matters.
inline double phaseAfterSteps (double phase, double increment, int n) noexcept
{
    constexpr auto wrap = WaveTableOsc::phaseWrap;
    double p = phase + increment * (double) n;
    if (p >= wrap)
        p -= wrap * std::floor (p / wrap);
    // The product's rounding can leave p a hair outside the cycle.
    if (p >= wrap)
        p -= wrap;
    return p < 0.0 ? 0.0 : p;
}

// n successive advance() calls and the position steps of n GetOutput() calls, without reading
// the tables, for each of the oscillators: for oscillators whose output is not heard. Steady
// phases and ramps jump to where n steps take them (up to rounding); the others step one sample
// at a time.
inline void skipWaveRuns (WaveTableOsc* const* oscillators, int count, int n) noexcept
{
    if (n <= 0)
        return;
    for (int k = 0; k < count; ++k)
    {
        auto* osc = oscillators[k];
        if (! osc->resetPhase && hasSteadyPhase (*osc))
        {
            osc->phase = phaseAfterSteps (osc->phase, osc->phaseIncrement, n);
            osc->position.skip (n);
            continue;
        }
        for (int j = 0; j < n; ++j)
        {
            osc->advance();
            osc->position.getNextValue();
        }
    }
}

inline void skipWaveRun (WaveTableOsc& osc, int n) noexcept
{
    WaveTableOsc* const one[] = { &osc };
    skipWaveRuns (one, 1, n);
}

namespace waverun
{
#if defined(__SSE2__) || defined(_M_X64)
// Two phases to a register, every register's chain of steps in the same loop: the chains wait
// on their own additions only. The wrap is chosen, not subtracted, so a step waits on the
// addition and then on the compare and the subtraction side by side.
template <int pairs>
inline void stepPhasePairs (double* phase, const double* increment, int n) noexcept
{
    const __m128d wrap = _mm_set1_pd (WaveTableOsc::phaseWrap);
    __m128d p[pairs], inc[pairs];
    for (int g = 0; g < pairs; ++g)
    {
        p[g] = _mm_loadu_pd (phase + 2 * g);
        inc[g] = _mm_loadu_pd (increment + 2 * g);
    }
    for (int j = 0; j < n; ++j)
        for (int g = 0; g < pairs; ++g)
        {
            const __m128d x = _mm_add_pd (p[g], inc[g]);
            const __m128d over = _mm_cmpge_pd (x, wrap);
            p[g] = _mm_or_pd (_mm_and_pd (over, _mm_sub_pd (x, wrap)), _mm_andnot_pd (over, x));
        }
    for (int g = 0; g < pairs; ++g)
        _mm_storeu_pd (phase + 2 * g, p[g]);
}
#endif

// n steps of advance() on each of count steady phases (their increments in 0 .. phaseWrap):
// phase += increment, then one wrap. The arrays have room for count rounded up to even.
inline void stepSteadyPhases (double* phase, double* increment, int count, int n) noexcept
{
#if defined(__SSE2__) || defined(_M_X64)
    if (count % 2 != 0)
    {
        phase[count] = increment[count] = 0.0; // a lane that stays at 0
        ++count;
    }
    constexpr int pairsAtOnce = 6; // with their increments and the wrap, in the 16 registers
    for (int start = 0; start < count; start += 2 * pairsAtOnce)
    {
        auto* p = phase + start;
        const auto* inc = increment + start;
        switch (std::min (pairsAtOnce, (count - start) / 2))
        {
            case 1: stepPhasePairs<1> (p, inc, n); break;
            case 2: stepPhasePairs<2> (p, inc, n); break;
            case 3: stepPhasePairs<3> (p, inc, n); break;
            case 4: stepPhasePairs<4> (p, inc, n); break;
            case 5: stepPhasePairs<5> (p, inc, n); break;
            default: stepPhasePairs<6> (p, inc, n); break;
        }
    }
#else
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < count; ++k)
        {
            const double p = phase[k] + increment[k];
            phase[k] = p >= WaveTableOsc::phaseWrap ? p - WaveTableOsc::phaseWrap : p;
        }
#endif
}
} // namespace waverun

// The phase and position steps of renderWaveRun (osc, out, n) on each oscillator, without
// reading the tables: the same state to the bit, for oscillators whose output is known to be
// silent but whose phases must go on exactly. Steady phases step side by side.
inline void stepWaveRuns (WaveTableOsc* const* oscillators, int count, int n) noexcept
{
    if (n <= 0)
        return;
    constexpr int batchSize = 32;
    double phase[batchSize + 1], increment[batchSize + 1];
    WaveTableOsc* batched[batchSize];
    int size = 0;
    for (int k = 0; k < count; ++k)
    {
        auto* osc = oscillators[k];
        int left = n;
        if (osc->resetPhase)
        {
            osc->advance();
            osc->position.getNextValue();
            --left;
        }
        if (left == n && size < batchSize && hasSteadyPhase (*osc))
        {
            // advance() on a steady phase is one addition and at most one wrap.
            osc->position.advance (n);
            batched[size] = osc;
            phase[size] = osc->phase;
            increment[size++] = osc->phaseIncrement;
            continue;
        }
        for (int j = 0; j < left; ++j)
        {
            osc->advance();
            osc->position.getNextValue();
        }
    }
    waverun::stepSteadyPhases (phase, increment, size, n);
    for (int k = 0; k < size; ++k)
        batched[k]->phase = phase[k];
}

// n successive samples of advance() followed by GetOutput(), with the same values.
inline void renderWaveRun (WaveTableOsc& osc, float* out, int n) noexcept
{
    int j = 0;
    if (n > 0 && osc.resetPhase)
    {
        osc.advance();
        out[j++] = osc.GetOutput();
    }

    SteadyWaveReader reader;
    if (! reader.prepare (osc))
    {
        for (; j < n; ++j)
        {
            osc.advance();
            out[j] = osc.GetOutput();
        }
        return;
    }
    for (; j < n; ++j)
        out[j] = reader.next();
    reader.finish (osc);
}
