#pragma once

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

    bool isSmoothing() const noexcept { return countdown > 0; }
    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }

private:
    float current = 0.0f, target = 0.0f, step = 0.0f, reciprocal = 0.0f;
    int countdown = 0, stepsToTarget = 0;
};
