/*
 * Steps an envelope and an LFO sample by sample and checks their public fields as well as their
 * output. The helpers build an envelope, count how long it stays in a state, read the expected
 * value straight from the wave tables, and measure an LFO cycle from its phase wraps. An LFO tick
 * takes a fade envelope and scales its output by it, so LFO tests pass one held at full depth
 * unless the fade is itself under test. Rate changes reach the phase increment through
 * applyModulation, which the cycle measurement therefore calls after each tick.
 */
#include <gtest/gtest.h>

#include "synth/engine/KvADSR.h"
#include "synth/engine/KvLFO.h"
#include "synth/engine/WaveUtils.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Params = juce::KvADSR::Parameters;

// Steps until the envelope leaves the given state (bounded).
int stepsInState (juce::KvADSR& env, int state, int limit = 10000000)
{
    // The count includes the sample whose call changes the state. The limit ends the loop for a
    // state that is never left, such as a held sustain, which would otherwise hang the test.
    int n = 0;
    while (env.state == state && n < limit)
    {
        env.getNextSample();
        ++n;
    }
    return n;
}

juce::KvADSR makeEnvelope (Params p, double sampleRate = 44100.0)
{
    // The sample rate goes in before the parameters, so that the per-sample rates are worked out
    // for the rate asked for and not for the default 44100 Hz.
    juce::KvADSR env;
    env.setSampleRate (sampleRate);
    env.setParameters (p);
    return env;
}

float classicAt (int frame, int table, double phase)
{
    // Linear interpolation between two neighbouring samples. With a length of 8 and a phase of
    // 0.3, y is 2.4, so the result lies 0.4 of the way from sample 2 to sample 3. Sample k + 1 is
    // read even for the last k, so the table needs one sample beyond its length.
    const auto& t = classicWaveTables()->frames[(size_t) frame][(size_t) table];
    const float y = (float) t.length * (float) phase;
    const int k = (int) y;
    return t.samples[(size_t) k] + (t.samples[(size_t) k + 1] - t.samples[(size_t) k]) * (y - (float) k);
}

// A fade envelope that holds full depth.
juce::KvADSR fullFade()
{
    // Attack and decay of 0 send the note straight to a sustain of 1, so from the first tick on
    // the LFO output is multiplied by 1.
    auto env = makeEnvelope ({ 0.0f, 0.0f, 1.0f, 10.0f });
    env.noteOn();
    return env;
}

// Ticks per cycle of an LFO, from the phase wrapping.
double ticksPerCycle (KvLFO& lfo, juce::KvADSR& fade, int ticks)
{
    // Only the span between the first and the last wrap counts, so the unfinished cycles at both
    // ends drop out. Wraps at ticks 1499, 2999 and 4499 give 3000 / 2 = 1500. With fewer than two
    // wraps there is no span and the result is 0.
    int wraps = 0, firstWrap = -1, lastWrap = -1;
    double previous = lfo.phase;
    for (int i = 0; i < ticks; ++i)
    {
        lfo.tick (fade);
        lfo.applyModulation();
        if (lfo.phase < previous)
        {
            if (firstWrap < 0)
                firstWrap = i;
            lastWrap = i;
            ++wraps;
        }
        previous = lfo.phase;
    }
    return wraps > 1 ? (double) (lastWrap - firstWrap) / (wraps - 1) : 0.0;
}
} // namespace

