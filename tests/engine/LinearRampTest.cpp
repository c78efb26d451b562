/*
 * Runs the ramp beside a reference and compares the values without tolerance, so both must do the
 * same floating-point steps and not merely come close. The first test sends one random sequence of
 * calls to both objects and compares value, target and smoothing state after each. The second
 * steps a ramp by hand from its exposed step and countdown, puts the result back and checks that
 * it continues.
 */
#include <gtest/gtest.h>

#include "synth/engine/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The ramp must step exactly as the framework's linear smoothed value, through retargets
// mid-ramp, length changes, skips and runs of steps.
TEST (LinearRamp, StepsExactlyAsTheFrameworkSmoothedValue)
{
    LinearRamp ramp (0.25);
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> reference (0.25);
    // The fixed seed repeats the same sequence on each run, so the index printed with a failure
    // can be reached again.
    juce::Random random (3);
    for (int i = 0; i < 20000; ++i)
    {
        // Six of the 40 numbers change or skip the ramp and the other 34 take a single step, so
        // ramps usually get some way before the next change.
        switch (random.nextInt (40))
        {
            case 0: { const int steps = random.nextInt (200); ramp.reset (steps); reference.reset (steps); break; }
            case 1: case 2: { const double t = random.nextDouble() * 2.0 - 0.5; ramp.setTargetValue (t); reference.setTargetValue (t); break; }
            case 3: { const double t = random.nextDouble(); ramp.setCurrentAndTargetValue (t); reference.setCurrentAndTargetValue (t); break; }
            case 4: { const int n = random.nextInt (50); ASSERT_EQ (ramp.skip (n), reference.skip (n)) << i; break; }
            case 5: { const int n = random.nextInt (50); ramp.advance (n); for (int k = 0; k < n; ++k) reference.getNextValue(); break; }
            default: ASSERT_EQ (ramp.getNextValue(), reference.getNextValue()) << i; break;
        }
        ASSERT_EQ (ramp.getCurrentValue(), reference.getCurrentValue()) << i;
        ASSERT_EQ (ramp.getTargetValue(), reference.getTargetValue()) << i;
        ASSERT_EQ (ramp.isSmoothing(), reference.isSmoothing()) << i;
    }
}

// A run stepped elsewhere and put back continues as if stepped here.
TEST (LinearRamp, RunStatePutBackContinuesTheRamp)
{
    LinearRamp a (0.0);
    a.reset (10);
    a.setTargetValue (1.0);
    LinearRamp b = a;

    double current = b.getCurrentValue();
    int countdown = b.getCountdown();
    for (int i = 0; i < 4; ++i)
    {
        --countdown;
        // The last step takes the target itself instead of adding once more, which removes the
        // rounding gathered on the way.
        current = countdown > 0 ? current + b.getStep() : b.getTargetValue();
        EXPECT_EQ (current, a.getNextValue());
    }
    b.setRunState (current, countdown);
    // Four steps are done and eight follow, 12 in all for a ramp of 10, so the end and the steady
    // value after it are covered too.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (b.getNextValue(), a.getNextValue());
    EXPECT_FALSE (b.isSmoothing());
}
