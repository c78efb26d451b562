#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// Four single-precision lanes worked on together. Every operation is the plain IEEE operation
// of the scalar code in each lane (no fused or reordered arithmetic), so a four-lane loop gives
// the same bits as the scalar loops it replaces. min and max follow the SSE rule
// (a < b ? a : b, a > b ? a : b), which also keeps a NaN in b.
struct ScalarLanes4
{
    static constexpr int width = 4;
    float v[4];

    struct Mask
    {
        bool on[4];
    };

    static ScalarLanes4 set (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
    static ScalarLanes4 broadcast (float x) noexcept { return set (x, x, x, x); }
    static ScalarLanes4 load (const float* p) noexcept { return set (p[0], p[1], p[2], p[3]); }
    void store (float* p) const noexcept
    {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }

    static Mask mask (bool a, bool b, bool c, bool d) noexcept { return { { a, b, c, d } }; }
    static Mask maskOf (const bool* on) noexcept { return mask (on[0], on[1], on[2], on[3]); }

    // The four samples from i of channel k (a row, before a transpose makes columns of them).
    static ScalarLanes4 loadRow (const float* const* channels, int k, std::size_t i) noexcept { return load (channels[k] + i); }
    void storeRow (float* const* channels, int k, std::size_t i) const noexcept { store (channels[k] + i); }

    template <typename Op>
    static ScalarLanes4 map (const ScalarLanes4& a, const ScalarLanes4& b, Op op) noexcept
    {
        return set (op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]));
    }

    friend ScalarLanes4 operator+ (const ScalarLanes4& a, const ScalarLanes4& b) noexcept { return map (a, b, [] (float x, float y) { return x + y; }); }
    friend ScalarLanes4 operator- (const ScalarLanes4& a, const ScalarLanes4& b) noexcept { return map (a, b, [] (float x, float y) { return x - y; }); }
    friend ScalarLanes4 operator* (const ScalarLanes4& a, const ScalarLanes4& b) noexcept { return map (a, b, [] (float x, float y) { return x * y; }); }
    friend ScalarLanes4 operator/ (const ScalarLanes4& a, const ScalarLanes4& b) noexcept { return map (a, b, [] (float x, float y) { return x / y; }); }
    static ScalarLanes4 min (const ScalarLanes4& a, const ScalarLanes4& b) noexcept { return map (a, b, [] (float x, float y) { return x < y ? x : y; }); }
    static ScalarLanes4 max (const ScalarLanes4& a, const ScalarLanes4& b) noexcept { return map (a, b, [] (float x, float y) { return x > y ? x : y; }); }

    static ScalarLanes4 abs (const ScalarLanes4& a) noexcept
    {
        ScalarLanes4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = std::fabs (a.v[i]);
        return r;
    }

    static Mask lessThan (const ScalarLanes4& a, const ScalarLanes4& b) noexcept
    {
        return { { a.v[0] < b.v[0], a.v[1] < b.v[1], a.v[2] < b.v[2], a.v[3] < b.v[3] } };
    }

    // Lanes of a where the mask is on, of b elsewhere.
    static ScalarLanes4 select (const Mask& m, const ScalarLanes4& a, const ScalarLanes4& b) noexcept
    {
        ScalarLanes4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = m.on[i] ? a.v[i] : b.v[i];
        return r;
    }

    // a where the mask is on, all bits clear (+0) elsewhere; and the bitwise or of two vectors.
    static ScalarLanes4 onlyWhere (const Mask& m, const ScalarLanes4& a) noexcept
    {
        return select (m, a, broadcast (0.0f));
    }
    static ScalarLanes4 combine (const ScalarLanes4& a, const ScalarLanes4& b) noexcept
    {
        ScalarLanes4 r;
        for (int i = 0; i < 4; ++i)
        {
            std::uint32_t x, y;
            std::memcpy (&x, &a.v[i], 4);
            std::memcpy (&y, &b.v[i], 4);
            x |= y;
            std::memcpy (&r.v[i], &x, 4);
        }
        return r;
    }

    // Lanes 0, 1 twice, and lanes 2, 3 twice.
    static ScalarLanes4 lowPairTwice (const ScalarLanes4& a) noexcept { return set (a.v[0], a.v[1], a.v[0], a.v[1]); }
    static ScalarLanes4 highPairTwice (const ScalarLanes4& a) noexcept { return set (a.v[2], a.v[3], a.v[2], a.v[3]); }
    // Lanes 0, 1 of a, then lanes 2, 3 of b.
    static ScalarLanes4 lowPairThenHighPair (const ScalarLanes4& a, const ScalarLanes4& b) noexcept
    {
        return set (a.v[0], a.v[1], b.v[2], b.v[3]);
    }

    // Lane 3 in every lane.
    static ScalarLanes4 lastLaneInEvery (const ScalarLanes4& a) noexcept { return broadcast (a.v[3]); }

    // Nothing to order here (see SseLanes4::computeHere).
    static void computeHere (ScalarLanes4&) noexcept {}

    // Rows become columns: afterwards a holds the old lane 0 of a, b, c, d, and so on.
    static void transpose (ScalarLanes4& a, ScalarLanes4& b, ScalarLanes4& c, ScalarLanes4& d) noexcept
    {
        ScalarLanes4* rows[] = { &a, &b, &c, &d };
        float t[4][4];
        for (int r = 0; r < 4; ++r)
            for (int c2 = 0; c2 < 4; ++c2)
                t[c2][r] = rows[r]->v[c2];
        for (int r = 0; r < 4; ++r)
            *rows[r] = load (t[r]);
    }
};

