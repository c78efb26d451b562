#pragma once

#include <cstddef>

// Eight lanes as two four-lane halves (Lanes4.h): lanes 0 to 3 in lo, 4 to 7 in hi. Each half
// does its own operations in the scalar code's order, so the results are those of the halves
// run one after the other. The pair operations (lowPairTwice and the like) and transpose act
// within each half, so a half holds what the four-lane code would hold. This is what the AVX
// lanes (PathPairWide.cpp) do in one register; with plain halves it gathers and checks eight-lane
// values. (Two SSE halves in one loop run out of registers: the voices use AVX instead.)
template <typename Half>
struct PairedLanes
{
    static constexpr int width = 2 * Half::width;
    Half lo, hi;

    struct Mask
    {
        typename Half::Mask lo, hi;
    };

    static PairedLanes broadcast (float x) noexcept { return { Half::broadcast (x), Half::broadcast (x) }; }
    static PairedLanes load (const float* p) noexcept { return { Half::load (p), Half::load (p + Half::width) }; }
    void store (float* p) const noexcept
    {
        lo.store (p);
        hi.store (p + Half::width);
    }
    static Mask maskOf (const bool* on) noexcept { return { Half::maskOf (on), Half::maskOf (on + Half::width) }; }

    // Row k: the four samples from i of channel k in lo, of channel k + 4 in hi.
    static PairedLanes loadRow (const float* const* channels, int k, std::size_t i) noexcept
    {
        return { Half::loadRow (channels, k, i), Half::loadRow (channels + Half::width, k, i) };
    }
    void storeRow (float* const* channels, int k, std::size_t i) const noexcept
    {
        lo.storeRow (channels, k, i);
        hi.storeRow (channels + Half::width, k, i);
    }

    friend PairedLanes operator+ (const PairedLanes& a, const PairedLanes& b) noexcept { return { a.lo + b.lo, a.hi + b.hi }; }
    friend PairedLanes operator- (const PairedLanes& a, const PairedLanes& b) noexcept { return { a.lo - b.lo, a.hi - b.hi }; }
    friend PairedLanes operator* (const PairedLanes& a, const PairedLanes& b) noexcept { return { a.lo * b.lo, a.hi * b.hi }; }
    friend PairedLanes operator/ (const PairedLanes& a, const PairedLanes& b) noexcept { return { a.lo / b.lo, a.hi / b.hi }; }
    static PairedLanes min (const PairedLanes& a, const PairedLanes& b) noexcept { return { Half::min (a.lo, b.lo), Half::min (a.hi, b.hi) }; }
    static PairedLanes max (const PairedLanes& a, const PairedLanes& b) noexcept { return { Half::max (a.lo, b.lo), Half::max (a.hi, b.hi) }; }
    static PairedLanes abs (const PairedLanes& a) noexcept { return { Half::abs (a.lo), Half::abs (a.hi) }; }
    static Mask lessThan (const PairedLanes& a, const PairedLanes& b) noexcept
    {
        return { Half::lessThan (a.lo, b.lo), Half::lessThan (a.hi, b.hi) };
    }
    static PairedLanes select (const Mask& m, const PairedLanes& a, const PairedLanes& b) noexcept
    {
        return { Half::select (m.lo, a.lo, b.lo), Half::select (m.hi, a.hi, b.hi) };
    }
    static PairedLanes onlyWhere (const Mask& m, const PairedLanes& a) noexcept
    {
        return { Half::onlyWhere (m.lo, a.lo), Half::onlyWhere (m.hi, a.hi) };
    }
    static PairedLanes combine (const PairedLanes& a, const PairedLanes& b) noexcept
    {
        return { Half::combine (a.lo, b.lo), Half::combine (a.hi, b.hi) };
    }
    static PairedLanes lowPairTwice (const PairedLanes& a) noexcept { return { Half::lowPairTwice (a.lo), Half::lowPairTwice (a.hi) }; }
    static PairedLanes highPairTwice (const PairedLanes& a) noexcept { return { Half::highPairTwice (a.lo), Half::highPairTwice (a.hi) }; }
    static PairedLanes lowPairThenHighPair (const PairedLanes& a, const PairedLanes& b) noexcept
    {
        return { Half::lowPairThenHighPair (a.lo, b.lo), Half::lowPairThenHighPair (a.hi, b.hi) };
    }

    // Four samples at out plus a's low half, b's low half, a's high half and b's high half, one
    // sum after the other.
    static void addHalvesTo (float* out, const PairedLanes& a, const PairedLanes& b) noexcept
    {
        auto sum = Half::load (out) + a.lo;
        sum = sum + b.lo;
        sum = sum + a.hi;
        (sum + b.hi).store (out);
    }

    static void computeHere (PairedLanes& x) noexcept
    {
        Half::computeHere (x.lo);
        Half::computeHere (x.hi);
    }

    static void transpose (PairedLanes& a, PairedLanes& b, PairedLanes& c, PairedLanes& d) noexcept
    {
        Half::transpose (a.lo, b.lo, c.lo, d.lo);
        Half::transpose (a.hi, b.hi, c.hi, d.hi);
    }
};