TEST (KvADSR, DefaultSegmentLengthsInSamples)
{
    juce::KvADSR env;  // 44100 Hz, {0.1, 0.1, 0.5, 0.1}
    env.setParameters ({});
    // Each rate is a distance divided by the samples it takes. 0.1 s at 44100 Hz is 4410 samples;
    // the attack climbs the full 1.0, while decay and release each cross only the 0.5 on one side
    // of the sustain level.
    EXPECT_FLOAT_EQ (env.attackRate, 1.0f / 4410.0f);
    EXPECT_FLOAT_EQ (env.decayRate, 0.5f / 4410.0f);
    EXPECT_FLOAT_EQ (env.releaseRate, 0.5f / 4410.0f);

    env.noteOn();
    // Adding a rounded float step may reach the end one sample early or late, hence the tolerance
    // of 1. The level itself is compared exactly, because it has to land on the segment's end
    // value and not just near it.
    EXPECT_NEAR (stepsInState (env, juce::KvADSR::attack), 4410, 1);
    EXPECT_EQ (env.level, 1.0f);
    EXPECT_NEAR (stepsInState (env, juce::KvADSR::decay), 4410, 1);
    EXPECT_EQ (env.level, 0.5f);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (env.getNextSample(), 0.5f);
    env.noteOff();
    // From 0.5 down to 0.001 at 0.5/4410 per sample.
    EXPECT_NEAR (stepsInState (env, juce::KvADSR::release), 4402, 2);
    // The release ends close to 0.001, so the level has to be set to exactly 0 on the way to idle,
    // or a small offset would stay.
    EXPECT_EQ (env.level, 0.0f);
    EXPECT_EQ (env.state, juce::KvADSR::idle);
    EXPECT_EQ (env.getNextSample(), 0.0f);
}

TEST (KvADSR, SegmentLengthsFollowTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        Params p;
        // Expected lengths in samples, sample rate times seconds: 3000 Hz for 0.5 s is 1500, and
        // 192000 Hz for 0.002 s is 384.
        int attack, decay;
    };
    // The modulation envelope and LFO fades run at sr / 16.
    const Case cases[] = { { 48000.0 / 16.0, { 0.5f, 1.0f, 0.25f, 0.1f }, 1500, 3000 }, { 192000.0, { 0.01f, 0.002f, 0.0f, 0.1f }, 1920, 384 } };
    for (const auto& c : cases)
    {
        auto env = makeEnvelope (c.p, c.sampleRate);
        env.noteOn();
        EXPECT_NEAR (stepsInState (env, juce::KvADSR::attack), c.attack, 1) << c.sampleRate;
        EXPECT_NEAR (stepsInState (env, juce::KvADSR::decay), c.decay, 1) << c.sampleRate;
    }
}

TEST (KvADSR, ZeroTimesSkipSegmentsFromThePresentLevel)
{
    auto env = makeEnvelope ({ 0.0f, 0.1f, 0.5f, 0.1f });
    // Writing the level stands in for a note restarted while the last one still sounds. With an
    // attack of 0 the decay has to start from this 0.8; a jump to 1 first would make the next
    // sample larger than 0.8.
    env.level = 0.8f;
    env.noteOn();
    EXPECT_EQ (env.state, juce::KvADSR::decay);
    EXPECT_LT (env.getNextSample(), 0.8f);

    auto flat = makeEnvelope ({ 0.0f, 0.0f, 0.3f, 0.1f });
    flat.noteOn();
    EXPECT_EQ (flat.state, juce::KvADSR::sustain);
    EXPECT_FLOAT_EQ (flat.getNextSample(), 0.3f);
}

TEST (KvADSR, ReleaseRunsFromThePresentLevel)
{
    // Note-off in the middle of the attack: down from 0.5 over the release time.
    auto env = makeEnvelope ({ 0.1f, 0.1f, 0.5f, 0.2f });
    env.noteOn();
    for (int i = 0; i < 2205; ++i)
        env.getNextSample();
    EXPECT_NEAR (env.level, 0.5f, 1e-3f);
    env.noteOff();
    // The rate comes from the level at note off, not from the sustain level, so the release takes
    // its full time from wherever it starts: about 0.5 over 0.2 s × 44100 = 8820 samples.
    EXPECT_NEAR (env.releaseRate, env.level / (0.2f * 44100.0f), 1e-9f);
    // The release ends near 0.001 rather than at 0, which cuts about 0.001 / 0.5 × 8820 = 18
    // samples off the 8820. The tolerance of 20 leaves room for that.
    EXPECT_NEAR (stepsInState (env, juce::KvADSR::release), 8820, 20);

    // Release 0: a 5 ms fade.
    auto quick = makeEnvelope ({ 0.0f, 0.0f, 0.7f, 0.0f });
    quick.noteOn();
    quick.getNextSample();
    quick.noteOff();
    // 5 ms at 44100 Hz is 220.5 samples. Without this shortest fade the level would drop from 0.7
    // to 0 within one sample.
    EXPECT_NEAR (stepsInState (quick, juce::KvADSR::release), 220, 1);
    EXPECT_EQ (quick.level, 0.0f);

    // Note-off while idle does nothing.
    juce::KvADSR idle;
    idle.noteOff();
    EXPECT_EQ (idle.state, juce::KvADSR::idle);
}