#if defined(__SSE2__)
struct SseLanes4
{
    static constexpr int width = 4;
    __m128 v;

    using Mask = __m128;

    static SseLanes4 set (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
    static SseLanes4 broadcast (float x) noexcept { return { _mm_set1_ps (x) }; }
    static SseLanes4 load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }

    static Mask mask (bool a, bool b, bool c, bool d) noexcept
    {
        return _mm_castsi128_ps (_mm_setr_epi32 (a ? -1 : 0, b ? -1 : 0, c ? -1 : 0, d ? -1 : 0));
    }
    static Mask maskOf (const bool* on) noexcept { return mask (on[0], on[1], on[2], on[3]); }

    static SseLanes4 loadRow (const float* const* channels, int k, std::size_t i) noexcept { return load (channels[k] + i); }
    void storeRow (float* const* channels, int k, std::size_t i) const noexcept { store (channels[k] + i); }

    friend SseLanes4 operator+ (SseLanes4 a, SseLanes4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend SseLanes4 operator- (SseLanes4 a, SseLanes4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend SseLanes4 operator* (SseLanes4 a, SseLanes4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend SseLanes4 operator/ (SseLanes4 a, SseLanes4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
    static SseLanes4 min (SseLanes4 a, SseLanes4 b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
    static SseLanes4 max (SseLanes4 a, SseLanes4 b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
    static SseLanes4 abs (SseLanes4 a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
    static Mask lessThan (SseLanes4 a, SseLanes4 b) noexcept { return _mm_cmplt_ps (a.v, b.v); }

    static SseLanes4 select (Mask m, SseLanes4 a, SseLanes4 b) noexcept
    {
        return { _mm_or_ps (_mm_and_ps (m, a.v), _mm_andnot_ps (m, b.v)) };
    }

    static SseLanes4 onlyWhere (Mask m, SseLanes4 a) noexcept { return { _mm_and_ps (m, a.v) }; }
    static SseLanes4 combine (SseLanes4 a, SseLanes4 b) noexcept { return { _mm_or_ps (a.v, b.v) }; }
    static SseLanes4 lowPairTwice (SseLanes4 a) noexcept { return { _mm_movelh_ps (a.v, a.v) }; }
    static SseLanes4 highPairTwice (SseLanes4 a) noexcept { return { _mm_movehl_ps (a.v, a.v) }; }
    static SseLanes4 lowPairThenHighPair (SseLanes4 a, SseLanes4 b) noexcept
    {
        return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 2, 1, 0)) };
    }

    static SseLanes4 lastLaneInEvery (SseLanes4 a) noexcept { return { _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (3, 3, 3, 3)) }; }

    static void transpose (SseLanes4& a, SseLanes4& b, SseLanes4& c, SseLanes4& d) noexcept
    {
        _MM_TRANSPOSE4_PS (a.v, b.v, c.v, d.v);
    }

    // The value is computed at this point of the program: the compiler would otherwise move each
    // step of a chain next to its one use, undoing an order that interleaves independent chains.
    // Emits no instruction.
    static void computeHere (SseLanes4& x) noexcept { __asm__ ("" : "+x" (x.v)); }
};

using Lanes4 = SseLanes4;
#else
using Lanes4 = ScalarLanes4;
#endif
