/*
 * Checks the delay line against results worked out by hand: echo positions and levels, the dry and
 * wet extremes, odd delay times, and switching off and on. Most tests build a line with makeLine
 * and feed it sample by sample, often a single impulse whose echoes can be read by index. The last
 * test runs two equal lines through the same script, one by samples and one in blocks, and expects
 * equal output.
 */
#include <gtest/gtest.h>

#include "synth/engine/KvDelayLine.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

std::unique_ptr<KvDelayLine> makeLine (float timeMs, float feedback, float mix)
{
    auto line = std::make_unique<KvDelayLine>();
    line->setParameters ({ timeMs, feedback, mix, true });
    // Parameters are set before prepare, and the tests count on them holding in full from the
    // first sample: with mix 0.5 an impulse must give 0.5 at once, with no ramp up to it.
    line->prepare (rate);
    return line;
}

std::vector<float> impulseResponse (KvDelayLine& line, int length)
{
    std::vector<float> out ((size_t) length);
    for (int i = 0; i < length; ++i)
        out[(size_t) i] = line.processSample (i == 0 ? 1.0f : 0.0f);
    return out;
}
} // namespace

TEST (KvDelayLine, ImpulseRepeatsEvery200msHalvingWithFeedbackHalf)
{
    auto line = makeLine (200.0f, 0.5f, 0.5f);
    const int d = 9600; // 200 ms at 48 kHz
    const auto out = impulseResponse (*line, 3 * d + 10);

    for (int i = 0; i < (int) out.size(); ++i)
    {
        // Samples between the echoes must be silent. At the echoes the wet share 0.5 is multiplied
        // by the feedback once per further trip: 0.5, 0.5 * 0.5 = 0.25, then 0.125.
        float expected = 0.0f;
        if (i == 0) expected = 0.5f;          // dry share
        else if (i == d) expected = 0.5f;     // first echo, wet share x 1
        else if (i == 2 * d) expected = 0.25f; // fed back once
        else if (i == 3 * d) expected = 0.125f;
        ASSERT_NEAR (out[(size_t) i], expected, 1e-5f) << "sample " << i;
    }
}

TEST (KvDelayLine, MixZeroIsDryAndMixOneIsDelayedAlone)
{
    auto dry = makeLine (10.0f, 0.9f, 0.0f);
    auto wet = makeLine (10.0f, 0.9f, 1.0f);
    juce::Random random (7);
    std::vector<float> input (4000);
    for (auto& x : input)
        x = random.nextFloat() * 2.0f - 1.0f;

    // A plain reference model of the wet path. The first 480 outputs (10 ms at 48 kHz) stay 0
    // because nothing has come through the line yet.
    std::vector<float> delayed (input.size(), 0.0f); // y[n] = x[n-d] + 0.9 y[n-d]
    const int d = 480;
    for (size_t i = (size_t) d; i < input.size(); ++i)
        delayed[i] = input[i - (size_t) d] + 0.9f * delayed[i - (size_t) d];

    for (size_t i = 0; i < input.size(); ++i)
    {
        ASSERT_FLOAT_EQ (dry->processSample (input[i]), input[i]) << i;
        ASSERT_NEAR (wet->processSample (input[i]), delayed[i], 1e-4f) << i;
    }
}

TEST (KvDelayLine, ZeroAndOverlongTimesReadTheWholeRing)
{
    for (float timeMs : { 0.0f, 5000.0f })
    {
        auto line = makeLine (timeMs, 0.0f, 1.0f);
        // Two samples more than the ring holds, so the echo at index bufferSize is seen along with
        // one silent sample after it. 5000 ms would be 240000 samples at 48 kHz, yet it must give
        // the same echo position as a time of 0.
        const auto out = impulseResponse (*line, KvDelayLine::bufferSize + 2);
        for (int i = 0; i < (int) out.size(); ++i)
            ASSERT_NEAR (out[(size_t) i], i == KvDelayLine::bufferSize ? 1.0f : 0.0f, 1e-6f)
                << "time " << timeMs << " sample " << i;
    }
}

TEST (KvDelayLine, NonFiniteTimeKeepsThePreviousTime)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        auto line = makeLine (200.0f, 0.0f, 1.0f);
        // The line already runs at 200 ms, so a rejected time must leave both the stored value and
        // the echo at 9600 samples as they were.
        line->setParameters ({ bad, 0.0f, 1.0f, true });
        EXPECT_FLOAT_EQ (line->delayTime, 200.0f);
        const auto out = impulseResponse (*line, 9601);
        EXPECT_NEAR (out[9600], 1.0f, 1e-5f);
        for (float y : out)
            ASSERT_TRUE (std::isfinite (y));
    }
}

