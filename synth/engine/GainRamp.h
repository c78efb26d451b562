#pragma once

#include "synth/engine/Lanes4.h"

// A linear single-precision ramp for a gain that is retargeted at every sample: it steps as
// juce::SmoothedValue<float, Linear> does, but a retarget multiplies by the stored reciprocal
// of the length instead of dividing by it. A retarget restarts the full length, so the
// reciprocal is the same each time. Results differ from the framework's by float rounding.
class GainRamp
{
public:
    GainRamp() = default;
    explicit GainRamp (float initial) noexcept : current (initial), target (initial) {}

    // Sets the ramp length in steps and jumps to the target.
    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        reciprocal = numSteps > 0 ? 1.0f / (float) numSteps : 0.0f;
        setCurrentAndTargetValue (target);
    }

    void setCurrentAndTargetValue (float value) noexcept
    {
        target = current = value;
        countdown = 0;
    }

    void setTargetValue (float value) noexcept
    {
        if (value == target)
            return;
        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (value);
            return;
        }
        target = value;
        countdown = stepsToTarget;
        step = (target - current) * reciprocal;
    }

    float getNextValue() noexcept
    {
        if (countdown <= 0)
            return target;
        --countdown;
        current = countdown > 0 ? current + step : target;
        return current;
    }

    // What setTargetValue (targets[j]) then getNextValue() give, for each of n steps, written to
    // out[j] (which may be targets). Four steps whose targets each differ from the one before
    // retarget at every step, and go at once in the closed form of the recursion
    // c' = c + (t - c) r = (1 - r) c + r t: a short chain from four steps to the next in place of
    // four long ones. It differs from stepping one by one only by float rounding.
    void followEach (const float* targets, float* out, int n) noexcept
    {
        followEachOf ([targets] (int j) { return targets[j]; }, out, n);
    }

    // followEach of targets[j] + offsets.getNextValue(): each sample's offset is the offset ramp's
    // next value, in order. In one loop, the offset ramp's chain of steps and this ramp's chain
    // wait on their own steps only, and fill each other's waits.
    void followEachPlus (const float* targets, GainRamp& offsets, float* out, int n) noexcept
    {
        auto ramp = offsets; // a local copy, kept in registers
        followEachOf ([targets, &ramp] (int j) { return targets[j] + ramp.getNextValue(); }, out, n);
        offsets = ramp;
    }

    // followEach of the targets targetAt (j) gives: it is asked for each j once, in order, before
    // out[j] is written.
    template <typename TargetAt>
    void followEachOf (TargetAt&& targetAt, float* out, int n) noexcept
    {
        int j = 0;
        if (stepsToTarget >= 2) // a retarget leaves the ramp moving for the next step
        {
            const float r = reciprocal, q = 1.0f - r, q2 = q * q, q3 = q2 * q, q4 = q3 * q;
            // c after steps 1 .. 4 (lanes 0 .. 3): powers of q times c, plus the columns times
            // each step's target.
            const auto powers = Lanes4::set (q, q2, q3, q4);
            const auto column0 = Lanes4::set (r, q * r, q2 * r, q3 * r);
            const auto column1 = Lanes4::set (0.0f, r, q * r, q2 * r);
            const auto column2 = Lanes4::set (0.0f, 0.0f, r, q * r);
            const auto column3 = Lanes4::set (0.0f, 0.0f, 0.0f, r);
            auto c = Lanes4::broadcast (current);
            for (; j + 4 <= n; j += 4)
            {
                const float t[] = { targetAt (j), targetAt (j + 1), targetAt (j + 2), targetAt (j + 3) };
                const float t0 = t[0], t1 = t[1], t2 = t[2], t3 = t[3];
                if (t0 == target || t1 == t0 || t2 == t1 || t3 == t2)
                {
                    // A step that keeps its target goes on with the old step: one by one.
                    for (int k = 0; k < 4; ++k)
                    {
                        setTargetValue (t[k]);
                        out[j + k] = getNextValue();
                    }
                    c = Lanes4::broadcast (current);
                    continue;
                }
                const auto fromTargets = Lanes4::broadcast (t0) * column0 + Lanes4::broadcast (t1) * column1
                                         + Lanes4::broadcast (t2) * column2 + Lanes4::broadcast (t3) * column3;
                c = powers * c + fromTargets;
                c.store (out + j);
                // The ramp as four retargets leave it: on its way to the last target.
                const float previous = out[j + 2];
                current = out[j + 3];
                target = t3;
                step = (t3 - previous) * reciprocal;
                countdown = stepsToTarget - 1;
                c = Lanes4::lastLaneInEvery (c);
            }
        }
        for (; j < n; ++j)
        {
            setTargetValue (targetAt (j));
            out[j] = getNextValue();
        }
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }

private:
    float current = 0.0f, target = 0.0f, step = 0.0f, reciprocal = 0.0f;
    int countdown = 0, stepsToTarget = 0;
};
