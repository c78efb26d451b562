#include <gtest/gtest.h>

#include "synth/engine/FastTanh.h"
#include "synth/engine/SteadyWaveBank.h"
#include "synth/engine/WaveRun.h"
#include "synth/engine/WaveUtils.h"

#include <cmath>
#include <limits>
#include <vector>

// The block reader must give exactly what advance() + GetOutput() give, steady or not.
TEST (WaveRun, MatchesPerSampleReadsForEveryKindOfState)
{
    std::vector<float> cycles ((size_t) arbitraryWaveFrames * waveTableLength);
    juce::Random random (99);
    for (auto& x : cycles)
        x = random.nextFloat() - 0.5f;
    const auto wave = makeArbitraryWaveTables (cycles.data(), waveTableLength);

    struct Case { SharedWaveTables tables; double increment, position; bool ramp, reset; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { classicWaveTables(), 0.01, 0.33, false, false }, { wave, 0.0123, 0.5, false, true },
        { wave, 0.3, 1.0, false, false },                  { wave, 0.0009, 0.77, true, false },
        { wave, 1.7, 0.2, false, false },                  { wave, -0.02, 0.1, false, false },
        { wave, nan, 0.0, false, false },                  { nullptr, 0.01, 0.0, false, false },
    };
    for (const auto& c : cases)
    {
        WaveTableOsc a;
        if (c.tables != nullptr)
            a.setTables (c.tables);
        a.phaseIncrement = c.increment;
        a.selectTable();
        a.phase = 0.9;
        a.resetPhase = c.reset;
        a.position.reset (c.ramp ? 100 : 0);
        a.position.setCurrentAndTargetValue (0.1);
        a.position.setTargetValue (c.position);
        WaveTableOsc b = a;

        std::vector<float> block (300);
        renderWaveRun (a, block.data(), 150);
        renderWaveRun (a, block.data() + 150, 150);
        for (size_t i = 0; i < block.size(); ++i)
        {
            b.advance();
            const float expected = b.GetOutput();
            ASSERT_EQ (block[i], expected) << "increment " << c.increment << " sample " << i;
        }
        EXPECT_EQ (a.phase, b.phase);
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

// Any count of oscillators on their own frames and mip tables, over runs of any length: the
// bank's sums are the readers' values added in order, and the phases end where theirs do.
TEST (WaveRun, BankSumsEqualReadersAddedInOrder)
{
    std::vector<float> cycles ((size_t) arbitraryWaveFrames * waveTableLength);
    juce::Random random (7);
    for (auto& x : cycles)
        x = random.nextFloat() - 0.5f;
    const auto wave = makeArbitraryWaveTables (cycles.data(), waveTableLength);

    for (const int count : { 1, 3, 4, 5, 8 })
    {
        std::vector<WaveTableOsc> oscillators ((size_t) count);
        std::vector<SteadyWaveReader> readers ((size_t) count);
        std::vector<float> gainsL, gainsR;
        SteadyWaveBank bank;
        std::vector<WaveTableOsc*> bankOrder;
        for (int k = 0; k < count; ++k)
        {
            auto& osc = oscillators[(size_t) k];
            osc.setTables (k % 2 == 0 ? wave : classicWaveTables());
            osc.phaseIncrement = 0.003 + 0.071 * k;
            osc.selectTable();
            osc.phase = 0.1 * k;
            osc.position.setCurrentAndTargetValue (0.13 * k);
            gainsL.push_back (0.2f * (float) k - 0.3f);
            gainsR.push_back (1.0f - 0.1f * (float) k);
            ASSERT_TRUE (readers[(size_t) k].prepare (osc));
            ASSERT_TRUE (bank.add (readers[(size_t) k], gainsL.back(), gainsR.back()));
            bankOrder.push_back (&osc);
        }

        for (const int run : { 1, 4, 7, 16, 3, 64 })
        {
            std::vector<float> left ((size_t) run, 0.25f), right ((size_t) run, -0.5f);
            bank.addRun (left.data(), right.data(), run);
            for (int j = 0; j < run; ++j)
            {
                float expectedLeft = 0.0f, expectedRight = 0.0f;
                for (int k = 0; k < count; ++k)
                {
                    const auto v = readers[(size_t) k].next();
                    expectedLeft += gainsL[(size_t) k] * v;
                    expectedRight += gainsR[(size_t) k] * v;
                }
                ASSERT_EQ (left[(size_t) j], 0.25f + expectedLeft) << count << " oscillators, run " << run << ", step " << j;
                ASSERT_EQ (right[(size_t) j], -0.5f + expectedRight) << count << " oscillators, run " << run << ", step " << j;
            }
        }
        bank.finish (bankOrder);
        for (int k = 0; k < count; ++k)
            EXPECT_EQ (oscillators[(size_t) k].phase, readers[(size_t) k].phase);
    }
}