TEST (KvDelayLine, SwitchedOffFadesToDryClearsAndRestartsSilent)
{
    auto line = makeLine (100.0f, 0.9f, 0.5f);
    // The delay is 4800 samples, so over 20000 samples the burst of 100 ones comes round four
    // times at feedback 0.9 and is still loud when the line is switched off.
    for (int i = 0; i < 20000; ++i) // fill the ring with a ringing tail
        line->processSample (i < 100 ? 1.0f : 0.0f);

    line->setOn (false);
    // The fade takes 0.3 s, 14400 samples here. One more sample is run before the line is expected
    // to have stopped.
    const int fade = (int) std::floor (0.3 * rate);
    for (int i = 0; i < fade + 1; ++i)
        line->processSample (0.0f);
    EXPECT_FALSE (line->running);

    // A stopped line passes its input at full level: 0.3 comes out as 0.3, not as the 0.15 that a
    // dry share of 0.5 would give.
    for (float x : { 0.3f, -0.7f, 0.1f })
        EXPECT_FLOAT_EQ (line->processSample (x), x);

    line->setOn (true);
    EXPECT_TRUE (line->running);
    // 30000 samples cover more than six delays of 4800, so anything left at any place in the ring
    // would show up in the output.
    for (int i = 0; i < 30000; ++i) // no old tail comes back after switching on
        ASSERT_EQ (line->processSample (0.0f), 0.0f) << i;
}

// Blocks give what sample after sample gives, to the bit: at rest, while the time, the mix or the
// switch ramps, while it fades out and clears, and with a zero, an overlong and a non-finite time.
TEST (KvDelayLine, BlocksMatchSampleBySample)
{
    auto bySample = makeLine (3.0f, 0.6f, 0.4f), inBlocks = makeLine (3.0f, 0.6f, 0.4f);
    struct Step
    {
        int length;
        KvDelayLine::Parameters parameters;
        int on; // -1 leaves the switch alone
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Step steps[] = {
        { 3000, { 3.0f, 0.6f, 0.4f, true }, -1 },
        { 0, { 3.0f, 0.6f, 0.4f, true }, -1 },
        { 1, { 3.0f, 0.6f, 0.4f, true }, -1 },
        { 7000, { 1.5f, 0.3f, 0.9f, true }, -1 },   // time and mix ramp
        { 512, { 1.5f, 0.3f, 0.9f, true }, -1 },
        { 20000, { 1.5f, 0.3f, 0.9f, true }, 0 },   // fades out and clears
        { 512, { 1.5f, 0.3f, 0.9f, true }, -1 },
        { 20000, { 0.0f, 0.3f, 0.9f, true }, 1 },   // back on, at zero time
        { 512, { 0.0f, 0.3f, 0.9f, true }, -1 },
        { 9000, { 1.0e7f, 0.2f, 0.5f, true }, -1 }, // longer than the ring
        { 512, { inf, 0.2f, 0.5f, true }, -1 },     // keeps the previous time
        { 512, { 2.0f, 0.9f, 1.0f, true }, -1 },
        { 10000, { 2.0f, 0.9f, 1.0f, true }, -1 },
    };
    // Counts samples over all steps, so the sine runs on without a jump where one step ends and
    // the next begins.
    int t = 0;
    for (const auto& step : steps)
    {
        for (auto* line : { bySample.get(), inBlocks.get() })
        {
            line->setParameters (step.parameters);
            if (step.on >= 0)
                line->setOn (step.on == 1);
        }
        // A length of 0 makes both vectors empty; processBlock must then leave the line's state
        // alone, or the later steps would differ.
        std::vector<float> expected ((size_t) step.length), got ((size_t) step.length);
        for (int i = 0; i < step.length; ++i)
            expected[(size_t) i] = got[(size_t) i] = std::sin (0.01f * (float) (t + i)) * (i % 97 == 0 ? 4.0f : 0.5f);
        for (auto& x : expected)
            x = bySample->processSample (x);
        inBlocks->processBlock (got.data(), step.length);
        t += step.length;
        ASSERT_EQ (got, expected) << "step " << &step - steps;
        EXPECT_EQ (inBlocks->running, bySample->running) << "step " << &step - steps;
    }
}
