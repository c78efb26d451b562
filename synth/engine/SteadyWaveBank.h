#pragma once

#include "synth/engine/WaveRun.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define TAVIK_WAVE_BANK_SSE2 1
#endif

// Up to eight steady oscillators of equal table length summed with fixed pan gains. Their state
// lies side by side, so that four of them step in one SSE2 pass; each lane does the arithmetic
// of a SteadyWaveReader in the same order, and the sums add the oscillators in the order they
// were added, so every step gives exactly what eight readers added in order give.
struct SteadyWaveBank
{
    static constexpr int capacity = 8;
    static constexpr int lanes = 4;

    int size = 0;
    int length = 0;
    // Lanes are filled by the first add(); left unset before, so a bank costs nothing to make.
    alignas (16) double phase[capacity];
    alignas (16) double increment[capacity];
    alignas (16) float frameWeight[capacity];
    alignas (16) float gainL[capacity];
    alignas (16) float gainR[capacity];
    const float* tableA[capacity];
    const float* tableB[capacity];
    bool sharedTables = true; // every lane reads the same two tables

    // Adds a prepared reader; false when full or its length differs from the others.
    bool add (const SteadyWaveReader& r, float left, float right) noexcept
    {
        if (size == capacity || r.lengthA != r.lengthB || (size > 0 && r.lengthA != length))
            return false;
        if (size == 0)
        {
            // Unused lanes read the first oscillator's tables at a standing phase with zero
            // gains: they stay in range and add nothing.
            for (int k = 0; k < capacity; ++k)
                setLane (k, r, 0.0, 0.0f, 0.0f);
            length = r.lengthA;
        }
        setLane (size, r, r.increment, left, right);
        sharedTables = sharedTables && r.tableA == tableA[0] && r.tableB == tableB[0];
        ++size;
        return true;
    }

    // Adds an oscillator when it is steady; false when it is not, or does not fit.
    bool add (const WaveTableOsc& osc, float left, float right) noexcept
    {
        SteadyWaveReader reader;
        return reader.prepare (osc) && add (reader, left, right);
    }

    // Adds the sums of the next n steps to left[0..n) and right[0..n).
    void addRun (float* left, float* right, int n) noexcept
    {
        if (size == 0)
            return;
#if TAVIK_WAVE_BANK_SSE2
        addRunVector (left, right, n);
#else
        for (int j = 0; j < n; ++j)
        {
            float l, r;
            next (l, r);
            left[j] += l;
            right[j] += r;
        }
#endif
    }

    // One step: the two sums.
    void next (float& left, float& right) noexcept
    {
        float l = 0.0f, r = 0.0f;
        alignas (16) float value[capacity];
        if (size > 0)
            stepValues (value);
        for (int k = 0; k < size; ++k)
        {
            l += gainL[k] * value[k];
            r += gainR[k] * value[k];
        }
        left = l;
        right = r;
    }

    // Writes the phases back, in the order the oscillators were added.
    template <typename Oscillators>
    void finish (Oscillators& oscillators) const noexcept
    {
        for (int k = 0; k < size; ++k)
            oscillators[k]->phase = phase[k];
    }

private:
    int groups() const noexcept { return size > lanes ? 2 : 1; }

    void setLane (int k, const SteadyWaveReader& r, double inc, float left, float right) noexcept
    {
        phase[k] = r.phase;
        increment[k] = inc;
        frameWeight[k] = r.frameWeight;
        gainL[k] = left;
        gainR[k] = right;
        tableA[k] = r.tableA;
        tableB[k] = r.tableB;
    }

#if TAVIK_WAVE_BANK_SSE2
    // One group of four lanes held in registers for a run.
    struct Group
    {
        __m128d phase01, phase23, increment01, increment23;
        __m128 weight, gainL, gainR;
        const float* const* tableA;
        const float* const* tableB;
    };

    Group loadGroup (int g) const noexcept
    {
        const int base = g * lanes;
        return { _mm_load_pd (phase + base), _mm_load_pd (phase + base + 2),
                 _mm_load_pd (increment + base), _mm_load_pd (increment + base + 2),
                 _mm_load_ps (frameWeight + base), _mm_load_ps (gainL + base), _mm_load_ps (gainR + base),
                 tableA + base, tableB + base };
    }

    void storeGroup (int g, const Group& group) noexcept
    {
        _mm_store_pd (phase + g * lanes, group.phase01);
        _mm_store_pd (phase + g * lanes + 2, group.phase23);
    }

