#include "synth/engine/PathPairWide.h"

#include "synth/engine/VoicePairLanes.h"

// This file alone is compiled for AVX (see cmake/Plugin.cmake), and its one function runs only
// once the processor was asked. Everything else compiled here must stay private to it: the lane
// type lives in an unnamed namespace, so every template made with it is local to this file, and
// nothing here calls on the drives, filters or framework. A test checks the object file for
// that (tests/engine/PathPairWideTest.cpp).
#if defined(__AVX__)
 #include <immintrin.h>

namespace
{
// PairedLanes<SseLanes4> in one AVX register: lanes 0 to 3 in the low 128 bits, 4 to 7 in the
// high. AVX's shuffles and unpacks act within each 128-bit half, so every operation here is the
// SSE one on each half, to the bit (no fused multiply-add).
struct AvxLanes8
{
    static constexpr int width = 8;
    __m256 v;

    using Mask = __m256;

    static AvxLanes8 broadcast (float x) noexcept { return { _mm256_set1_ps (x) }; }
    static AvxLanes8 load (const float* p) noexcept { return { _mm256_loadu_ps (p) }; }
    void store (float* p) const noexcept { _mm256_storeu_ps (p, v); }
    static Mask maskOf (const bool* on) noexcept
    {
        const auto m = [on] (int i) { return on[i] ? -1 : 0; };
        return _mm256_castsi256_ps (_mm256_setr_epi32 (m (0), m (1), m (2), m (3), m (4), m (5), m (6), m (7)));
    }

    // Row k: the four samples from i of channel k in the low half, of channel k + 4 in the high.
    static AvxLanes8 loadRow (const float* const* channels, int k, std::size_t i) noexcept
    {
        return { _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (channels[k] + i)), _mm_loadu_ps (channels[k + 4] + i), 1) };
    }
    void storeRow (float* const* channels, int k, std::size_t i) const noexcept
    {
        _mm_storeu_ps (channels[k] + i, _mm256_castps256_ps128 (v));
        _mm_storeu_ps (channels[k + 4] + i, _mm256_extractf128_ps (v, 1));
    }

    friend AvxLanes8 operator+ (AvxLanes8 a, AvxLanes8 b) noexcept { return { _mm256_add_ps (a.v, b.v) }; }
    friend AvxLanes8 operator- (AvxLanes8 a, AvxLanes8 b) noexcept { return { _mm256_sub_ps (a.v, b.v) }; }
    friend AvxLanes8 operator* (AvxLanes8 a, AvxLanes8 b) noexcept { return { _mm256_mul_ps (a.v, b.v) }; }
    friend AvxLanes8 operator/ (AvxLanes8 a, AvxLanes8 b) noexcept { return { _mm256_div_ps (a.v, b.v) }; }
    static AvxLanes8 min (AvxLanes8 a, AvxLanes8 b) noexcept { return { _mm256_min_ps (a.v, b.v) }; }
    static AvxLanes8 max (AvxLanes8 a, AvxLanes8 b) noexcept { return { _mm256_max_ps (a.v, b.v) }; }
    static AvxLanes8 abs (AvxLanes8 a) noexcept { return { _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a.v) }; }
    static Mask lessThan (AvxLanes8 a, AvxLanes8 b) noexcept { return _mm256_cmp_ps (a.v, b.v, _CMP_LT_OS); }

    static AvxLanes8 select (Mask m, AvxLanes8 a, AvxLanes8 b) noexcept
    {
        return { _mm256_or_ps (_mm256_and_ps (m, a.v), _mm256_andnot_ps (m, b.v)) };
    }
    static AvxLanes8 onlyWhere (Mask m, AvxLanes8 a) noexcept { return { _mm256_and_ps (m, a.v) }; }
    static AvxLanes8 combine (AvxLanes8 a, AvxLanes8 b) noexcept { return { _mm256_or_ps (a.v, b.v) }; }
    static AvxLanes8 lowPairTwice (AvxLanes8 a) noexcept { return { _mm256_shuffle_ps (a.v, a.v, _MM_SHUFFLE (1, 0, 1, 0)) }; }
    static AvxLanes8 highPairTwice (AvxLanes8 a) noexcept { return { _mm256_shuffle_ps (a.v, a.v, _MM_SHUFFLE (3, 2, 3, 2)) }; }
    static AvxLanes8 lowPairThenHighPair (AvxLanes8 a, AvxLanes8 b) noexcept
    {
        return { _mm256_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 2, 1, 0)) };
    }

    // As PairedLanes::addHalvesTo.
    static void addHalvesTo (float* out, AvxLanes8 a, AvxLanes8 b) noexcept
    {
        auto sum = _mm_add_ps (_mm_loadu_ps (out), _mm256_castps256_ps128 (a.v));
        sum = _mm_add_ps (sum, _mm256_castps256_ps128 (b.v));
        sum = _mm_add_ps (sum, _mm256_extractf128_ps (a.v, 1));
        _mm_storeu_ps (out, _mm_add_ps (sum, _mm256_extractf128_ps (b.v, 1)));
    }

    // As SseLanes4::computeHere.
    static void computeHere (AvxLanes8& x) noexcept { __asm__ ("" : "+x" (x.v)); }

    // The four-by-four transpose of each half, as _MM_TRANSPOSE4_PS does it.
    static void transpose (AvxLanes8& a, AvxLanes8& b, AvxLanes8& c, AvxLanes8& d) noexcept
    {
        const auto t0 = _mm256_unpacklo_ps (a.v, b.v), t1 = _mm256_unpackhi_ps (a.v, b.v);
        const auto t2 = _mm256_unpacklo_ps (c.v, d.v), t3 = _mm256_unpackhi_ps (c.v, d.v);
        a.v = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
        b.v = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        c.v = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        d.v = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    }
};
} // namespace

void pathpairwide::runVoicePair (VoicePairRun& run) noexcept
{
    pathlanes::runVoicePair<AvxLanes8> (run);
}
#else
void pathpairwide::runVoicePair (VoicePairRun&) noexcept {}
#endif
