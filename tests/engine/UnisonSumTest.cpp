#include <gtest/gtest.h>

#include "synth/engine/UnisonSum.h"
#include "synth/engine/WaveUtils.h"

#include <cmath>
#include <vector>

namespace
{
// Eight copies of a 32-frame wave at slightly different increments and phases.
std::vector<KvOsc> makeCopies (const SharedWaveTables& wave, double position)
{
    std::vector<KvOsc> copies (8);
    for (size_t k = 0; k < copies.size(); ++k)
    {
        auto& copy = copies[k];
        copy.setTables (wave);
        copy.phaseIncrement = 0.004 + 1e-5 * (double) k;
        copy.selectTable();
        copy.phase = 0.12 * (double) k;
        copy.position.setCurrentAndTargetValue (position);
        copy._oscGainL.setCurrentAndTargetValue (0.2 + 0.1 * (double) k);
        copy._oscGainR.setCurrentAndTargetValue (1.0 - 0.1 * (double) k);
    }
    return copies;
}

SharedWaveTables morphingWave()
{
    std::vector<float> cycles ((size_t) arbitraryWaveFrames * waveTableLength);
    juce::Random random (5);
    for (auto& x : cycles)
        x = random.nextFloat() - 0.5f;
    return makeArbitraryWaveTables (cycles.data(), waveTableLength);
}
} // namespace

// Run after run with the increments changing in between, as the detune changes them at every
// tick, and now and then a change the kept bank cannot follow (a gain, the mip table, a position
// ramp): the sums are the copies read one by one, and release() hands back their exact phases.
TEST (UnisonSum, KeptBankFollowsTheCopiesRunByRun)
{
    const auto wave = morphingWave();
    // At position 0 every copy reads one frame, exactly; between frames it reads their mix.
    for (const double position : { 0.0, 0.5 })
    {
        auto copies = makeCopies (wave, position);
        auto reference = copies;
        UnisonSum sum (waveTableLength);
        constexpr int run = 16;
        std::vector<float> left (run), right (run), wave (run);

        for (int r = 0; r < 12; ++r)
        {
            for (auto* set : { &copies, &reference })
            {
                auto& c = *set;
                for (size_t k = 0; k < c.size(); ++k)
                {
                    c[k].phaseIncrement = 0.004 + 1e-5 * (double) k + 1e-6 * r;
                    if (r == 4)
                        c[k].phaseIncrement = 0.06; // another mip table
                    c[k].selectTable();
                }
                if (r == 6)
                    c[3]._oscGainL.setCurrentAndTargetValue (0.75);
                if (r == 8)
                {
                    c[5].position.reset (20);
                    c[5].position.setTargetValue (0.9);
                }
            }

            sum.render (copies, (int) copies.size(), left.data(), right.data(), wave.data(), run);
            for (int j = 0; j < run; ++j)
            {
                float expectedLeft = 0.0f, expectedRight = 0.0f;
                for (auto& copy : reference)
                {
                    copy.advance();
                    const auto v = copy.GetOutput();
                    expectedLeft += (float) copy._oscGainL.getNextValue() * v;
                    expectedRight += (float) copy._oscGainR.getNextValue() * v;
                }
                const float tolerance = position == 0.0 ? 0.0f : 1e-5f;
                ASSERT_NEAR (left[(size_t) j], expectedLeft, tolerance) << "position " << position << " run " << r << " step " << j;
                ASSERT_NEAR (right[(size_t) j], expectedRight, tolerance) << "position " << position << " run " << r << " step " << j;
            }
        }
        sum.release();
        for (size_t k = 0; k < copies.size(); ++k)
        {
            EXPECT_EQ (copies[k].phase, reference[k].phase) << k;
            EXPECT_EQ (copies[k].position.getCurrentValue(), reference[k].position.getCurrentValue()) << k;
        }
    }
}

