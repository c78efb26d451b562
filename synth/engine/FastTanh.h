#pragma once

#include "synth/engine/ForceInline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// tanh as an odd 13/6 rational function, within a few single-precision ulps of std::tanh
// and without a library call, so a block loop over it vectorises.
struct FastTanh
{
    static constexpr float clampLimit = 7.90531110763549805f;
    static constexpr float smallLimit = 0.0004f; // below it tanh(x) is x in single precision
    static constexpr float p0 = -2.76076847742355e-16f, p1 = 2.00018790482477e-13f, p2 = -8.60467152213735e-11f,
                           p3 = 5.12229709037114e-08f, p4 = 1.48572235717979e-05f, p5 = 6.37261928875436e-04f,
                           p6 = 4.89352455891786e-03f;
    static constexpr float q0 = 1.19825839466702e-06f, q1 = 1.18534705686654e-04f, q2 = 2.26843463243900e-03f,
                           q3 = 4.89352518554385e-03f;

    float operator() (float x) const noexcept
    {
        const float c = std::clamp (x, -clampLimit, clampLimit);
        const float x2 = c * c;
        float p = x2 * p0 + p1;
        p = x2 * p + p2;
        p = x2 * p + p3;
        p = x2 * p + p4;
        p = x2 * p + p5;
        p = x2 * p + p6;
        p = c * p;
        float q = x2 * q0 + q1;
        q = x2 * q + q2;
        q = x2 * q + q3;
        const float y = p / q;
        return std::abs (x) < smallLimit ? x : y;
    }

    // The same operations on four lanes at once (Lanes4.h), giving the same bits per lane.
    template <typename Lanes>
    static Lanes lanes (Lanes x) noexcept
    {
        const auto k = [] (float value) { return Lanes::broadcast (value); };
        // As std::clamp: a NaN passes through.
        const auto c = Lanes::min (k (clampLimit), Lanes::max (k (-clampLimit), x));
        const auto x2 = c * c;
        auto p = x2 * k (p0) + k (p1);
        p = x2 * p + k (p2);
        p = x2 * p + k (p3);
        p = x2 * p + k (p4);
        p = x2 * p + k (p5);
        p = x2 * p + k (p6);
        p = c * p;
        auto q = x2 * k (q0) + k (q1);
        q = x2 * q + k (q2);
        q = x2 * q + k (q3);
        return Lanes::select (Lanes::lessThan (Lanes::abs (x), k (smallLimit)), x, p / q);
    }

    // lanes() of count vectors at once, cut into four stages: each stage takes one step of every
    // vector before the next step of any, so that the vectors' chains fill each other's waits,
    // and the caller can put other work between the stages. The same bits as lanes().
    template <typename Lanes, size_t count>
    class Staged
    {
    public:
        TAVIK_FORCE_INLINE explicit Staged (const Lanes (&x)[count]) noexcept
        {
            each ([&] (size_t i) -> Lanes& { return c[i] = Lanes::min (k (clampLimit), Lanes::max (k (-clampLimit), x[i])); });
            each ([&] (size_t i) -> Lanes& { return x2[i] = c[i] * c[i]; });
            each ([&] (size_t i) -> Lanes& { return p[i] = x2[i] * k (p0) + k (p1); });
            each ([&] (size_t i) -> Lanes& { return q[i] = x2[i] * k (q0) + k (q1); });
        }
        TAVIK_FORCE_INLINE void second() noexcept
        {
            each ([&] (size_t i) -> Lanes& { return p[i] = x2[i] * p[i] + k (p2); });
            each ([&] (size_t i) -> Lanes& { return q[i] = x2[i] * q[i] + k (q2); });
            each ([&] (size_t i) -> Lanes& { return p[i] = x2[i] * p[i] + k (p3); });
        }
        TAVIK_FORCE_INLINE void third() noexcept
        {
            each ([&] (size_t i) -> Lanes& { return q[i] = x2[i] * q[i] + k (q3); });
            each ([&] (size_t i) -> Lanes& { return p[i] = x2[i] * p[i] + k (p4); });
            each ([&] (size_t i) -> Lanes& { return p[i] = x2[i] * p[i] + k (p5); });
        }
        // x must be the vectors the first stage was given; they become their tanh.
        TAVIK_FORCE_INLINE void last (Lanes (&x)[count]) noexcept
        {
            each ([&] (size_t i) -> Lanes& { return p[i] = x2[i] * p[i] + k (p6); });
            each ([&] (size_t i) -> Lanes& { return p[i] = c[i] * p[i]; });
            for (size_t i = 0; i < count; ++i)
                x[i] = Lanes::select (Lanes::lessThan (Lanes::abs (x[i]), k (smallLimit)), x[i], p[i] / q[i]);
        }

    private:
        Lanes c[count], x2[count], p[count], q[count];

        static Lanes k (float value) noexcept { return Lanes::broadcast (value); }
        // One step of every vector, each result computed where it stands.
        template <typename Step>
        static void each (Step&& step) noexcept
        {
            for (size_t i = 0; i < count; ++i)
                Lanes::computeHere (step (i));
        }
    };
};
