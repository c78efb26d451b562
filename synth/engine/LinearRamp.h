#pragma once

#include <cmath>
#include <cstring>

// A linear ramp that steps exactly as juce::SmoothedValue<double, Linear> does, and whose state
// can also be read and put back: a block reader runs it in a vector lane, then hands it back.
class LinearRamp
{
public:
    LinearRamp() = default;
    explicit LinearRamp (double initial) noexcept : current (initial), target (initial) {}

    // Sets the ramp length in steps and jumps to the target.
    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue (target);
    }

    void reset (double sampleRate, double seconds) noexcept { reset ((int) std::floor (seconds * sampleRate)); }

    void setCurrentAndTargetValue (double value) noexcept
    {
        target = current = value;
        countdown = 0;
    }

    void setTargetValue (double value) noexcept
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
        step = (target - current) / (double) countdown;
    }

    double getNextValue() noexcept
    {
        if (! isSmoothing())
            return target;
        --countdown;
        current = isSmoothing() ? current + step : target;
        return current;
    }

    // Exactly numSteps calls of getNextValue(), stepped in registers rather than through the
    // members, so that each step waits only on the addition before it.
    void advance (int numSteps) noexcept
    {
        double value = current;
        int left = countdown;
        for (; numSteps > 0 && left > 0; --numSteps)
        {
            --left;
            value = left > 0 ? value + step : target;
        }
        current = value;
        countdown = left;
    }

    // Same as n calls of getNextValue(), up to rounding.
    double skip (int numSteps) noexcept
    {
        if (numSteps >= countdown)
        {
            setCurrentAndTargetValue (target);
            return target;
        }
        current += step * (double) numSteps;
        countdown -= numSteps;
        return current;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    double getCurrentValue() const noexcept { return current; }
    double getTargetValue() const noexcept { return target; }
    double getStep() const noexcept { return step; }
    int getCountdown() const noexcept { return countdown; }

    // Whether both ramps hold the very same bits, so that the same calls take them to the same state.
    bool sameStateAs (const LinearRamp& other) const noexcept { return std::memcmp (this, &other, sizeof (LinearRamp)) == 0; }

    // Puts back the state that getNextValue() steps computed elsewhere reached.
    void setRunState (double newCurrent, int newCountdown) noexcept
    {
        current = newCurrent;
        countdown = newCountdown;
    }

private:
    double current = 0.0, target = 0.0, step = 0.0;
    int countdown = 0, stepsToTarget = 0;
};

static_assert (sizeof (LinearRamp) == 3 * sizeof (double) + 2 * sizeof (int), "compared byte for byte: no padding");
