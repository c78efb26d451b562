#include <gtest/gtest.h>

#include "engine/NoiseWave.h"
#include "synth/engine/FastTanh.h"
#include "synth/engine/WaveBank.h"
#include "synth/engine/WaveRun.h"
#include "synth/engine/WaveUtils.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The bank's passes this processor runs: four lanes at a time, and eight where it has AVX2.
std::vector<bool> bankPasses()
{
    std::vector<bool> wide { false };
#if TAVIK_WAVE_BANK_WIDE
    if (wavebankwide::available())
        wide.push_back (true);
#endif
    return wide;
}

void choosePass (WaveBank& bank, bool wide)
{
#if TAVIK_WAVE_BANK_WIDE
    bank.useWideLanes = wide;
#else
    (void) bank;
    (void) wide;
#endif
}
// Skipping leaves phases and ramps where stepping sample by sample does, up to rounding.
void expectSkippedTo (const WaveTableOsc& skipped, const WaveTableOsc& stepped)
{
    EXPECT_NEAR (skipped.phase, stepped.phase, 1e-12);
    EXPECT_GE (skipped.phase, 0.0);
    EXPECT_LT (skipped.phase, WaveTableOsc::phaseWrap);
    EXPECT_NEAR (skipped.position.getCurrentValue(), stepped.position.getCurrentValue(), 1e-12);
    EXPECT_EQ (skipped.position.isSmoothing(), stepped.position.isSmoothing());
    EXPECT_EQ (skipped.resetPhase, stepped.resetPhase);
}
} // namespace

// The block reader must give exactly what advance() + GetOutput() give, steady or not; skipping
// must leave the oscillator where stepping does.
TEST (WaveRun, MatchesPerSampleReadsForEveryKindOfState)
{
    const auto wave = noiseWave (99);

    struct Case { SharedWaveTables tables; double increment, position; bool ramp, reset; double phase = 0.9; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { classicWaveTables(), 0.01, 0.33, false, false }, { wave, 0.0123, 0.5, false, true },
        { wave, 0.3, 1.0, false, false },                  { wave, 0.0009, 0.77, true, false },
        { wave, 1.7, 0.2, false, false },                  { wave, -0.02, 0.1, false, false },
        { wave, nan, 0.0, false, false },                  { nullptr, 0.01, 0.0, false, false },
        { wave, 0.01, 0.4, true, false, 2.5 },             { wave, 0.01, 0.4, false, false, nan },
    };
    // Skipped all together too: the steady ones side by side, more than fit, the rest one by one.
    std::vector<WaveTableOsc> together, starts, expectedEnds;
    for (const auto& c : cases)
    {
        WaveTableOsc a;
        if (c.tables != nullptr)
            a.setTables (c.tables);
        a.phaseIncrement = c.increment;
        a.selectTable();
        a.phase = c.phase;
        a.resetPhase = c.reset;
        a.position.reset (c.ramp ? 100 : 0);
        a.position.setCurrentAndTargetValue (0.1);
        a.position.setTargetValue (c.position);
        WaveTableOsc b = a;
        WaveTableOsc skipped = a;
        together.push_back (a);
        starts.push_back (a);

        std::vector<float> block (300);
        renderWaveRun (a, block.data(), 150);
        renderWaveRun (a, block.data() + 150, 150);
        skipWaveRun (skipped, 100);
        skipWaveRun (skipped, 200);
        for (size_t i = 0; i < block.size(); ++i)
        {
            b.advance();
            const float expected = b.GetOutput();
            ASSERT_EQ (block[i], expected) << "increment " << c.increment << " sample " << i;
        }
        EXPECT_EQ (a.phase, b.phase);
        expectSkippedTo (skipped, b);
        expectedEnds.push_back (b);
    }

    std::vector<WaveTableOsc*> all;
    for (auto& osc : together)
        all.push_back (&osc);
    skipWaveRuns (all.data(), (int) all.size(), 100);
    skipWaveRuns (all.data(), (int) all.size(), 200);
    for (size_t k = 0; k < together.size(); ++k)
    {
        SCOPED_TRACE ("case " + std::to_string (k));
        expectSkippedTo (together[k], expectedEnds[k]);
    }

    // Stepped without reading, they end where reading leaves them, to the bit: more than one
    // batch of steady phases side by side, the others one by one.
    std::vector<WaveTableOsc> stepped;
    for (int round = 0; round < 9; ++round)
        stepped.insert (stepped.end(), starts.begin(), starts.end());
    std::vector<WaveTableOsc*> steppedPointers;
    for (auto& osc : stepped)
        steppedPointers.push_back (&osc);
    stepWaveRuns (steppedPointers.data(), (int) steppedPointers.size(), 150);
    stepWaveRuns (steppedPointers.data(), (int) steppedPointers.size(), 150);
    for (size_t k = 0; k < stepped.size(); ++k)
    {
        SCOPED_TRACE ("stepped case " + std::to_string (k % starts.size()));
        const auto& expected = expectedEnds[k % starts.size()];
        EXPECT_EQ (stepped[k].phase, expected.phase);
        EXPECT_EQ (stepped[k].position.getCurrentValue(), expected.position.getCurrentValue());
        EXPECT_EQ (stepped[k].position.isSmoothing(), expected.position.isSmoothing());
        EXPECT_EQ (stepped[k].resetPhase, expected.resetPhase);
    }
}