TEST (KvADSR, NewTimesWaitForTheNextNoteButSustainActsAtOnce)
{
    auto env = makeEnvelope ({ 0.1f, 0.1f, 0.5f, 0.1f });
    env.noteOn();
    // The longer attack arrives while the note sounds, so the running attack keeps the 4410
    // samples it began with.
    env.setParameters ({ 1.0f, 0.1f, 0.5f, 0.1f });
    EXPECT_NEAR (stepsInState (env, juce::KvADSR::attack), 4410, 1);

    env.setParameters ({ 1.0f, 0.1f, 0.2f, 0.1f });
    EXPECT_EQ (env.sustainLevel, 0.2f);
    // The count is dropped because only the destination matters: the decay has to end at the new
    // sustain of 0.2, not at the 0.5 it was heading for when the note began.
    stepsInState (env, juce::KvADSR::decay);
    EXPECT_EQ (env.getNextSample(), 0.2f);

    // Idle: the new times apply from the next note.
    env.reset();
    env.setParameters ({ 1.0f, 0.1f, 0.2f, 0.1f });
    env.noteOn();
    EXPECT_NEAR (stepsInState (env, juce::KvADSR::attack), 44100, 50) << "float steps drift slightly over long segments";

    // A time set to 0 mid-segment skips it.
    env.reset();
    env.noteOn();
    env.getNextSample();
    // An attack time of 0 that arrives one sample into the attack leaves the envelope in that
    // state, as new times wait for the next note.
    env.setParameters ({ 0.0f, 0.1f, 0.2f, 0.1f });
    EXPECT_EQ (env.state, juce::KvADSR::attack) << "attack rate is kept while sounding";
}

TEST (KvADSR, DamagedParametersNeverGiveNonFiniteLevels)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The cases cover values that are not a number, infinite, zero, tiny and negative. A plain
    // division by 1e-30 s × 44100 would give about 2e25 per sample, and by 0 an infinite rate.
    const Params cases[] = { { nan, nan, nan, nan }, { inf, inf, inf, inf }, { 0.0f, 0.0f, 0.0f, 0.0f }, { 1e-30f, 1e-30f, 1.0f, 1e-30f }, { -1.0f, -1.0f, 0.5f, -1.0f } };
    for (const auto& p : cases)
    {
        auto env = makeEnvelope (p);
        env.noteOn();
        for (int i = 0; i < 500; ++i)
            ASSERT_TRUE (std::isfinite (env.getNextSample()));
        env.noteOff();
        for (int i = 0; i < 500; ++i)
            ASSERT_TRUE (std::isfinite (env.getNextSample()));
    }
}

// Stretches of samples give what one sample after another gives, through every segment, the
// sustain filled in at once, a note off in between, and the idle state after the release.
TEST (KvADSR, StretchesOfSamplesMatchSampleBySample)
{
    auto oneByOne = makeEnvelope ({ 0.01f, 0.02f, 0.4f, 0.01f });
    auto inStretches = makeEnvelope ({ 0.01f, 0.02f, 0.4f, 0.01f });
    oneByOne.noteOn();
    inStretches.noteOn();
    std::vector<float> expected, got;
    // The attack lasts about 441 samples and the decay 882. The third stretch runs from sample 101
    // to 801 and crosses into the decay, and the 2000 cross into the sustain. After the note off
    // ahead of the 5, the release of about 441 samples ends inside the 600, and the last 300 are
    // idle. The 0 must change nothing.
    for (const int stretch : { 100, 1, 700, 0, 2000, 5, 600, 300 })
    {
        if (stretch == 5)
        {
            oneByOne.noteOff();
            inStretches.noteOff();
        }
        // One element more than asked for holds -1, which an envelope does not produce, so a write
        // past the end shows. It also gives the empty stretch a valid pointer.
        std::vector<float> out ((size_t) stretch + 1, -1.0f);
        inStretches.getNextSamples (out.data(), stretch);
        EXPECT_EQ (out[(size_t) stretch], -1.0f) << "wrote past the stretch";
        got.insert (got.end(), out.begin(), out.begin() + stretch);
        for (int j = 0; j < stretch; ++j)
            expected.push_back (oneByOne.getNextSample());
        EXPECT_EQ (inStretches.state, oneByOne.state);
        EXPECT_EQ (inStretches.level, oneByOne.level);
    }
    // There is no tolerance: the bulk call must do its float additions in the same order as the
    // single steps, or the rounding would differ.
    EXPECT_EQ (got, expected);
    EXPECT_EQ (inStretches.state, (int) juce::KvADSR::idle);
}

