#pragma once

#include "synth/engine/WaveTableOsc.h"

// Eight wave-bank lanes stepped in one pass with AVX2, for processors that have it; the bank
// keeps its four-lane SSE2 passes for the others. The build targets plain x86-64, so only the
// functions here are compiled for AVX2 (a target attribute each), and the bank calls them only
// after asking the processor. Each lane does the four-lane pass's operations in its order (no
// fused multiply-add), so both give the same bits.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #include <immintrin.h>
 #define TAVIK_WAVE_BANK_WIDE 1
 #define TAVIK_AVX2 __attribute__ ((target ("avx2")))
#endif

namespace wavebankwide
{
#if TAVIK_WAVE_BANK_WIDE
// Asked once, off the audio thread: the first bank made asks.
inline bool available() noexcept
{
    static const bool hasAvx2 = __builtin_cpu_supports ("avx2") != 0;
    return hasAvx2;
}

// How the lanes find their samples (as in the bank): each its own pair of frames, one pair for
// all, one mix of a pair for all, or the pair of one ramp that every lane rides, read from the
// two frames' tables or from the set's interleaving of them (WaveTableSet::framePair).
enum class Read { perLane, shared, mixed, together, togetherInterleaved };

// What a pass reads of the bank's eight lanes, and the phases it steps (written back at the end).
struct Lanes
{
    double* phase;
    const double* increment;
    const float* gainL;
    const float* gainR;
    const float* frameWeight;
    const float* const* tableA;
    const float* const* tableB;
    const float* mixed;
    int length;
    int size; // lanes in use; the others have zero gains
};

// Two lanes' neighbour pairs in one vector: s[i], s[i + 1] of the first, then of the second.
TAVIK_AVX2 inline __m128d pairsAt (const float* first, const float* second) noexcept
{
    const __m128d low = _mm_castsi128_pd (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (first)));
    return _mm_loadh_pd (low, reinterpret_cast<const double*> (second));
}

// s[i] + (s[i + 1] - s[i]) x r per lane, from the pairs of lanes 0 and 1, 2 and 3, and so on.
TAVIK_AVX2 inline __m256 interpolatePairs (__m128d p01, __m128d p23, __m128d p45, __m128d p67, __m256 r) noexcept
{
    const __m256 lo = _mm256_castpd_ps (_mm256_insertf128_pd (_mm256_castpd128_pd256 (p01), p45, 1));
    const __m256 hi = _mm256_castpd_ps (_mm256_insertf128_pd (_mm256_castpd128_pd256 (p23), p67, 1));
    const __m256 s0 = _mm256_shuffle_ps (lo, hi, _MM_SHUFFLE (2, 0, 2, 0));
    const __m256 s1 = _mm256_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 1, 3, 1));
    return _mm256_add_ps (s0, _mm256_mul_ps (_mm256_sub_ps (s1, s0), r));
}

TAVIK_AVX2 inline __m256 interpolate (const float* t, const int* at, __m256 r) noexcept
{
    return interpolatePairs (pairsAt (t + at[0], t + at[1]), pairsAt (t + at[2], t + at[3]),
                             pairsAt (t + at[4], t + at[5]), pairsAt (t + at[6], t + at[7]), r);
}

TAVIK_AVX2 inline __m256 interpolate (const float* const* t, const int* at, __m256 r) noexcept
{
    return interpolatePairs (pairsAt (t[0] + at[0], t[1] + at[1]), pairsAt (t[2] + at[2], t[3] + at[3]),
                             pairsAt (t[4] + at[4], t[5] + at[5]), pairsAt (t[6] + at[6], t[7] + at[7]), r);
}

// Both frames' interpolations from a frame pair interleaved as a[0], b[0], a[1], b[1] ...: each
// lane's a[i], b[i], a[i + 1], b[i + 1] in one load (at holds 2 i per lane), turned into a[i],
// b[i], a[i + 1] and b[i + 1] of the eight lanes, then interpolated as interpolatePairs() does.
TAVIK_AVX2 inline __m256 laneAndFourOn (const float* pair, const int* at, int k) noexcept
{
    return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (pair + at[k])), _mm_loadu_ps (pair + at[k + 4]), 1);
}