TEST (FastTanh, StaysWithinAFewUlpsOfTanh)
{
    FastTanh shape;
    float worst = 0.0f;
    for (float x = -12.0f; x <= 12.0f; x += 0.00037f)
        worst = std::max (worst, std::abs (shape (x) - std::tanh (x)));
    EXPECT_LT (worst, 2e-6f);
    EXPECT_EQ (shape (1e-5f), 1e-5f);
    EXPECT_EQ (shape (1000.0f), 1.0f);
    EXPECT_EQ (shape (-std::numeric_limits<float>::infinity()), -1.0f);
}

// Any count of oscillators on their own waves, frames and mip tables, with table positions at
// rest or ramping (a ramp may end inside a run, or head for NaN), over runs of any length: the
// bank's sums are the oscillators' own samples added in order, and each ends where it would.
// Copies of one oscillator share a wave and rest or ride one ramp together. Both passes.
TEST (WaveRun, BankSumsEqualOscillatorsReadOneByOne)
{
    const auto wave = noiseWave (7);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // The same wave without its interleaved frame pairs: copies riding one ramp read both
    // frames' tables instead.
    auto plain = std::make_shared<WaveTableSet> (*wave);
    plain->generation = WaveTableSet::nextGeneration();
    ASSERT_FALSE (plain->hasFramePairs());

    struct Case { int count; bool ramps; bool copies; double copiesTarget = 0.9; bool interleaved = true; };
    for (const bool wide : bankPasses())
    for (const auto c : { Case { 1, false, false }, Case { 3, false, false }, Case { 4, true, false },
                          Case { 5, false, false }, Case { 8, false, false }, Case { 2, true, false },
                          Case { 8, true, false }, Case { 6, true, true }, Case { 8, false, true },
                          Case { 7, true, true, nan }, Case { 8, true, true, -0.3 }, Case { 8, true, true, 0.9, false } })
    {
        SCOPED_TRACE (wide ? "eight lanes" : "four lanes");
        std::vector<WaveTableOsc> oscillators ((size_t) c.count);
        std::vector<float> gainsL, gainsR;
        for (int k = 0; k < c.count; ++k)
        {
            auto& osc = oscillators[(size_t) k];
            if (c.copies)
            {
                osc.setTables (c.interleaved ? wave : SharedWaveTables (plain));
                osc.phaseIncrement = 0.003 + 1e-5 * k;
                osc.position.reset (c.ramps ? 23 : 0);
                osc.position.setCurrentAndTargetValue (0.2);
                osc.position.setTargetValue (c.copiesTarget);
            }
            else
            {
                osc.setTables (k % 2 == 0 ? wave : classicWaveTables());
                osc.phaseIncrement = 0.003 + 0.071 * k;
                osc.position.reset (c.ramps ? 5 + 9 * k : 0);
                osc.position.setCurrentAndTargetValue (0.13 * k);
                if (c.ramps && k % 3 != 2)
                    osc.position.setTargetValue (k == 3 ? nan : 1.2 - 0.3 * k);
            }
            osc.selectTable();
            osc.phase = 0.1 * k;
            gainsL.push_back (0.2f * (float) k - 0.3f);
            gainsR.push_back (1.0f - 0.1f * (float) k);
        }
        auto reference = oscillators;

        for (const int run : { 1, 4, 7, 16, 3, 64, 9 })
        {
            WaveBank bank;
            choosePass (bank, wide);
            std::vector<WaveTableOsc*> bankOrder;
            for (int k = 0; k < c.count; ++k)
            {
                ASSERT_TRUE (bank.add (oscillators[(size_t) k], gainsL[(size_t) k], gainsR[(size_t) k]));
                bankOrder.push_back (&oscillators[(size_t) k]);
            }
            std::vector<float> left ((size_t) run, 0.25f), right ((size_t) run, -0.5f);
            bank.addRun (left.data(), right.data(), run);
            bank.finish (bankOrder);
            for (int j = 0; j < run; ++j)
            {
                float expectedLeft = 0.0f, expectedRight = 0.0f;
                for (int k = 0; k < c.count; ++k)
                {
                    auto& osc = reference[(size_t) k];
                    osc.advance();
                    const auto v = osc.GetOutput();
                    expectedLeft += gainsL[(size_t) k] * v;
                    expectedRight += gainsR[(size_t) k] * v;
                }
                ASSERT_EQ (left[(size_t) j], 0.25f + expectedLeft) << c.count << " oscillators, run " << run << ", step " << j;
                ASSERT_EQ (right[(size_t) j], -0.5f + expectedRight) << c.count << " oscillators, run " << run << ", step " << j;
            }
            for (int k = 0; k < c.count; ++k)
            {
                const auto& a = oscillators[(size_t) k];
                const auto& b = reference[(size_t) k];
                ASSERT_EQ (a.phase, b.phase);
                ASSERT_EQ (a.position.isSmoothing(), b.position.isSmoothing());
                if (! std::isnan (b.position.getCurrentValue()))
                    ASSERT_EQ (a.position.getCurrentValue(), b.position.getCurrentValue());
            }
        }
    }
}