// Ticks that retune the kept copies together, in the bank, against the same ticks done copy by
// copy: the same sums to the bit and the same copies after release(), through a ramp that starts,
// rides and lands, a tick onto another mip table, an increment of NaN, a resting stretch, a run of
// no samples and two runs without a tick between. Runs retuned together wait until release() or
// a tick the bank cannot follow, and more of them than wait at once go through in turns; both
// passes of the bank.
TEST (UnisonSum, RetuningTogetherMatchesRetuningEachCopy)
{
    const auto wave = morphingWave();
    for (const bool wide : { true, false })
    {
        auto together = makeCopies (wave, 0.25);
        for (auto& copy : together)
            copy.position.reset (40);
        auto oneByOne = together;
        UnisonSum sumTogether (waveTableLength), sumOneByOne (waveTableLength);
#if TAVIK_WAVE_BANK_WIDE
        sumTogether.useWideLanes (wide);
        sumOneByOne.useWideLanes (wide);
#endif
        constexpr int runs = 80;
        const auto runLength = [] (int r) { return r == 17 ? 0 : (r == 30 ? 5 : 16); };
        std::vector<float> left (runs * 16), right (runs * 16), expectedLeft (runs * 16), expectedRight (runs * 16), scratch (16);

        // Positions move in the first runs and rest after the 60th; ticks skip runs 20 and 21.
        const auto positionAt = [] (int r) { return r < 6 ? 0.25 + 0.05 * r : (r < 14 ? 0.5 : (r < 60 ? 0.125 + 0.01 * (r % 7) : 0.75)); };
        int retunedTogether = 0, at = 0;
        for (int r = 0; r < runs; ++r)
        {
            if (r > 0 && r != 20 && r != 21)
            {
                double increments[8];
                for (int k = 0; k < 8; ++k)
                    increments[k] = r == 9 ? 0.06 : (r == 11 && k == 2 ? std::nan ("") : 0.004 + 1e-5 * k + 1e-6 * r);
                const auto position = positionAt (r);
                if (sumTogether.retuneTogether (increments, 8, position))
                    ++retunedTogether;
                else
                    for (int k = 0; k < 8; ++k)
                    {
                        together[(size_t) k].baseIncrement = together[(size_t) k].phaseIncrement = increments[k];
                        together[(size_t) k].selectTable();
                        together[(size_t) k].position.setTargetValue (position);
                    }
                for (int k = 0; k < 8; ++k)
                {
                    oneByOne[(size_t) k].baseIncrement = oneByOne[(size_t) k].phaseIncrement = increments[k];
                    oneByOne[(size_t) k].selectTable();
                    oneByOne[(size_t) k].position.setTargetValue (position);
                }
            }
            const int n = runLength (r);
            sumTogether.render (together, 8, left.data() + at, right.data() + at, scratch.data(), n);
            sumOneByOne.render (oneByOne, 8, expectedLeft.data() + at, expectedRight.data() + at, scratch.data(), n);
            at += n;
        }
        EXPECT_GT (retunedTogether, 60); // most ticks took the short way

        sumTogether.release();
        sumOneByOne.release();
        for (int j = 0; j < at; ++j)
        {
            ASSERT_EQ (left[(size_t) j], expectedLeft[(size_t) j]) << "wide " << wide << " sample " << j;
            ASSERT_EQ (right[(size_t) j], expectedRight[(size_t) j]) << "wide " << wide << " sample " << j;
        }
        for (size_t k = 0; k < together.size(); ++k)
        {
            EXPECT_EQ (together[k].phase, oneByOne[k].phase) << k;
            EXPECT_EQ (together[k].phaseIncrement, oneByOne[k].phaseIncrement) << k;
            EXPECT_EQ (together[k].baseIncrement, oneByOne[k].baseIncrement) << k;
            EXPECT_EQ (together[k].tableIndex, oneByOne[k].tableIndex) << k;
            EXPECT_TRUE (together[k].position.sameStateAs (oneByOne[k].position)) << k;
        }
    }
}