TAVIK_AVX2 inline void interpolateInterleaved (const float* pair, const int* at, __m256 r, __m256& a, __m256& b) noexcept
{
    const __m256 q0 = laneAndFourOn (pair, at, 0), q1 = laneAndFourOn (pair, at, 1);
    const __m256 q2 = laneAndFourOn (pair, at, 2), q3 = laneAndFourOn (pair, at, 3);
    const __m256 now01 = _mm256_unpacklo_ps (q0, q1), now23 = _mm256_unpacklo_ps (q2, q3);
    const __m256 next01 = _mm256_unpackhi_ps (q0, q1), next23 = _mm256_unpackhi_ps (q2, q3);
    const __m256 a0 = _mm256_shuffle_ps (now01, now23, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 b0 = _mm256_shuffle_ps (now01, now23, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 a1 = _mm256_shuffle_ps (next01, next23, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 b1 = _mm256_shuffle_ps (next01, next23, _MM_SHUFFLE (3, 2, 3, 2));
    a = _mm256_add_ps (a0, _mm256_mul_ps (_mm256_sub_ps (a1, a0), r));
    b = _mm256_add_ps (b0, _mm256_mul_ps (_mm256_sub_ps (b1, b0), r));
}

// Rows become columns: afterwards v[k] holds lane k of the eight old rows.
TAVIK_AVX2 inline void transpose (__m256 (&v)[8]) noexcept
{
    const __m256 t0 = _mm256_unpacklo_ps (v[0], v[1]), t1 = _mm256_unpackhi_ps (v[0], v[1]);
    const __m256 t2 = _mm256_unpacklo_ps (v[2], v[3]), t3 = _mm256_unpackhi_ps (v[2], v[3]);
    const __m256 t4 = _mm256_unpacklo_ps (v[4], v[5]), t5 = _mm256_unpackhi_ps (v[4], v[5]);
    const __m256 t6 = _mm256_unpacklo_ps (v[6], v[7]), t7 = _mm256_unpackhi_ps (v[6], v[7]);
    const __m256 s0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 s1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 s2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 s3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 s4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 s5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 s6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 s7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
    v[0] = _mm256_permute2f128_ps (s0, s4, 0x20);
    v[1] = _mm256_permute2f128_ps (s1, s5, 0x20);
    v[2] = _mm256_permute2f128_ps (s2, s6, 0x20);
    v[3] = _mm256_permute2f128_ps (s3, s7, 0x20);
    v[4] = _mm256_permute2f128_ps (s0, s4, 0x31);
    v[5] = _mm256_permute2f128_ps (s1, s5, 0x31);
    v[6] = _mm256_permute2f128_ps (s2, s6, 0x31);
    v[7] = _mm256_permute2f128_ps (s3, s7, 0x31);
}

// The eight lanes' phases and what stays fixed for a pass, in registers.
struct Registers
{
    __m256d phaseLow, phaseHigh, incrementLow, incrementHigh;
    __m256 length, weight;
};

// Steps the eight lanes' phases, as advance() does, and finds where GetOutput() reads them:
// each lane's sample index goes to at (doubled for an interleaved pair of frames, which holds
// two floats per index); the fractions are returned.
template <Read read>
TAVIK_AVX2 inline __m256 advance (Registers& reg, int* at) noexcept
{
    const __m256d wrap = _mm256_set1_pd (WaveTableOsc::phaseWrap);
    __m256d p0 = _mm256_add_pd (reg.phaseLow, reg.incrementLow);
    __m256d p1 = _mm256_add_pd (reg.phaseHigh, reg.incrementHigh);
    p0 = _mm256_sub_pd (p0, _mm256_and_pd (_mm256_cmp_pd (p0, wrap, _CMP_GE_OQ), wrap));
    p1 = _mm256_sub_pd (p1, _mm256_and_pd (_mm256_cmp_pd (p1, wrap, _CMP_GE_OQ), wrap));
    reg.phaseLow = p0;
    reg.phaseHigh = p1;

    const __m256 phase = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (p0)), _mm256_cvtpd_ps (p1), 1);
    const __m256 position = _mm256_mul_ps (reg.length, phase);
    // A phase in 0 .. phaseWrap keeps the index in 0 .. length - 1, as in the four-lane pass.
    const __m256i whole = _mm256_cvttps_epi32 (position);
    _mm256_store_si256 (reinterpret_cast<__m256i*> (at),
                        read == Read::togetherInterleaved ? _mm256_add_epi32 (whole, whole) : whole);
    return _mm256_sub_ps (position, _mm256_cvtepi32_ps (whole));
}

// The eight lanes' values at the read points advance() found. Frames (a, b and weight) are the
// ones every lane reads at this step, when they ride one ramp.
template <Read read, typename Frames>
TAVIK_AVX2 inline __m256 readAt (const Registers& reg, const Lanes& in, const int* at, __m256 r, const Frames& frames) noexcept
{
    if constexpr (read == Read::mixed)
        return interpolate (in.mixed, at, r);

    __m256 a, b, weight;
    if constexpr (read == Read::togetherInterleaved)
    {
        interpolateInterleaved (frames.pair, at, r, a, b);
        weight = _mm256_set1_ps (frames.weight);
    }
    else if constexpr (read == Read::together)
    {
        a = interpolate (frames.a, at, r);
        b = interpolate (frames.b, at, r);
        weight = _mm256_set1_ps (frames.weight);
    }
    else if constexpr (read == Read::shared)
    {
        a = interpolate (in.tableA[0], at, r);
        b = interpolate (in.tableB[0], at, r);
        weight = reg.weight;
    }
    else
    {
        a = interpolate (in.tableA, at, r);
        b = interpolate (in.tableB, at, r);
        weight = reg.weight;
    }
    return _mm256_add_ps (a, _mm256_mul_ps (_mm256_sub_ps (b, a), weight));
}

// One step of the eight lanes: their values, as advance() and GetOutput() give them.
template <Read read, typename Frames>
TAVIK_AVX2 inline __m256 step (Registers& reg, const Lanes& in, const Frames& frames) noexcept
{
    alignas (32) int at[8];
    const __m256 r = advance<read> (reg, at);
    // Read back from memory, one load per lane, rather than moved lane by lane out of the
    // vector, which takes the compiler twice the instructions.
    asm ("" : "+m" (at));
    return readAt<read> (reg, in, at, r, frames);
}

// Adds (or with replace, writes) the panned sums of the next n steps of the eight lanes, stepping
// the phases in reg and the ramp. Eight steps at a time: their values are turned so that each
// lane's eight values lie in one vector, and each step's sum runs over the lanes in order. The
// last steps go one at a time. When the lanes ride one ramp (read together), its nextEight() and
// next() give the frames of each step.
template <Read read, typename Ramp>
TAVIK_AVX2 inline void steps (Registers& reg, const Lanes& in, float* left, float* right, int n, bool replace, Ramp& ramp) noexcept
{
    using Frames = decltype (ramp.next());
    constexpr bool together = read == Read::together || read == Read::togetherInterleaved;
    const auto nextFrames = [&ramp]
    {
        if constexpr (together)
            return ramp.next();
        else
            return Frames {};
    };

    int j = 0;
    for (; j + 8 <= n; j += 8)
    {
        // The eight steps' read points first, then their reads: a step's table loads wait on
        // its indexes (through memory), and found a batch ahead they wait on nothing, so the
        // loads of several steps are in flight at once.
        alignas (32) int at[8][8];
        __m256 r[8];
        for (int s = 0; s < 8; ++s)
            r[s] = advance<read> (reg, at[s]);
        asm ("" : "+m" (at));

        __m256 v[8];
        if constexpr (together)
        {
            typename Ramp::EightFrames eight;
            if (ramp.nextEight (eight))
                for (int s = 0; s < 8; ++s)
                    v[s] = readAt<read> (reg, in, at[s], r[s], Frames { ramp.a, ramp.b, eight.weight[s], ramp.pair });
            else
                for (int s = 0; s < 8; ++s)
                    v[s] = readAt<read> (reg, in, at[s], r[s], Frames { eight.a[s], eight.b[s], eight.weight[s], eight.pair[s] });
        }
        else
        {
            for (int s = 0; s < 8; ++s)
                v[s] = readAt<read> (reg, in, at[s], r[s], Frames {});
        }
        transpose (v); // v[k]: lane k at the eight steps

        // Lanes past the size add +0 x value, which leaves every sum as it is.
        __m256 sumL = _mm256_setzero_ps(), sumR = _mm256_setzero_ps();
        for (int k = 0; k < 8; ++k)
        {
            sumL = _mm256_add_ps (sumL, _mm256_mul_ps (_mm256_set1_ps (in.gainL[k]), v[k]));
            sumR = _mm256_add_ps (sumR, _mm256_mul_ps (_mm256_set1_ps (in.gainR[k]), v[k]));
        }
        if (! replace)
        {
            sumL = _mm256_add_ps (_mm256_loadu_ps (left + j), sumL);
            sumR = _mm256_add_ps (_mm256_loadu_ps (right + j), sumR);
        }
        _mm256_storeu_ps (left + j, sumL);
        _mm256_storeu_ps (right + j, sumR);
    }

    for (; j < n; ++j)
    {
        alignas (32) float value[8];
        _mm256_store_ps (value, step<read> (reg, in, nextFrames()));
        float l = 0.0f, r = 0.0f;
        for (int k = 0; k < in.size; ++k)
        {
            l += in.gainL[k] * value[k];
            r += in.gainR[k] * value[k];
        }
        left[j] = replace ? l : left[j] + l;
        right[j] = replace ? r : right[j] + r;
    }
}

TAVIK_AVX2 inline Registers loadRegisters (const Lanes& in) noexcept
{
    return { _mm256_loadu_pd (in.phase), _mm256_loadu_pd (in.phase + 4),
             _mm256_loadu_pd (in.increment), _mm256_loadu_pd (in.increment + 4),
             _mm256_set1_ps ((float) in.length), _mm256_loadu_ps (in.frameWeight) };
}

// The next n steps of the eight lanes (see steps()); the phases are written back at the end.
template <Read read, typename Ramp>
TAVIK_AVX2 void run (const Lanes& in, float* left, float* right, int n, bool replace, Ramp& rampToStep) noexcept
{
    // Stepped in a local copy, which the output stores cannot touch: its value stays in a
    // register from step to step rather than going through memory.
    Ramp ramp = rampToStep;
    Registers reg = loadRegisters (in);
    steps<read> (reg, in, left, right, n, replace, ramp);
    _mm256_storeu_pd (in.phase, reg.phaseLow);
    _mm256_storeu_pd (in.phase + 4, reg.phaseHigh);
    rampToStep = ramp;
}

// Runs one after another in one pass, each after a retune: before its steps, run i's lanes take
// its increments and (read together) the ramp takes its state (value, step, target, countdown),
// as the bank's retuneTogether() would give them. The phases and the frames stay in registers
// from run to run.
template <Read read, typename Ramp, typename Retuned>
TAVIK_AVX2 void runRetuned (const Lanes& in, const Retuned* runs, int count, bool replace, Ramp& rampToStep) noexcept
{
    Ramp ramp = rampToStep;
    Registers reg = loadRegisters (in);
    for (int i = 0; i < count; ++i)
    {
        const auto& run = runs[i];
        reg.incrementLow = _mm256_loadu_pd (run.increment);
        reg.incrementHigh = _mm256_loadu_pd (run.increment + 4);
        if constexpr (read == Read::together || read == Read::togetherInterleaved)
        {
            ramp.value = run.ramp.getCurrentValue();
            ramp.step = run.ramp.getStep();
            ramp.target = run.ramp.getTargetValue();
            ramp.countdown = run.ramp.getCountdown();
        }
        steps<read> (reg, in, run.left, run.right, run.n, replace, ramp);
    }
    _mm256_storeu_pd (in.phase, reg.phaseLow);
    _mm256_storeu_pd (in.phase + 4, reg.phaseHigh);
    rampToStep = ramp;
}
#endif
} // namespace wavebankwide