// What the bank leaves to one-by-one reading.
TEST (WaveRun, BankTakesOnlySteadyOscillatorsOfOneTableLength)
{
    const auto oscillator = [] (double increment, bool reset)
    {
        WaveTableOsc osc;
        osc.setTables (classicWaveTables());
        osc.phaseIncrement = increment;
        osc.selectTable();
        osc.resetPhase = reset;
        return osc;
    };
    WaveBank bank;
    EXPECT_FALSE (bank.add (oscillator (0.01, true), 1.0f, 1.0f));
    EXPECT_FALSE (bank.add (oscillator (-0.01, false), 1.0f, 1.0f));
    EXPECT_FALSE (bank.add (oscillator (std::numeric_limits<double>::quiet_NaN(), false), 1.0f, 1.0f));
    EXPECT_FALSE (bank.add (WaveTableOsc(), 1.0f, 1.0f));
    EXPECT_TRUE (bank.add (oscillator (0.01, false), 1.0f, 1.0f));

    WaveTableOsc shorter;
    shorter.setTables (makeClassicWaveTables (256));
    shorter.phaseIncrement = 0.01;
    shorter.selectTable();
    EXPECT_FALSE (bank.add (shorter, 1.0f, 1.0f));

    for (int k = 1; k < WaveBank::capacity; ++k)
        EXPECT_TRUE (bank.add (oscillator (0.01, false), 1.0f, 1.0f));
    EXPECT_FALSE (bank.add (oscillator (0.01, false), 1.0f, 1.0f));

    float left = 0.0f, right = 0.0f;
    WaveBank empty;
    empty.addRun (&left, &right, 1);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);
    left = right = 5.0f;
    empty.writeRun (&left, &right, 1); // an empty bank writes silence
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);
}