TEST (KvLFO, ShapesReadTheirClassicFrames)
{
    struct Case
    {
        Waveform shape;
        int frame;
    };
    const Case cases[] = { { Waveform::sine, 0 }, { Waveform::square, 3 } };
    for (const auto& c : cases)
    {
        KvLFO lfo;
        auto fade = fullFade();
        lfo.setSampleRate (3000.0);
        lfo.setFrequency (7.0);
        lfo.setWaveform (c.shape);
        for (int i = 0; i < 100; ++i)
        {
            const float v = lfo.tick (fade);
            // The phase and table index are read after the tick and describe the value just
            // returned, so the expected sample can be looked up from them.
            ASSERT_NEAR (v, classicAt (c.frame, lfo.tableIndex, lfo.phase), 1e-5f);
        }
    }

    KvLFO lfo;
    // The shapes lie along one position from sine at 0 to square at 1. Both the target and the
    // current value are checked, since a ramp would leave the current value behind at the old
    // shape.
    for (auto [shape, pos] : { std::pair { Waveform::triangle, 0.33 }, { Waveform::saw, 0.66 }, { Waveform::square, 1.0 }, { Waveform::sine, 0.0 } })
    {
        lfo.setWaveform (shape);
        EXPECT_EQ (lfo.position.getTargetValue(), pos);
        EXPECT_EQ (lfo.position.getCurrentValue(), pos) << "no ramp: the next tick reads the new shape";
    }
    // A number outside the enum is stored unchanged but plays from position 0, the same place as
    // the sine.
    lfo.setWaveform (static_cast<Waveform> (9));
    EXPECT_EQ ((int) lfo._waveform, 9);
    EXPECT_EQ (lfo.position.getTargetValue(), 0.0);
}

TEST (KvLFO, PushesItsFadedOutputAtControlRate)
{
    KvLFO lfo;
    double received = 0.0;
    ProcessType type = ProcessType::audioRate;
    LambdaTarget target ([&] (double v, ProcessType t, double a) { received = v * a; type = t; });
    lfo.addTarget (target);
    // The link exists only once the target has been added. Its amount of 2 differs from 1, so a
    // push that left the amount out would fail the comparison with 2.0 * v.
    lfo.findLink (target)->setAmount (2.0);
    lfo.setSampleRate (3000.0);
    lfo.setWaveform (Waveform::square);

    // Fade-in over 0.1 s at the control rate: depth rises linearly over 300 ticks.
    auto fade = makeEnvelope ({ 0.1f, 0.01f, 1.0f, 10.0f }, 3000.0);
    fade.noteOn();
    for (int i = 1; i <= 300; ++i)
    {
        const float v = lfo.tick (fade);
        EXPECT_EQ (type, ProcessType::controlRate);
        EXPECT_DOUBLE_EQ (received, 2.0 * v);
        // The depth after tick i is i / 300, so the first tick already has 1/300 and tick 150
        // gives half the square wave. The pushed value is checked against v and so has to carry
        // the fade too.
        EXPECT_NEAR (v, classicAt (3, 0, lfo.phase) * i / 300.0f, 1e-4f) << i;
    }
    EXPECT_NEAR (fade.level, 1.0f, 1e-5f);
}