    // Steps the four lanes of a group and returns their values.
    template <bool shared>
    static __m128 step (Group& group, int length) noexcept
    {
        const __m128d wrap = _mm_set1_pd (WaveTableOsc::phaseWrap);
        __m128d p0 = _mm_add_pd (group.phase01, group.increment01);
        __m128d p1 = _mm_add_pd (group.phase23, group.increment23);
        p0 = _mm_sub_pd (p0, _mm_and_pd (_mm_cmpge_pd (p0, wrap), wrap));
        p1 = _mm_sub_pd (p1, _mm_and_pd (_mm_cmpge_pd (p1, wrap), wrap));
        group.phase01 = p0;
        group.phase23 = p1;

        const __m128 position = _mm_mul_ps (_mm_set1_ps ((float) length),
                                            _mm_movelh_ps (_mm_cvtpd_ps (p0), _mm_cvtpd_ps (p1)));
        // The index clamped to 0 .. length - 1 in float, where every such index is exact.
        __m128 index = _mm_cvtepi32_ps (_mm_cvttps_epi32 (position));
        index = _mm_min_ps (_mm_max_ps (index, _mm_setzero_ps()), _mm_set1_ps ((float) (length - 1)));
        const __m128 r = _mm_sub_ps (position, index);

        alignas (16) int at[lanes];
        _mm_store_si128 (reinterpret_cast<__m128i*> (at), _mm_cvttps_epi32 (index));
        const __m128 a = shared ? interpolate (group.tableA[0], at, r) : interpolate (group.tableA, at, r);
        const __m128 b = shared ? interpolate (group.tableB[0], at, r) : interpolate (group.tableB, at, r);
        return _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), group.weight));
    }

    // s[i] + (s[i + 1] - s[i]) x r per lane; each pair of neighbours comes in one 8-byte load.
    static __m128 interpolate (const float* const* tables, const int* at, __m128 r) noexcept
    {
        const auto pair = [&] (int k)
        { return _mm_castsi128_pd (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (tables[k] + (unsigned) at[k]))); };
        return interpolatePairs (pair, r);
    }

    static __m128 interpolate (const float* table, const int* at, __m128 r) noexcept
    {
        const auto pair = [&] (int k)
        { return _mm_castsi128_pd (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (table + (unsigned) at[k]))); };
        return interpolatePairs (pair, r);
    }

    template <typename Pair>
    static __m128 interpolatePairs (const Pair& pair, __m128 r) noexcept
    {
        const __m128 p01 = _mm_castpd_ps (_mm_unpacklo_pd (pair (0), pair (1)));
        const __m128 p23 = _mm_castpd_ps (_mm_unpacklo_pd (pair (2), pair (3)));
        const __m128 s0 = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 s1 = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (3, 1, 3, 1));
        return _mm_add_ps (s0, _mm_mul_ps (_mm_sub_ps (s1, s0), r));
    }

    void addRunVector (float* left, float* right, int n) noexcept
    {
        if (groups() == 1)
            sharedTables ? addRunVector<1, true> (left, right, n) : addRunVector<1, false> (left, right, n);
        else
            sharedTables ? addRunVector<2, true> (left, right, n) : addRunVector<2, false> (left, right, n);
    }

    // Steps in fours: the per-lane products of four steps are turned so that each step's sum
    // runs over the lanes in order, four steps at once. The last steps go one at a time.
    template <int numGroups, bool shared>
    void addRunVector (float* left, float* right, int n) noexcept
    {
        Group group[numGroups];
        for (int g = 0; g < numGroups; ++g)
            group[g] = loadGroup (g);

        int j = 0;
        for (; j + lanes <= n; j += lanes)
        {
            __m128 value[numGroups][lanes];
            for (int s = 0; s < lanes; ++s)
                for (int g = 0; g < numGroups; ++g)
                    value[g][s] = step<shared> (group[g], length);

            __m128 sumL = _mm_setzero_ps(), sumR = _mm_setzero_ps();
            for (int g = 0; g < numGroups; ++g)
            {
                const __m128 gl = group[g].gainL, gr = group[g].gainR;
                __m128 l0 = _mm_mul_ps (gl, value[g][0]), l1 = _mm_mul_ps (gl, value[g][1]);
                __m128 l2 = _mm_mul_ps (gl, value[g][2]), l3 = _mm_mul_ps (gl, value[g][3]);
                __m128 r0 = _mm_mul_ps (gr, value[g][0]), r1 = _mm_mul_ps (gr, value[g][1]);
                __m128 r2 = _mm_mul_ps (gr, value[g][2]), r3 = _mm_mul_ps (gr, value[g][3]);
                _MM_TRANSPOSE4_PS (l0, l1, l2, l3);
                _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
                // Lanes past the size add +0, which leaves every sum as it is.
                sumL = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (sumL, l0), l1), l2), l3);
                sumR = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (sumR, r0), r1), r2), r3);
            }
            _mm_storeu_ps (left + j, _mm_add_ps (_mm_loadu_ps (left + j), sumL));
            _mm_storeu_ps (right + j, _mm_add_ps (_mm_loadu_ps (right + j), sumR));
        }

        for (; j < n; ++j)
        {
            alignas (16) float value[numGroups * lanes];
            for (int g = 0; g < numGroups; ++g)
                _mm_store_ps (value + g * lanes, step<shared> (group[g], length));
            float l = 0.0f, r = 0.0f;
            for (int k = 0; k < std::min (size, numGroups * lanes); ++k)
            {
                l += gainL[k] * value[k];
                r += gainR[k] * value[k];
            }
            left[j] += l;
            right[j] += r;
        }

        for (int g = 0; g < numGroups; ++g)
            storeGroup (g, group[g]);
    }

    void stepValues (float* value) noexcept
    {
        for (int g = 0; g < groups(); ++g)
        {
            auto group = loadGroup (g);
            _mm_store_ps (value + g * lanes, step<false> (group, length));
            storeGroup (g, group);
        }
    }
#else
    void stepValues (float* value) noexcept
    {
        for (int k = 0; k < size; ++k)
        {
            const double p = phase[k] + increment[k];
            phase[k] = p >= WaveTableOsc::phaseWrap ? p - WaveTableOsc::phaseWrap : p;
            const float y = (float) length * (float) phase[k];
            int i = (int) y;
            i = i < 0 ? 0 : (i > length - 1 ? length - 1 : i);
            const float r = y - (float) i;
            const float* a = tableA[k] + i;
            const float* b = tableB[k] + i;
            const float va = a[0] + (a[1] - a[0]) * r;
            const float vb = b[0] + (b[1] - b[0]) * r;
            value[k] = va + (vb - va) * frameWeight[k];
        }
    }
#endif
};
