#include <gtest/gtest.h>

#include "synth/engine/FastTanh.h"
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

TEST (WaveRun, BankSumsEqualReadersAddedInOrder)
{
    std::vector<WaveTableOsc> oscillators (6);
    std::vector<SteadyWaveReader> readers (6);
    SteadyWaveBank bank;
    std::vector<WaveTableOsc*> bankOrder;
    for (int k = 0; k < 6; ++k)
    {
        auto& osc = oscillators[(size_t) k];
        osc.setTables (classicWaveTables());
        osc.phaseIncrement = 0.003 + 0.0071 * k;
        osc.selectTable();
        osc.phase = 0.1 * k;
        osc.position.setCurrentAndTargetValue (0.15 * k);
        ASSERT_TRUE (readers[(size_t) k].prepare (osc));
        ASSERT_TRUE (bank.add (readers[(size_t) k], 0.2f * (float) k, 1.0f - 0.2f * (float) k));
        bankOrder.push_back (&osc);
    }
    for (int j = 0; j < 500; ++j)
    {
        float expectedLeft = 0.0f, expectedRight = 0.0f;
        for (int k = 0; k < 6; ++k)
        {
            const auto v = readers[(size_t) k].next();
            expectedLeft += 0.2f * (float) k * v;
            expectedRight += (1.0f - 0.2f * (float) k) * v;
        }
        float left, right;
        bank.next (left, right);
        ASSERT_EQ (left, expectedLeft) << j;
        ASSERT_EQ (right, expectedRight) << j;
    }
    bank.finish (bankOrder);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (oscillators[(size_t) k].phase, readers[(size_t) k].phase);
}
