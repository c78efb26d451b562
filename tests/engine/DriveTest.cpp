/*
 * Checks the drive stage against gains and samples worked out by hand, and the gain ramp class on
 * its own. The order of calls matters throughout: a drive amount set before prepare is in force at
 * once, while one set afterwards is reached by a ramp that reset cuts short. Processing replaces
 * the buffer's contents, so tests that run several blocks refill or clear it in between.
 */
#include <gtest/gtest.h>

#include "synth/engine/Drive.h"

#include <cmath>

namespace
{
juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };
}

TEST (Drive, GainsForDriveAmounts)
{
    struct Case { float amount, preDb, pre, post; };
    // The pre-gain is 42 dB times the amount. The post-gain takes back half of that at full drive
    // (-21 dB) but three quarters at half drive (-15.75 of 21 dB). Linear values are 10^(dB / 20),
    // so 42 dB gives 10^2.1, about 126.
    const Case cases[] = {
        { 0.0f, 0.0f, 1.0f, 1.0f },
        { 1.0f, 42.0f, std::pow (10.0f, 2.1f), std::pow (10.0f, -1.05f) },
        { 0.5f, 21.0f, std::pow (10.0f, 1.05f), std::pow (10.0f, -0.05f * 15.75f) },
    };
    for (const auto& c : cases)
    {
        Drive<float> drive;
        drive.setDrive (c.amount);
        EXPECT_FLOAT_EQ (drive.pre_gain_dB, c.preDb);
        // The tolerance scales with the expected value, since the gains range from about 0.09 to
        // 126.
        EXPECT_NEAR (drive.preGain().getGainLinear(), c.pre, c.pre * 1e-5f) << c.amount;
        EXPECT_NEAR (drive.postGain().getGainLinear(), c.post, c.post * 1e-5f) << c.amount;
    }
}

TEST (Drive, SaturatesThroughTanhAndCompensates)
{
    Drive<float> drive;
    drive.setDrive (1.0f);
    drive.prepare (spec); // ramps jump to the targets

    juce::AudioBuffer<float> buffer (2, 512);
    juce::dsp::AudioBlock<float> block (buffer);
    for (int n = 0; n < 4; ++n) // DC passes the low-pass unchanged once settled
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), ch == 0 ? 0.01f : -0.5f, 512);
        drive.process (block);
    }
    const auto post = std::pow (10.0f, -1.05f);
    // The left input reaches tanh at about 1.26, on the bend of the curve, and comes out near
    // 0.076. The right one reaches it at about -63, where tanh is -1, so just the post-gain
    // remains.
    EXPECT_NEAR (buffer.getSample (0, 511), std::tanh (0.01f * std::pow (10.0f, 2.1f)) * post, 1e-4f);
    EXPECT_NEAR (buffer.getSample (1, 511), -post, 1e-4f);
}

TEST (Drive, ResetClearsFilterStateAndSnapsRamps)
{
    Drive<float> drive;
    drive.prepare (spec);
    drive.setDrive (1.0f); // ramps now run over 480 samples
    EXPECT_TRUE (drive.preGain().isSmoothing());

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    juce::dsp::AudioBlock<float> block (buffer);
    drive.process (block);

    drive.reset();
    EXPECT_FALSE (drive.preGain().isSmoothing());
    EXPECT_EQ (drive.preGain().getCurrentGain(), drive.preGain().getGainLinear());
    buffer.clear();
    drive.process (block); // no ringing from the impulse before the reset
    // Covers both channels and asks for exact zero, so even a tiny remainder of filter state
    // fails.
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

TEST (Drive, UnpreparedDriveLeavesTheBlockAlone)
{
    Drive<float> drive;
    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    buffer.setSample (1, 3, 0.25f);
    juce::dsp::AudioBlock<float> block (buffer);
    drive.process (block);
    EXPECT_EQ (buffer.getSample (1, 3), 0.25f);
}

TEST (KvGain, RampsPerSampleAndBypassOnlyAdvances)
{
    KvGain<float> gain;
    gain.setRampDurationSeconds (100.0 / 48000.0);
    gain.prepare (spec);
    // Set after prepare, so that the gain ramps and does not jump.
    gain.setGainLinear (0.0f); // 1 -> 0 over 100 samples

    juce::AudioBuffer<float> buffer (2, 50);
    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> bypassed (block);
    bypassed.isBypassed = true;
    buffer.clear();
    // Bypassed, the 50 samples still use up half of the ramp, which leaves the gain at 0.5.
    gain.process (bypassed);
    EXPECT_NEAR (gain.getCurrentGain(), 0.5f, 1e-6f);

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 50);
    gain.process (juce::dsp::ProcessContextReplacing<float> (block));
    for (int i = 0; i < 50; ++i)
    {
        // The ramp steps before it is applied: sample 0 gets 0.49 and sample 49 reaches 0.
        const float expected = 0.5f - 0.01f * (float) (i + 1);
        ASSERT_NEAR (buffer.getSample (0, i), expected, 1e-5f);
        // Equal channels show that the ramp advances once per sample, not once per channel.
        ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
    }
}
