/*
 * Measures the filter from outside, by the peak of a sine passed through it, and from inside, by
 * comparing its coefficient g with a formula. The gain tests cover the three responses and the
 * resonance. The others follow a cutoff change from setCutOff, through the ramp that
 * computeFreqMod steps, to the coefficients, and check the limits on cutoff, modulation and mode.
 */
#include <gtest/gtest.h>

#include "synth/engine/KvFilter.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double filterRate = 48000.0;

// Steady-state peak of a sine at the given frequency after the filter.
float gainAt (KvFilter& filter, double hz)
{
    // One second of signal in a single block, far longer than the 512 samples given to prepare.
    juce::AudioBuffer<float> buffer (1, (int) filterRate);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / filterRate));
    filter.process (juce::dsp::AudioBlock<float> (buffer));
    // Only the second half is measured, so the filter's start-up transient has died away and does
    // not count towards the peak.
    return buffer.getMagnitude (0, buffer.getNumSamples() / 2, buffer.getNumSamples() / 2);
}

float expectedG (double hz, double sr)
{
    // Worked in float, not double, so that it can be compared with the filter's own float
    // coefficient by EXPECT_FLOAT_EQ.
    return std::tan (juce::MathConstants<float>::pi * (float) hz / (float) sr);
}
} // namespace

TEST (KvFilter, GainAtTheCutoffEqualsQForEveryType)
{
    for (int type : { lowPass, bandPass, highPass })
        for (double q : { KvFilter::defaultResonance, 3.0, 10.7071 })
        {
            KvFilter filter;
            filter.prepare ({ filterRate, 512, 1 });
            filter.setResonance (q);
            filter.setCutOff (2000.0);
            // setCutOff only starts a ramp and leaves the coefficients at its start. Without the
            // snap the peak at 2000 Hz would be measured on a filter still tuned to 1000 Hz.
            filter.snapToCutoff();
            filter.setMode (type);
            EXPECT_NEAR (gainAt (filter, 2000.0), q, q * 0.01) << "type " << type << " Q " << q;
        }
}

TEST (KvFilter, ResponsesSeparateBelowAndAboveTheCutoff)
{
    struct Case { int type; double hz; bool passes; };
    const Case cases[] = { { lowPass, 100, true }, { lowPass, 15000, false }, { highPass, 100, false },
                           { highPass, 15000, true }, { bandPass, 100, false }, { bandPass, 15000, false } };
    for (const auto& c : cases)
    {
        KvFilter filter;
        filter.prepare ({ filterRate, 512, 1 });
        // No cutoff is set, so the filter stays at its starting 1000 Hz, and the test tones lie
        // well below and well above it.
        filter.setMode (c.type);
        const auto g = gainAt (filter, c.hz);
        if (c.passes)
            EXPECT_NEAR (g, 1.0f, 0.02f) << c.type << " at " << c.hz;
        else
            EXPECT_LT (g, 0.1f) << c.type << " at " << c.hz;
    }
}

TEST (KvFilter, SetCutOffClampsToTheAudibleRange)
{
    KvFilter filter;
    filter.prepare ({ filterRate, 512, 2 });
    filter.setCutOff (30000.0);
    // The upper limit depends on the sample rate: 48000 / 2 - 1 = 23999 Hz. The ramp's target is
    // read because the current value has not moved there yet.
    EXPECT_DOUBLE_EQ (filter.cutoff.getTargetValue(), filterRate / 2 - 1);
    filter.setCutOff (-5.0);
    EXPECT_DOUBLE_EQ (filter.cutoff.getTargetValue(), 0.0);
}

TEST (KvFilter, SetCutOffTakesCoefficientsFromTheRampStart)
{
    KvFilter filter;
    filter.prepare ({ filterRate, 512, 2 }); // ramps of 15 ticks
    filter.setCutOff (4000.0);
    EXPECT_FLOAT_EQ (filter.parameters().g, expectedG (1000.0, filterRate));
    filter.snapToCutoff();
    EXPECT_FLOAT_EQ (filter.parameters().g, expectedG (4000.0, filterRate));
}

TEST (KvFilter, AHeldNoteFollowsTheCutoffKnobWithoutModulation)
{
    KvFilter filter;
    filter.prepare ({ filterRate, 512, 2 }); // ramps of 15 ticks
    filter.setCutOff (4000.0);
    // Each call moves the ramp one tick and refreshes the coefficients, even though no modulation
    // has arrived. After 15 calls the cutoff has gone from 1000 to 4000 Hz.
    for (int tick = 0; tick < 15; ++tick)
        filter.computeFreqMod();
    EXPECT_FLOAT_EQ (filter.parameters().g, expectedG (4000.0, filterRate));

    // Once the ramp has landed, the coefficients stay where it put them.
    filter.computeFreqMod();
    EXPECT_FLOAT_EQ (filter.parameters().g, expectedG (4000.0, filterRate));
}

TEST (KvFilter, ModulationScalesByDecadesWithinLimits)
{
    struct Case { double modulation, expectedHz; };
    // The cutoff is 1000 Hz times ten to the power of the modulation: 1 gives 10000 and -1 gives
    // 100. With 3 and -3 the results would be 1000000 and 1 Hz, so the limits 20000 and 40 apply.
    const Case cases[] = { { 1.0, 10000.0 }, { -1.0, 100.0 }, { 3.0, 20000.0 }, { -3.0, 40.0 } };
    for (const auto& c : cases)
    {
        KvFilter filter; // unprepared: ramps of 0 steps, so the modulated cutoff lands at once
        // Half the modulation at a depth of 2 adds up to the full amount, so the depth must be
        // applied for the expected cutoff to come out.
        filter.cutoffTarget.receiveFromSource (c.modulation / 2, ProcessType::controlRate, 2.0);
        filter.computeFreqMod();
        EXPECT_DOUBLE_EQ (filter.modulatedCutoff.getCurrentValue(), c.expectedHz) << c.modulation;
        EXPECT_FLOAT_EQ (filter.parameters().g, expectedG (c.expectedHz, 44100.0)) << c.modulation;
        // computeFreqMod uses up the sum it was sent, so modulation does not pile up from one tick
        // to the next.
        EXPECT_EQ (filter.cutoffModulation, 0.0);

        filter.computeFreqMod(); // no modulation: coefficients stay, modulated cutoff heads back
        EXPECT_FLOAT_EQ (filter.parameters().g, expectedG (c.expectedHz, 44100.0));
        EXPECT_DOUBLE_EQ (filter.modulatedCutoff.getTargetValue(), 1000.0);
    }
}

TEST (KvFilter, ModesOutsideTheThreeKeepThePresentMode)
{
    KvFilter filter;
    filter.setMode (highPass);
    filter.setMode (3);
    filter.setMode (-1);
    EXPECT_EQ (filter.getMode(), (int) highPass);
}