TEST (KvLFO, RatesInHzAndFromTheTempo)
{
    // The rate counts in groups of four beats. At 120 beats per minute there are 2 beats a second
    // and 0.25 of a group is one beat, which gives 2 Hz; at 90 a whole group takes four beats at
    // 1.5 a second, which gives 0.375 Hz.
    EXPECT_DOUBLE_EQ (KvLFO::frequencyForBeatRate (0.25, 120.0), 2.0);
    EXPECT_DOUBLE_EQ (KvLFO::frequencyForBeatRate (1.0, 90.0), 0.375);

    auto fade = fullFade();
    KvLFO lfo;
    lfo.setSampleRate (48000.0 / 16.0);
    lfo.setFrequency (KvLFO::frequencyForBeatRate (0.25, 120.0));
    // 3000 ticks a second at 2 Hz advance the phase by 1 in 1500 ticks. The phase wraps at
    // phaseWrap, so the cycle is scaled by it.
    EXPECT_NEAR (ticksPerCycle (lfo, fade, 10000), 1500.0 * WaveTableOsc::phaseWrap, 1.0);

    KvLFO synced;
    synced.setSampleRate (3000.0);
    // The increment is per tick, and the base frequency is worked back from it with the sample
    // rate set just before: 4 / 3000 × 3000 = 4 Hz.
    synced.setRateIncrement (4.0 / 3000.0);
    EXPECT_DOUBLE_EQ (synced.rateIncrement, 4.0 / 3000.0);
    EXPECT_DOUBLE_EQ (synced._baseFrequency, 4.0);
    EXPECT_NEAR (ticksPerCycle (synced, fade, 10000), 750.0 * WaveTableOsc::phaseWrap, 1.0);
}

// A fresh LFO must move, and a rate set before the sample rate is known must not divide by 0.
TEST (KvLFO, IncrementFollowsTheStoredRateWheneverTheSampleRateIsKnown)
{
    auto fade = fullFade();
    KvLFO fresh;
    fresh.setSampleRate (3000.0);
    EXPECT_DOUBLE_EQ (fresh.phaseIncrement, 1.0 / 3000.0);
    // The run has to hold at least two wraps at about 3000 ticks each, or ticksPerCycle would
    // return 0.
    EXPECT_NEAR (ticksPerCycle (fresh, fade, 7000), 3000.0 * WaveTableOsc::phaseWrap, 1.0);

    KvLFO early;
    early.setFrequency (5.0);
    EXPECT_TRUE (std::isfinite (early.phaseIncrement));
    // 44100 / 16, the control rate at that sample rate. The 5 Hz stored earlier turns into an
    // increment only now.
    early.setSampleRate (2756.25);
    EXPECT_DOUBLE_EQ (early.phaseIncrement, 5.0 / 2756.25);

    // A rate written straight into the field (as a loaded state does) is played from the next tick.
    early._baseFrequency = 10.0;
    early.applyModulation();
    EXPECT_DOUBLE_EQ (early.phaseIncrement, 10.0 / 2756.25);
    EXPECT_EQ (early.currentFrequency, 10.0);
}

TEST (KvLFO, RateModulationIsClampedAndConsumed)
{
    struct Case
    {
        double modulation, expectedHz;
    };
    // The rate is base × (1 + modulation), held between 0.1 and 30 Hz. From 2 Hz, 1.0 gives 4,
    // 1000 would give 2002 and stops at 30, -0.999 would give 0.002 and -50 a negative rate, and
    // both of these stop at 0.1.
    const Case cases[] = { { 1.0, 4.0 }, { 1000.0, 30.0 }, { -0.999, 0.1 }, { -50.0, 0.1 } };
    for (const auto& c : cases)
    {
        KvLFO lfo;
        lfo.setSampleRate (3000.0);
        lfo.setFrequency (2.0);
        lfo.rateModulation = c.modulation;
        lfo.applyModulation();
        EXPECT_DOUBLE_EQ (lfo.currentFrequency, c.expectedHz) << c.modulation;
        EXPECT_DOUBLE_EQ (lfo.phaseIncrement, c.expectedHz / 3000.0);
        // Modulation is added up by pushes between calls, so it must be cleared once used, or each
        // tick would add to the one before. The base stays untouched, so the next modulation
        // starts from 2 Hz again.
        EXPECT_EQ (lfo.rateModulation, 0.0);
        EXPECT_EQ (lfo._baseFrequency, 2.0);

        // Without modulation the reported rate is the base and the increment stays as set.
        lfo.applyModulation();
        EXPECT_EQ (lfo.currentFrequency, 2.0);
        EXPECT_DOUBLE_EQ (lfo.phaseIncrement, c.expectedHz / 3000.0);
    }
}

