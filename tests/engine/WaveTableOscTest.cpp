/*
 * Drives WaveTableOsc and KvOsc sample by sample and compares what they play with values worked
 * out separately in the tests. An oscillator gets a table set first, then an increment in cycles
 * per sample; selectTable picks the table for that increment, advance moves the phase, and
 * GetOutput reads the table at that phase. Tests that write phaseIncrement directly therefore call
 * selectTable themselves where the table choice matters. The KvOsc tests add the layer above:
 * modulation sums turned into increments and positions, ramp lengths, and what a copied oscillator
 * shares or owns.
 */
#include <gtest/gtest.h>

#include "synth/engine/KvOsc.h"
#include "synth/engine/WaveUtils.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Frequency of a rendered sine from its rising zero crossings (interpolated).
double measureFrequency (const std::vector<float>& s, double sampleRate)
{
    // Crossing times are never negative, so -1 marks "none seen yet". N crossings enclose N - 1
    // periods, hence the subtraction at the end; with fewer than two there is no period to measure
    // and the result is 0.
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f)
        {
            // The line between the two samples is cut at zero: -0.25 followed by 0.75 gives -0.25
            // / -1.0 = 0.25 of a sample after i - 1.
            const double t = (double) (i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

std::vector<float> render (WaveTableOsc& osc, int samples)
{
    std::vector<float> out ((size_t) samples);
    for (auto& v : out)
    {
        // Advancing comes first, so after a call osc.phase is still the phase at which the last
        // sample was read.
        osc.advance();
        v = osc.GetOutput();
    }
    return out;
}

// Linear interpolation of one table at a phase, as the oscillator reads it.
float tableAt (const WaveTable& t, double phase)
{
    // The phase must be below 1. Near the end of the cycle the second point is the extra sample
    // behind it: length 1024 and phase 0.9995 give y = 1023.488, so samples 1023 and 1024 are
    // read.
    const float y = (float) t.length * (float) phase;
    const int i = (int) y;
    return t.samples[(size_t) i] + (t.samples[(size_t) i + 1] - t.samples[(size_t) i]) * (y - (float) i);
}
} // namespace

TEST (WaveTableOsc, PlaysTheNotePitch)
{
    struct Case
    {
        double hz, sampleRate;
        int semitones;
    };
    const Case cases[] = { { 27.5, 44100.0, 0 }, { 440.0, 48000.0, 0 }, { 220.0, 96000.0, 12 }, { 4186.0, 192000.0, 0 }, { 1000.0, 44100.0, -7 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hz << " Hz at " << c.sampleRate << " shifted " << c.semitones);
        KvOsc osc;
        fillSineAndSaw (osc, waveTableLength);
        osc._semitone_tune = c.semitones;
        osc.setIncrement (c.hz / c.sampleRate);
        const double expected = c.hz * std::pow (2.0, c.semitones / 12.0);
        // One second is rendered, which gives even the 27.5 Hz case more than twenty periods to
        // average over.
        const double measured = measureFrequency (render (osc, (int) c.sampleRate), c.sampleRate);
        // The error is in cents, so the tolerance is equally strict at every pitch: half a cent is
        // about 0.13 Hz at 440 Hz.
        EXPECT_NEAR (1200.0 * std::log2 (measured / expected), 0.0, 0.5) << measured;
    }
}

TEST (WaveTableOsc, SelectsTheMipTableByIncrement)
{
    WaveTableOsc osc;
    fillSineAndSaw (osc, waveTableLength);
    const double top0 = osc.getTable (0, 0).topFreq;
    struct Case
    {
        double increment;
        int table;
    };
    // The limits are exclusive and double from table to table, so top0 itself already selects
    // table 1 and top0 * 2 selects table 2. Table 8 ends at 256 * top0, which sends 300 * top0 to
    // table 9; 0.7 and 5.0 lie above the last limit (about 0.667) and stay on the last table.
    const Case cases[] = { { 0.0, 0 }, { top0 * 0.999, 0 }, { top0, 1 }, { top0 * 1.5, 1 }, { top0 * 2.0, 2 }, { top0 * 300.0, 9 }, { 0.7, 9 }, { 5.0, 9 } };
    for (const auto& c : cases)
    {
        osc.phaseIncrement = c.increment;
        osc.selectTable();
        EXPECT_EQ (osc.tableIndex, c.table) << c.increment;
    }
}

// Whatever table was chosen before, the choice is the first table whose top frequency is above
// the increment (else the last), for built sets and for a set whose top frequencies do not ascend.
TEST (WaveTableOsc, TableChoiceDoesNotDependOnThePreviousOne)
{
    auto unordered = std::make_shared<WaveTableSet>();
    unordered->numFrames = 1;
    unordered->tablesInFrame[0] = 4;
    // With 0.005 after 0.01, table 1 can never be the first match. An increment of 0.007 belongs
    // to table 0, but a search stepping down from table 2 would stop there, because table 1's
    // limit is not above 0.007.
    const double tops[] = { 0.01, 0.005, 0.02, 0.04 };
    for (size_t k = 0; k < 4; ++k)
    {
        auto& t = unordered->frames[0][k];
        t.topFreq = tops[k];
        t.length = 4;
        // One sample more than the length, since interpolation reads the point after the last one.
        t.samples.assign (5, 0.0f);
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const SharedWaveTables& set : { classicWaveTables(), SharedWaveTables (unordered) })
    {
        WaveTableOsc osc;
        osc.setTables (set);
        // The reference answer, computed without any memory of earlier choices. NaN compares false
        // with every limit and so falls through to the last table.
        const auto scan = [&] (double increment)
        {
            for (int k = 0; k < osc.getNumTables(); ++k)
                if (increment < osc.getTable (0, k).topFreq)
                    return k;
            return osc.getNumTables() - 1;
        };
        juce::Random random (3);
        for (int i = 0; i < 4000; ++i)
        {
            const int kind = random.nextInt (10);
            // Cubing the random number crowds the draws towards zero, where the table limits lie
            // closest together: 0.5 becomes 0.00625. The oscillator is not reset between draws, so
            // each choice starts from the table of the draw before.
            osc.phaseIncrement = kind == 0 ? nan : kind == 1 ? -0.01 : kind == 2 ? 0.6 : 0.05 * std::pow (random.nextDouble(), 3.0);
            osc.selectTable();
            ASSERT_EQ (osc.tableIndex, scan (osc.phaseIncrement)) << osc.phaseIncrement;
        }
    }
}

TEST (WaveTableOsc, CrossfadesNeighbouringFramesByPosition)
{
    WaveTableOsc osc;
    fillSineAndSaw (osc, waveTableLength);
    osc.phaseIncrement = 0.0123;
    osc.selectTable();
    const auto frame = [&] (int f) { return osc.getTable (f, osc.tableIndex); };

    struct Case
    {
        double position;
        int a, b;
        float weightB;
    };
    // 4 frames: x = 3 p.
    const Case cases[] = { { 0.0, 0, 1, 0.0f }, { 1.0, 3, 0, 0.0f }, { 0.33, 0, 1, 0.99f }, { 0.5, 1, 2, 0.5f } };
    // Position 0.33 gives x = 0.99, that is frame 0 with 0.99 of frame 1. Position 1.0 gives x = 3
    // exactly, where frame 3 is paired with frame 0 at weight 0.
    for (const auto& c : cases)
    {
        osc.position.setCurrentAndTargetValue (c.position);
        for (int i = 0; i < 50; ++i)
        {
            osc.advance();
            const float got = osc.GetOutput();
            const float sa = tableAt (frame (c.a), osc.phase), sb = tableAt (frame (c.b), osc.phase);
            ASSERT_NEAR (got, sa + (sb - sa) * c.weightB, 1e-4f) << c.position;
        }
    }

    // Out-of-range or damaged positions read the nearest end frame instead of leaving the set.
    for (double p : { -3.0, 7.0, std::numeric_limits<double>::quiet_NaN() })
    {
        osc.position.setCurrentAndTargetValue (p);
        osc.advance();
        // NaN > 1.0 is false, so a NaN position is expected on frame 0, like -3.
        const float expected = tableAt (frame (p > 1.0 ? 3 : 0), osc.phase);
        EXPECT_NEAR (osc.GetOutput(), expected, 1e-5f) << p;
    }
}

TEST (WaveTableOsc, SingleFrameReadsFrameZeroEverywhere)
{
    std::vector<double> re (64, 0.0), im (64, 0.0);
    // Opposite signs in bins 2 and 64 - 2 describe a sine at the second harmonic.
    re[2] = 1.0;
    re[62] = -1.0;
    WaveTableOsc osc;
    fillTables (&osc, re.data(), im.data(), 64);
    ASSERT_EQ (osc.getNumFrames(), 1);
    for (double p : { 0.0, 0.4, 1.0 })
    {
        osc.position.setCurrentAndTargetValue (p);
        // GetOutput is called without advance, so the phase stays put and the three positions read
        // the same point, 6.4 samples into the table.
        osc.phase = 0.1;
        EXPECT_NEAR (osc.GetOutput(), tableAt (osc.getTable (0, 0), 0.1), 1e-6f);
    }
}

TEST (WaveTableOsc, PositionRampAdvancesOneStepPerSample)
{
    WaveTableOsc osc;
    fillSineAndSaw (osc, waveTableLength);
    // The ramp length has to be set before the target, because reset also jumps to the current
    // target. The four GetOutput calls alone must then finish the ramp; advance is not involved.
    osc.position.reset (4);
    osc.position.setTargetValue (1.0);
    for (int i = 0; i < 4; ++i)
        osc.GetOutput();
    EXPECT_DOUBLE_EQ (osc.position.getCurrentValue(), 1.0);
}

TEST (WaveTableOsc, PhaseStaysInsideTheCycleForAnyIncrement)
{
    WaveTableOsc osc;
    fillSineAndSaw (osc, waveTableLength);

    // Reaching exactly the wrap point wraps to 0.
    osc.phase = WaveTableOsc::phaseWrap - 0.25;
    // The sum lands exactly on phaseWrap, which is outside the half-open range of valid phases.
    osc.phaseIncrement = 0.25;
    osc.advance();
    EXPECT_EQ (osc.phase, 0.0);

    // At 1e300, subtracting 1 changes nothing in double precision, so wrapping by repeated
    // subtraction would never end. The negative increments check the wrap at the lower end, also
    // over several cycles at once.
    for (double inc : { 0.9998, 1.0, 1.5, 3.99, 1e6, 1e300, -0.3, -7.25 })
    {
        osc.phase = 0.5;
        osc.phaseIncrement = inc;
        osc.selectTable();
        for (int i = 0; i < 100; ++i)
        {
            osc.advance();
            ASSERT_GE (osc.phase, 0.0) << inc;
            ASSERT_LT (osc.phase, WaveTableOsc::phaseWrap) << inc;
            ASSERT_TRUE (std::isfinite (osc.GetOutput())) << inc;
        }
    }

    // A non-finite increment is silence, and the oscillator recovers afterwards.
    for (double inc : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
    {
        // The phase has to stay finite as well as the output silent: a NaN stored in it would
        // survive every later addition and the oscillator could not recover.
        osc.phaseIncrement = inc;
        osc.selectTable();
        for (int i = 0; i < 10; ++i)
        {
            osc.advance();
            ASSERT_EQ (osc.GetOutput(), 0.0f);
            ASSERT_TRUE (std::isfinite (osc.phase));
        }
    }
    osc.phaseIncrement = 0.01;
    osc.selectTable();
    float peak = 0.0f;
    // 200 samples at 0.01 cover two whole cycles, so the loudest part of the wave is included.
    for (float v : render (osc, 200))
        peak = std::max (peak, std::abs (v));
    EXPECT_GT (peak, 0.5f);
}

TEST (WaveTableOsc, ResetPhaseReadsZeroOnceWithoutAdvancing)
{
    WaveTableOsc osc;
    fillSineAndSaw (osc, waveTableLength);
    osc.phase = 0.6;
    osc.phaseIncrement = 0.1;
    // The request replaces one step: the first advance goes from 0.6 to 0 and clears the flag, the
    // second moves on to 0.1. The output at 0 is silent because the classic cycles are sums of
    // sines.
    osc.resetPhase = true;
    osc.advance();
    EXPECT_EQ (osc.phase, 0.0);
    EXPECT_FALSE (osc.resetPhase);
    EXPECT_NEAR (osc.GetOutput(), 0.0f, 1e-6f);
    osc.advance();
    EXPECT_DOUBLE_EQ (osc.phase, 0.1);
}

TEST (WaveTableOsc, EmptyOscillatorIsSilent)
{
    // No table set is ever assigned here, so the increment, the advance and the read must all cope
    // with having zero frames.
    KvOsc osc;
    osc.setIncrement (0.01);
    osc.advance();
    EXPECT_EQ (osc.GetOutput(), 0.0f);
}

TEST (KvOsc, PitchModulationIsClampedOnlyWhenItActs)
{
    KvOsc osc;
    fillSineAndSaw (osc, waveTableLength);
    osc.prepare (48000.0);

    // Unmodulated: the plain note increment, however high.
    osc.setIncrement (30000.0 / 48000.0);
    // 30 kHz lies above the 20 kHz ceiling that applies once modulation is present, yet it passes
    // unchanged while the sum is zero.
    osc.applyModulation();
    EXPECT_DOUBLE_EQ (osc.phaseIncrement, 30000.0 / 48000.0);
    EXPECT_DOUBLE_EQ (osc.modulatedIncrement, 30000.0 / 48000.0);

    struct Case
    {
        double noteHz, modulation, expectedHz;
    };
    // The note is multiplied by 1 + modulation, then held between 20 Hz and 20 kHz: 440 * 101 =
    // 44440 becomes 20000 and 440 * 0.01 = 4.4 becomes 20. In the last case a modulation of only
    // 0.001 is enough to bring 30 kHz down to the ceiling.
    const Case cases[] = { { 440.0, 1.0, 880.0 }, { 440.0, 100.0, 20000.0 }, { 440.0, -0.99, 20.0 }, { 30000.0, 0.001, 20000.0 } };
    for (const auto& c : cases)
    {
        osc.setIncrement (c.noteHz / 48000.0);
        osc.pitchModulation = c.modulation;
        osc.applyModulation();
        EXPECT_NEAR (osc.phaseIncrement * 48000.0, c.expectedHz, 1e-9) << c.modulation;
        EXPECT_EQ (osc.modulatedIncrement, osc.phaseIncrement);
        // The sum is used up by the call, so it must be delivered anew for the next one. The
        // note's own increment is left alone, which keeps modulation from piling up on earlier
        // modulation.
        EXPECT_EQ (osc.pitchModulation, 0.0);
        EXPECT_DOUBLE_EQ (osc.baseIncrement, c.noteHz / 48000.0);
    }
}

TEST (KvOsc, PositionModulationRetargetsAndAZeroSumLeavesIt)
{
    KvOsc osc;
    fillSineAndSaw (osc, waveTableLength);
    osc._currentPosition = 0.4;
    osc.positionModulation = 0.3;
    osc.applyModulation();
    EXPECT_DOUBLE_EQ (osc.position.getTargetValue(), 0.7);
    EXPECT_EQ (osc.positionModulation, 0.0);

    // The sum is now zero, so the target stays at 0.7 and does not fall back to the base position
    // of 0.4.
    osc.applyModulation();
    EXPECT_DOUBLE_EQ (osc.position.getTargetValue(), 0.7);

    osc.positionModulation = 5.0;
    osc.applyModulation();
    EXPECT_DOUBLE_EQ (osc.position.getTargetValue(), 1.0);
    osc.positionModulation = -5.0;
    osc.applyModulation();
    EXPECT_DOUBLE_EQ (osc.position.getTargetValue(), 0.0);
}

TEST (KvOsc, PrepareSetsRampLengthsAndSnapsToTargets)
{
    KvOsc osc;
    osc.setActive (true);
    EXPECT_EQ (osc.fade.getCurrentValue(), 1.0) << "ramps are instant before preparing";
    osc.prepare (48000.0);
    osc.setActive (false);
    EXPECT_TRUE (osc.fade.isSmoothing());
    int steps = 0;
    while (osc.fade.isSmoothing())
    {
        osc.fade.getNextValue();
        ++steps;
    }
    // 480 steps at 48 kHz are a 10 ms fade; the level ramp below takes 2400 steps, or 50 ms.
    EXPECT_EQ (steps, 480);
    osc._oscLevel.setTargetValue (0.0);
    steps = 0;
    while (osc._oscLevel.isSmoothing())
    {
        osc._oscLevel.getNextValue();
        ++steps;
    }
    EXPECT_EQ (steps, 2400);
}

TEST (KvOsc, CopiesShareTablesButOwnTheirStateAndTargets)
{
    KvOsc original;
    fillSineAndSaw (original, waveTableLength);
    original.prepare (44100.0);
    original._semitone_tune = -12;
    original.setIncrement (0.02);
    original.phase = 0.3;
    original.pan = 40.0;

    KvOsc copy (original);
    KvOsc assigned;
    assigned = original;
    for (KvOsc* c : { &copy, &assigned })
    {
        EXPECT_EQ (c->getTables(), original.getTables()) << "one immutable set, no table copy";
        EXPECT_EQ (c->phase, 0.3);
        EXPECT_EQ (c->baseIncrement, original.baseIncrement);
        EXPECT_EQ (c->_semitone_tune, -12);
        EXPECT_EQ (c->pan, 40.0);
        EXPECT_EQ (c->sampleRate, 44100.0);

        // Each copy's targets feed its own accumulators.
        c->pitchTarget.receiveFromSource (1.0, ProcessType::controlRate, 1.0);
        c->positionTarget.receiveFromSource (0.25, ProcessType::controlRate, 1.0);
        // A pitch amount of 1.0 arrives as 0.1, while the position amount arrives unscaled.
        EXPECT_DOUBLE_EQ (c->pitchModulation, 0.1);
        EXPECT_DOUBLE_EQ (c->positionModulation, 0.25);
    }
    // Targets copied with their old destinations would have written into the original's sums,
    // which must still be zero.
    EXPECT_EQ (original.pitchModulation, 0.0);
    EXPECT_EQ (original.positionModulation, 0.0);

    // Later changes to the original reach neither copy.
    original.phase = 0.9;
    std::vector<float> wave ((size_t) 32 * 256, 0.1f);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = (float) std::sin (i * 0.05);
    // The original switches to a new 32-frame set instead of changing the shared one, so the copy
    // still plays the four classic frames.
    fillArbitraryWaves (original, wave.data(), 256, 0);
    EXPECT_EQ (original.getNumFrames(), 32);
    EXPECT_EQ (copy.getNumFrames(), 4);
    EXPECT_EQ (copy.phase, 0.3);
    EXPECT_EQ (copy.getTables(), classicWaveTables());
}
