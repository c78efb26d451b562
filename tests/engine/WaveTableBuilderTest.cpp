#include <gtest/gtest.h>

#include "synth/engine/WaveUtils.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

// Magnitude of harmonic h of one table cycle, by a plain DFT (independent of the builder's FFT).
double harmonicMagnitude (const WaveTable& t, int h)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < t.length; ++i)
    {
        re += t.samples[(size_t) i] * std::cos (twoPi * h * i / t.length);
        im += t.samples[(size_t) i] * std::sin (twoPi * h * i / t.length);
    }
    return 2.0 * std::sqrt (re * re + im * im) / t.length;
}

float peakOf (const WaveTable& t)
{
    float peak = 0.0f;
    for (int i = 0; i < t.length; ++i)
        peak = std::max (peak, std::abs (t.samples[(size_t) i]));
    return peak;
}

// Expected Classic cycle with harmonics 1..maxHarmonic, by direct summation of sines.
std::vector<double> classicCycle (int frame, int n, int maxHarmonic)
{
    std::vector<double> out ((size_t) n, 0.0);
    for (int k = 1; k <= std::min (maxHarmonic, n / 2 - 1); ++k)
    {
        double a = 0.0;
        const bool odd = k % 2 == 1;
        if (frame == 0) a = k == 1 ? 1.0 : 0.0;
        if (frame == 1) a = odd ? ((((k - 1) / 2) % 2 == 0) ? 1.0 : -1.0) / (k * (double) k) : 0.0;
        if (frame == 2) a = 1.0 / k;
        if (frame == 3) a = odd ? 1.0 / k : 0.0;
        if (a != 0.0)
            for (int i = 0; i < n; ++i)
                out[(size_t) i] += a * std::sin (twoPi * k * i / n);
    }
    return out;
}
} // namespace

TEST (WaveTableBuilder, FftOfAnImpulseAndOfASine)
{
    const int n = 16;
    std::vector<double> re ((size_t) n, 0.0), im ((size_t) n, 0.0);
    re[0] = 1.0;
    fft (n, re.data(), im.data());
    for (int k = 0; k < n; ++k)
    {
        EXPECT_NEAR (re[(size_t) k], 1.0, 1e-6);
        EXPECT_NEAR (im[(size_t) k], 0.0, 1e-6);
    }

    // cos(2 pi 3 i / n) puts n/2 into bins 3 and n-3; forward sign.
    for (int i = 0; i < n; ++i)
    {
        re[(size_t) i] = std::cos (twoPi * 3 * i / n);
        im[(size_t) i] = std::sin (twoPi * 3 * i / n);
    }
    fft (n, re.data(), im.data());
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR (std::hypot (re[(size_t) k], im[(size_t) k]), k == 3 ? n : 0.0, 1e-5) << k;
}

TEST (WaveTableBuilder, ClassicSetLayoutAndTableScale)
{
    const auto& set = *classicWaveTables();
    ASSERT_EQ (set.numFrames, 4);
    ASSERT_EQ (set.numTables(), 10);
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 10; ++k)
        {
            const auto& t = set.frames[(size_t) f][(size_t) k];
            EXPECT_EQ (t.length, 1024);
            ASSERT_EQ (t.samples.size(), 1025u);
            EXPECT_EQ (t.samples[1024], t.samples[0]);
            EXPECT_DOUBLE_EQ (t.topFreq, (2.0 / 3.0) / 512.0 * std::pow (2.0, k));
        }
    EXPECT_EQ (classicWaveTables(), classicWaveTables()) << "built once per process";
}

TEST (WaveTableBuilder, ClassicShapesMatchTheirHarmonicSums)
{
    const auto& set = *classicWaveTables();
    for (int f = 0; f < 4; ++f)
        for (int k : { 0, 4, 9 })
        {
            SCOPED_TRACE (testing::Message() << "frame " << f << " table " << k);
            const auto& t = set.frames[(size_t) f][(size_t) k];
            auto expected = classicCycle (f, 1024, 512 >> k);
            // Every table of a frame shares the widest table's scale.
            double widestPeak = 0.0;
            for (double v : classicCycle (f, 1024, 512))
                widestPeak = std::max (widestPeak, std::abs (v));
            for (int i = 0; i < 1024; i += 7)
                ASSERT_NEAR (t.samples[(size_t) i], expected[(size_t) i] * 0.999 / widestPeak, 2e-4) << i;
        }

    const auto& sine = set.frames[0][0];
    EXPECT_NEAR (peakOf (sine), 0.999f, 1e-6f);
    EXPECT_NEAR (sine.samples[0], 0.0f, 1e-6f);
    EXPECT_GT (sine.samples[1], 0.0f);
}