TEST (KvLFO, RetriggerReadsPhaseZeroAtTheNextTick)
{
    auto fade = fullFade();
    KvLFO lfo;
    lfo.setSampleRate (3000.0);
    lfo.setFrequency (13.0);
    for (int i = 0; i < 37; ++i)
        lfo.tick (fade);
    // After 37 ticks at 13 / 3000 the phase stands well away from 0, at about 0.16. The flag makes
    // the next tick read phase 0 itself, without first moving on by one increment.
    lfo.resetPhase = true;
    EXPECT_NEAR (lfo.tick (fade), 0.0f, 1e-6f);
    EXPECT_EQ (lfo.phase, 0.0);
}

// An unheard tick moves phase, shape ramp and fade on exactly as a heard one.
TEST (KvLFO, UnheardTicksKeepStepWithHeardOnes)
{
    KvLFO heard, unheard;
    auto fadeHeard = makeEnvelope ({ 0.05f, 0.0f, 1.0f, 10.0f });
    auto fadeUnheard = makeEnvelope ({ 0.05f, 0.0f, 1.0f, 10.0f });
    fadeHeard.noteOn();
    fadeUnheard.noteOn();
    for (auto* lfo : { &heard, &unheard })
    {
        lfo->setSampleRate (3000.0);
        lfo->setFrequency (5.0);
        // A ramp of 40 steps keeps the switch to saw at tick 50 moving for a while, so an unheard
        // tick that failed to step it would be noticed.
        lfo->position.reset (40);
    }
    for (int i = 0; i < 200; ++i)
    {
        if (i == 50)
            for (auto* lfo : { &heard, &unheard })
                lfo->setWaveform (Waveform::saw);
        heard.tick (fadeHeard);
        unheard.tickUnheard (fadeUnheard);
    }
    EXPECT_EQ (heard.phase, unheard.phase);
    EXPECT_EQ (heard.position.getCurrentValue(), unheard.position.getCurrentValue());
    // Both LFOs are now heard. The fades last 0.05 s × 44100 = 2205 ticks and are still rising
    // after 200, so a fade step missed earlier would show in these exact comparisons.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ (heard.tick (fadeHeard), unheard.tick (fadeUnheard)) << i;
}

// A note off in the attack gives the envelope a release rate of its own; once idle, the same
// parameters handed again bring back the release the parameters set.
TEST (KvADSR, SameParametersAfterAnEarlyNoteOffBringBackTheirReleaseRate)
{
    juce::KvADSR envelope;
    envelope.setSampleRate (1000.0);
    const juce::KvADSR::Parameters parameters { 0.1f, 0.1f, 0.5f, 0.2f };
    envelope.setParameters (parameters);
    envelope.noteOn();
    for (int i = 0; i < 30; ++i) // a third of the way up
        envelope.getNextSample();
    // After 30 of 100 attack samples the level is 0.3, so this release runs at 0.3 / 200 = 0.0015
    // per sample instead of the 0.5 / 200 = 0.0025 that the parameters give.
    envelope.noteOff();
    while (envelope.isActive())
        envelope.getNextSample();

    // The rates have to be worked out again although the values are the same. Skipping equal
    // parameters would leave 0.0015 in place for the next note.
    envelope.setParameters (parameters);
    EXPECT_FLOAT_EQ (envelope.releaseRate, 0.5f / (0.2f * 1000.0f));
}