// Copies resting on one pair of frames may read a mix of the pair: the same sums to within
// rounding, the same phases exactly, and the exact frame when the weight is 0.
TEST (WaveRun, BankReadsAMixOfRestingFramesWithinRounding)
{
    const auto first = noiseWave (11), second = noiseWave (12);
    BlendedFrames mix (waveTableLength);

    struct Case { SharedWaveTables tables; double position; bool exact; };
    for (const bool wide : bankPasses())
    for (const auto& c : { Case { first, 0.5, false }, Case { first, 0.5, false }, Case { second, 0.5, false },
                           Case { first, 3.0 / 31.0, true }, Case { second, 0.77, false } })
    {
        SCOPED_TRACE (wide ? "eight lanes" : "four lanes");
        std::vector<WaveTableOsc> oscillators (WaveBank::capacity);
        for (int k = 0; k < WaveBank::capacity; ++k)
        {
            auto& osc = oscillators[(size_t) k];
            osc.setTables (c.tables);
            osc.phaseIncrement = 0.01 + 1e-5 * k;
            osc.selectTable();
            osc.phase = 0.11 * k;
            osc.position.setCurrentAndTargetValue (c.position);
        }
        auto reference = oscillators;

        WaveBank bank;
        choosePass (bank, wide);
        std::vector<WaveTableOsc*> bankOrder;
        for (auto& osc : oscillators)
        {
            ASSERT_TRUE (bank.add (osc, 0.9f, -0.4f));
            bankOrder.push_back (&osc);
        }
        constexpr int run = 37;
        std::vector<float> left (run, 0.0f), right (run, 0.0f);
        bank.addRun (left.data(), right.data(), run, &mix);
        bank.finish (bankOrder);

        for (int j = 0; j < run; ++j)
        {
            float expectedLeft = 0.0f, expectedRight = 0.0f;
            for (auto& osc : reference)
            {
                osc.advance();
                const auto v = osc.GetOutput();
                expectedLeft += 0.9f * v;
                expectedRight += -0.4f * v;
            }
            if (c.exact)
            {
                ASSERT_EQ (left[(size_t) j], expectedLeft) << j;
                ASSERT_EQ (right[(size_t) j], expectedRight) << j;
            }
            else
            {
                ASSERT_NEAR (left[(size_t) j], expectedLeft, 1e-5f) << c.position << " step " << j;
                ASSERT_NEAR (right[(size_t) j], expectedRight, 1e-5f) << c.position << " step " << j;
            }
        }
        for (int k = 0; k < WaveBank::capacity; ++k)
            ASSERT_EQ (oscillators[(size_t) k].phase, reference[(size_t) k].phase);
    }
}

// A kept mix is made again when the set's tables are written, even at the same addresses.
TEST (WaveRun, MixOfFramesFollowsTheSetsGeneration)
{
    std::vector<float> a (9, 1.0f), b (9, 3.0f);
    WaveTableSet set;
    BlendedFrames mix (8);

    EXPECT_EQ (mix.get (&set, a.data(), b.data(), 0.0f, 8), a.data());
    EXPECT_EQ (mix.get (&set, a.data(), b.data(), 0.5f, 9), nullptr); // longer than the mix holds

    EXPECT_EQ (mix.get (&set, a.data(), b.data(), 0.5f, 8)[8], 2.0f);
    b.assign (9, 5.0f);
    EXPECT_EQ (mix.get (&set, a.data(), b.data(), 0.5f, 8)[8], 2.0f); // same key: kept
    set.generation = WaveTableSet::nextGeneration();
    EXPECT_EQ (mix.get (&set, a.data(), b.data(), 0.5f, 8)[8], 3.0f);
    EXPECT_EQ (mix.get (&set, a.data(), b.data(), 0.25f, 8)[3], 2.0f);

    // Building tables into a set gives it a new generation.
    const auto before = set.generation;
    std::vector<double> re (64, 0.0), im (64, 0.0);
    re[1] = 1.0;
    fillTables (set, re.data(), im.data(), 64);
    EXPECT_NE (set.generation, before);
}

// The range check a tick makes of the copies' increments: every count (pairs and a last one
// alone), the bounds (the lowest in, the highest out) and a NaN at either place of a pair.
TEST (WaveRun, BankChecksIncrementsAgainstARange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        std::vector<double> increments;
        bool within;
    };
    const Case cases[] = {
        { {}, true },
        { { 0.1 }, true },
        { { 0.3 }, false },
        { { 0.1, 0.2, 0.05 }, true },
        { { 0.1, 0.2, 0.3 }, false },
        { { 0.05, 0.1, 0.2, 0.05, 0.15, 0.1, 0.2, 0.1 }, true },
        { { 0.05, 0.1, 0.2, 0.05, 0.15, 0.1, 0.2, 0.25 }, false },
        { { 0.05, 0.1, 0.2, 0.05, 0.15, 0.1, 0.2, 0.0 }, false },
        { { 0.01, 0.1 }, true },   // the lowest is in
        { { 0.1, 0.25 }, false },  // the highest is out
        { { nan, 0.1 }, false },
        { { 0.1, nan }, false },
        { { 0.1, 0.1, nan }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (WaveBank::allWithin (c.increments.data(), (int) c.increments.size(), 0.01, 0.25), c.within)
            << &c - cases;
}