// Table k holds harmonics up to 512 >> k only. It is chosen for increments from the previous
// table's topFreq up to its own: at the lower end nothing lies above Nyquist, and at the upper
// end its top harmonic stays below 2/3 cycle per sample, so any fold-over lands above 1/3.
TEST (WaveTableBuilder, EveryTableIsBandLimitedForTheIncrementsThatSelectIt)
{
    const auto& set = *classicWaveTables();
    for (int k = 0; k < 10; ++k)
    {
        SCOPED_TRACE (k);
        const auto& saw = set.frames[2][(size_t) k];
        const int allowed = 512 >> k;
        int highest = 0;
        for (int h = 1; h <= 512; ++h)
            if (harmonicMagnitude (saw, h) > 1e-5)
                highest = h;
        EXPECT_EQ (highest, std::min (allowed, 511));

        const double lowest = k == 0 ? 0.0 : set.frames[2][(size_t) k - 1].topFreq;
        EXPECT_LE (highest * lowest, 0.5);
        EXPECT_LT (highest * saw.topFreq, 2.0 / 3.0 + 1e-12);
    }
}

TEST (WaveTableBuilder, LongCyclesKeepTheTenWidestTables)
{
    auto set = makeClassicWaveTables (2048);
    ASSERT_EQ (set->numFrames, 4);
    EXPECT_EQ (set->numTables(), 10);
    const auto& widest = set->frames[2][0];
    EXPECT_DOUBLE_EQ (widest.topFreq, (2.0 / 3.0) / 1024.0);
    EXPECT_GT (harmonicMagnitude (widest, 1000), 1e-5);
    EXPECT_DOUBLE_EQ (set->frames[2][9].topFreq, (2.0 / 3.0) / 1024.0 * 512.0);
}

TEST (WaveTableBuilder, ArbitraryWavesComeOutReflectedThroughTheirStart)
{
    const int n = 1024;
    // A cycle that is not point-symmetric, with few harmonics so the widest table keeps it whole.
    auto cycle = [n] (int frame, int j) {
        const double x = twoPi * j / n;
        return 0.6 * std::sin (x) + 0.3 * std::cos (2 * x) + 0.1 * (frame + 1) * std::sin (5 * x + 0.4);
    };
    std::vector<float> samples ((size_t) n * 32);
    for (int f = 0; f < 32; ++f)
        for (int j = 0; j < n; ++j)
            samples[(size_t) (f * n + j)] = (float) cycle (f, j);

    for (int unused : { 0, 5, -1 })
    {
        WaveTableOsc osc;
        fillArbitraryWaves (osc, samples.data(), n, unused);
        ASSERT_EQ (osc.getNumFrames(), 32);
        ASSERT_EQ (osc.getNumTables(), 10);
    }

    auto set = makeArbitraryWaveTables (samples.data(), n);
    for (int f : { 0, 17, 31 })
    {
        double peak = 0.0;
        for (int j = 0; j < n; ++j)
            peak = std::max (peak, std::abs (cycle (f, j)));
        const auto& t = set->frames[(size_t) f][0];
        EXPECT_NEAR (peakOf (t), 0.999f, 1e-5f);
        for (int j = 0; j < n; j += 5)
            ASSERT_NEAR (t.samples[(size_t) j], -cycle (f, (n - j) % n) * 0.999 / peak, 1e-4) << f << " " << j;
    }
}

// A frame without non-DC content must give silence, not NaN, and leave other frames intact.
TEST (WaveTableBuilder, FramesWithoutUsableContentGiveZeroTables)
{
    const int n = 1024;
    std::vector<float> samples ((size_t) n * 32);
    for (int f = 0; f < 32; ++f)
        for (int j = 0; j < n; ++j)
            samples[(size_t) (f * n + j)] = (float) std::sin (twoPi * j / n);
    auto frame = [&] (int f) { return samples.begin() + f * n; };
    std::fill (frame (3), frame (4), 0.0f);                                  // silent
    std::fill (frame (4), frame (5), 0.7f);                                  // DC only
    frame (5)[17] = std::numeric_limits<float>::quiet_NaN();                 // unreadable
    frame (6)[0] = std::numeric_limits<float>::infinity();
    std::fill (frame (7), frame (8), 1e-39f);                                // denormal DC

    auto set = makeArbitraryWaveTables (samples.data(), n);
    ASSERT_EQ (set->numFrames, 32);
    for (int f : { 3, 4, 5, 6, 7 })
        for (int k = 0; k < 10; ++k)
        {
            const auto& t = set->frames[(size_t) f][(size_t) k];
            ASSERT_EQ (t.samples.size(), (size_t) n + 1);
            for (float v : t.samples)
                ASSERT_EQ (v, 0.0f) << "frame " << f << " table " << k;
        }
    EXPECT_NEAR (peakOf (set->frames[2][0]), 0.999f, 1e-5f);
    EXPECT_NEAR (peakOf (set->frames[8][9]), 0.999f, 1e-5f);

    WaveTableOsc osc;
    osc.setTables (set);
    osc.phaseIncrement = 0.01;
    osc.position.setCurrentAndTargetValue (4.5 / 31.0);
    for (int i = 0; i < 2000; ++i)
    {
        osc.advance();
        ASSERT_TRUE (std::isfinite (osc.GetOutput()));
    }
}

TEST (WaveTableBuilder, OscillatorFillsBuildFrameAfterFrameAndShareTheClassicSet)
{
    WaveTableOsc a, b;
    fillSineAndSaw (a, waveTableLength);
    fillSineAndSaw (b, waveTableLength);
    EXPECT_EQ (a.getTables(), b.getTables());
    EXPECT_EQ (a.getTables(), classicWaveTables());

    // Building through the oscillator adds the next frame to a private copy.
    std::vector<double> re (64, 0.0), im (64, 0.0);
    re[1] = 1.0;
    re[63] = -1.0;
    fillTables (&a, re.data(), im.data(), 64);
    EXPECT_EQ (a.getNumFrames(), 5);
    EXPECT_EQ (a.getNumTables(), 6) << "the fifth frame has only 6 tables of 64 samples";
    EXPECT_EQ (classicWaveTables()->numFrames, 4) << "the shared set is untouched";
    EXPECT_EQ (a.getTable (4, 0).length, 64);

    // makeWaveTable stops at ten tables per frame.
    WaveTableSet set;
    std::vector<double> r2 (8), i2 (8);
    for (int t = 0; t < 12; ++t)
    {
        std::fill (r2.begin(), r2.end(), 0.0);
        std::fill (i2.begin(), i2.end(), 0.0);
        r2[1] = 1.0;
        r2[7] = -1.0;
        const float scale = makeWaveTable (set, 8, r2.data(), i2.data(), 0.0, 0.1);
        EXPECT_EQ (scale == 0.0f, t >= 10) << t;
    }
    EXPECT_EQ (set.tablesInFrame[0], 10);
}

// Each frame's tables interleaved with the next frame's, the last frame's with frame 0's; a
// write to the tables, or a table length that differs between frames, leaves them unused.
TEST (WaveTableBuilder, FramePairsInterleaveNeighbouringFramesUntilTheTablesChange)
{
    const int n = 64;
    std::vector<float> cycles ((size_t) arbitraryWaveFrames * n);
    juce::Random random (3);
    for (auto& x : cycles)
        x = random.nextFloat() - 0.5f;
    for (const auto& set : { makeArbitraryWaveTables (cycles.data(), n), classicWaveTables() })
    {
        ASSERT_TRUE (set->hasFramePairs());
        for (int f = 0; f < set->numFrames; ++f)
            for (int t = 0; t < set->numTables(); ++t)
            {
                const auto* pair = set->framePair (f, t);
                ASSERT_NE (pair, nullptr) << f << " " << t;
                const auto& a = set->frames[(size_t) f][(size_t) t];
                const auto& b = set->frames[(size_t) ((f + 1) % set->numFrames)][(size_t) t];
                for (int i = 0; i <= a.length; ++i)
                {
                    ASSERT_EQ (pair[2 * i], a.samples[(size_t) i]) << "frame " << f << " table " << t << " sample " << i;
                    ASSERT_EQ (pair[2 * i + 1], b.samples[(size_t) i]) << "frame " << f << " table " << t << " sample " << i;
                }
            }
        EXPECT_EQ (set->framePair (-1, 0), nullptr);
        EXPECT_EQ (set->framePair (set->numFrames, 0), nullptr);
        EXPECT_EQ (set->framePair (0, set->numTables()), nullptr);
    }

    // A frame added through an oscillator goes to a copy whose pairs no longer fit.
    WaveTableOsc osc;
    fillSineAndSaw (osc, waveTableLength);
    std::vector<double> re ((size_t) waveTableLength, 0.0), im ((size_t) waveTableLength, 0.0);
    re[1] = 1.0;
    fillTables (&osc, re.data(), im.data(), waveTableLength);
    EXPECT_FALSE (osc.getTables()->hasFramePairs());
    EXPECT_EQ (osc.getTables()->framePair (0, 0), nullptr);
    EXPECT_TRUE (classicWaveTables()->hasFramePairs());

    // Rebuilt, a table whose length differs between frames (the fifth frame's 64-sample
    // tables against the classic 1024) gets no pairs; the others do.
    WaveTableOsc mixed;
    fillSineAndSaw (mixed, waveTableLength);
    std::vector<double> r2 (64, 0.0), i2 (64, 0.0);
    r2[1] = 1.0;
    fillTables (&mixed, r2.data(), i2.data(), 64);
    auto rebuilt = std::make_shared<WaveTableSet> (*mixed.getTables());
    rebuilt->buildFramePairs();
    ASSERT_TRUE (rebuilt->hasFramePairs());
    for (int t = 0; t < rebuilt->numTables(); ++t)
        EXPECT_EQ (rebuilt->framePair (0, t), nullptr) << t;
}
