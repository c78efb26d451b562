#include <gtest/gtest.h>

#include "tests/engine/RenderFixture.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Frequency from the first and last rising zero crossing, interpolated between samples.
double measureFrequency (const float* x, int n, double sampleRate)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (int i = 1; i < n; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
            if (first < 0)
                first = t;
            last = t;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

double rms (const juce::AudioBuffer<float>& b, int channel, int start, int n)
{
    return b.getRMSLevel (channel, start, n);
}

// One plain sine from oscillator 1: no unison, no filters, oscillator 2 off, fast attack.
void makePlain (WavetableVoice& v)
{
    v.setUnisonActive (false);
    v.unisonWasActive = false;
    v.osc2.setActive (false);
    v.osc2.fade.setCurrentAndTargetValue (0.0);
    v.filter1._active = v.filter1.wasActive = false;
    v.filter2._active = v.filter2.wasActive = false;
    v.ampParameters.attack = 0.001f;
}
} // namespace

TEST (WavetableVoice, ReceivedNotesPlayAnOctaveBelow)
{
    struct Case { int received; double hz; };
    for (const auto c : { Case { 69, 220.0 }, Case { 81, 440.0 }, Case { 60, 440.0 * std::pow (2.0, -21.0 / 12.0) },
                          Case { 12, 440.0 * std::pow (2.0, -69.0 / 12.0) } })
    {
        RenderFixture f;
        f.forEachVoice (makePlain);
        const auto out = f.render (RenderFixture::noteOn (c.received), 48000);
        EXPECT_NEAR (measureFrequency (out.getReadPointer (0, 4800), 43200, f.sampleRate), c.hz, c.hz * 1e-3)
            << "received " << c.received;
    }
}

TEST (WavetableVoice, PitchWheelSpansTwoSemitonesEachWay)
{
    struct Case { int wheel; double semitones; };
    for (const auto c : { Case { 16383, 2.0 }, Case { 0, -2.0 }, Case { 8192, 0.0 } })
    {
        RenderFixture f;
        f.forEachVoice (makePlain);
        juce::MidiBuffer midi = RenderFixture::noteOn (81); // plays 440 Hz
        midi.addEvent (juce::MidiMessage::pitchWheel (1, c.wheel), 100);
        const auto out = f.render (midi, 48000);
        const auto expected = 440.0 * std::pow (2.0, c.semitones / 12.0);
        EXPECT_DOUBLE_EQ (f.voice (0).osc1.baseIncrement * f.sampleRate, expected) << c.wheel;
        EXPECT_NEAR (measureFrequency (out.getReadPointer (0, 4800), 43200, f.sampleRate), expected, expected * 1e-3)
            << c.wheel;
    }
}

TEST (WavetableVoice, GlideMovesInControlTicksFromThePreviousNote)
{
    RenderFixture f;
    f.forEachVoice ([] (WavetableVoice& v) { makePlain (v); v.glideEnabled = true; v.glideTime = 0.01f; });
    f.render (RenderFixture::noteOn (81), 960); // 440 Hz, after gliding from the initial note 36
    auto& v = f.voice (0);
    EXPECT_NEAR (v.osc1.phaseIncrement * f.sampleRate, 440.0, 1e-9);
    f.play (juce::MidiMessage::noteOff (1, 81));
    f.render (4800); // let the first voice free itself

    juce::MidiBuffer midi = RenderFixture::noteOn (93); // glides 440 -> 880 Hz over 480 samples
    auto* glider = &f.voice (0);
    std::vector<double> increments;
    for (int i = 0; i < 1000; ++i)
    {
        f.render (i == 0 ? midi : juce::MidiBuffer(), 1, 1);
        increments.push_back (glider->osc1.phaseIncrement * f.sampleRate);
    }
    EXPECT_NEAR (increments.front(), 440.0, 1e-6); // starts at the previous note
    EXPECT_NEAR (increments.back(), 880.0, 1e-6);  // reaches its own after the glide time

    std::vector<int> changes;
    for (size_t i = 1; i < increments.size(); ++i)
        if (increments[i] != increments[i - 1])
            changes.push_back ((int) i);
    ASSERT_GT (changes.size(), 20u);
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_EQ (changes[i] - changes[i - 1], 16) << "change " << i;
}

TEST (WavetableVoice, ControlTicksCountSamplesHoweverMidiSplitsTheBlock)
{
    // The LFO advances once per tick; its phase after the same time must not depend on splits.
    double phases[2] {};
    for (int split = 0; split < 2; ++split)
    {
        RenderFixture f;
        f.forEachVoice ([] (WavetableVoice& v) { v.lfo1.setFrequency (3.0); });
        juce::MidiBuffer midi = RenderFixture::noteOn (60);
        if (split == 1)
            for (int pos = 37; pos < 48000; pos += 37)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 1), pos);
        f.render (midi, 48000);
        phases[split] = f.voice (0).lfo1.phase;
    }
    EXPECT_GT (phases[0], 0.0);
    EXPECT_DOUBLE_EQ (phases[1], phases[0]);
}

// A voice may sound for hours with the modulation matrix off: its tick count must not run past
// the largest int, and ticks resume on the first sample after the matrix comes back on.
TEST (WavetableVoice, ControlTicksResumeAfterAnyTimeWithTheMatrixOff)
{
    RenderFixture f;
    f.forEachVoice ([] (WavetableVoice& v)
    {
        v.lfo1.setFrequency (3.0);
        v.isModActive = false;
        v.controlCounter = std::numeric_limits<int>::max() - 100; // as after about 12 hours at 48 kHz
    });
    f.render (RenderFixture::noteOn (60), 512);
    auto& v = f.voice (0);
    EXPECT_GE (v.controlCounter, 16); // no wrap to a negative count
    const auto restingPhase = v.lfo1.phase;

    v.isModActive = true;
    f.render (64);
    EXPECT_NE (v.lfo1.phase, restingPhase);
    EXPECT_LT (v.controlCounter, 16);
}

TEST (WavetableVoice, FreesItselfWhenTheReleaseHasFaded)
{
    RenderFixture f;
    f.forEachVoice ([] (WavetableVoice& v) { v.ampParameters = { 0.01f, 0.01f, 0.5f, 0.1f }; });
    f.render (RenderFixture::noteOn (60), 4800);
    EXPECT_EQ (f.activeVoices(), 1);

    f.play (juce::MidiMessage::noteOff (1, 60));
    int freedAfter = -1;
    for (int i = 1; i <= 9600 && freedAfter < 0; ++i)
    {
        f.render (1, 1);
        if (! f.voice (0).isVoiceActive())
            freedAfter = i;
    }
    // From 0.5 the release falls 0.5 / 4800 per sample and ends at 0.001: about 4790 samples
    // (single-precision steps drift by a few).
    EXPECT_NEAR (freedAfter, 4790, 10);
    EXPECT_EQ (f.voice (0).ampEnvelope.state, (int) juce::KvADSR::idle);

    const auto after = f.render (512);
    EXPECT_EQ (after.getMagnitude (0, 512), 0.0f);
}

// The voice frees itself after the same number of samples, with its tick count and LFO where
// they would be, whether its samples between ticks go one by one (as they must while the
// amplitude envelope pushes to a link) or together, and in blocks of any size.
TEST (WavetableVoice, FreesAfterTheSameSamplesHoweverItsSamplesAreStepped)
{
    std::vector<std::pair<int, double>> endings; // tick count, LFO phase
    for (const auto& [block, oneByOne] : { std::pair { 512, true }, { 1, false }, { 7, false }, { 512, false } })
    {
        RenderFixture f;
        f.forEachVoice ([oneByOne = oneByOne] (WavetableVoice& v)
        {
            v.ampParameters = { 0.01f, 0.01f, 0.5f, 0.1f };
            v.lfo1.setFrequency (3.0);
            if (oneByOne)
                v.ampEnvelope.findLink (v.filter2.cutoffTarget)->setAmount (0.5); // moves no count or LFO
        });
        f.render (RenderFixture::noteOn (60), 4800);
        juce::MidiBuffer release;
        release.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        for (int start = 0; start < 9600; start += 3200) // the fade-out ends at a different point of a tick's period
        {
            f.render (release, 3200 + start % 5, block);
            release.clear();
        }
        auto& v = f.voice (0);
        EXPECT_FALSE (v.isVoiceActive()) << block;
        endings.emplace_back (v.controlCounter, v.lfo1.phase);
    }
    for (size_t k = 1; k < endings.size(); ++k)
        EXPECT_EQ (endings[k], endings[0]) << k;
}

TEST (WavetableVoice, UnisonSumIsScaledByCopyCount)
{
    // Copies without detune play in phase; their left gains sum to n/2 against 0.5 for the
    // plain oscillator, so the unison level is n x 10^((-3 - 1.75 n) / 20) of the plain one.
    auto level = [] (bool unison, int copies)
    {
        RenderFixture f;
        f.forEachVoice ([&] (WavetableVoice& v)
                        {
                            makePlain (v);
                            v.unisonAmount = 0.0;
                            v.setNumUnisonVoices (copies);
                            v.setUnisonActive (unison);
                            v.unisonWasActive = unison;
                        });
        f.render (64); // silent voices take over the new copies
        const auto out = f.render (RenderFixture::noteOn (69), 24000);
        return rms (out, 0, 12000, 12000);
    };
    for (int n : { 2, 4, 8 })
    {
        const auto expected = n * std::pow (10.0, (-3.0 - 1.75 * n) / 20.0);
        EXPECT_NEAR (level (true, n) / level (false, n), expected, expected * 0.01) << n << " copies";
    }
}

TEST (WavetableVoice, UnisonFollowsThePitchWithTheModulationMatrixOff)
{
    RenderFixture f;
    f.forEachVoice ([] (WavetableVoice& v)
                    {
                        makePlain (v);
                        v.setUnisonActive (true);
                        v.unisonWasActive = true;
                        v.isModActive = false;
                    });
    const auto out = f.render (RenderFixture::noteOn (69), 48000);
    EXPECT_GT (rms (out, 0, 4800, 43200), 0.01);
    EXPECT_NEAR (measureFrequency (out.getReadPointer (0, 4800), 43200, f.sampleRate), 220.0, 0.5);
}

TEST (WavetableVoice, UnisonCountIsClampedAndTakenOverOnlyWhenSilent)
{
    RenderFixture f;
    auto& v = f.voice (0);
    for (const auto& [asked, expected] : { std::pair { 0, 2 }, std::pair { 1, 2 }, std::pair { 100, 8 }, std::pair { -7, 2 } })
    {
        v.setNumUnisonVoices (asked);
        EXPECT_EQ (v.pendingNumUnisonVoices.load(), expected) << asked;
        f.render (16);
        EXPECT_EQ (v.numUnisonVoices.load(), expected) << asked;
        EXPECT_EQ ((int) v.unisonOsc1.size(), expected) << asked;
        EXPECT_EQ ((int) v.unisonOsc2.size(), expected) << asked;
    }

    f.render (RenderFixture::noteOn (60), 256);
    v.setNumUnisonVoices (6);
    f.render (256);
    EXPECT_EQ (v.unisonOsc1.size(), 2u); // the sounding voice keeps its copies
    EXPECT_TRUE (v.unisonRebuildPending.load());

    v.setNumUnisonVoices (2); // back to the count in use: nothing pending any more
    EXPECT_FALSE (v.unisonRebuildPending.load());
}

TEST (WavetableVoice, UnisonSpreadPansCopiesAcrossTheField)
{
    RenderFixture f;
    auto& v = f.voice (0);
    v.setUnisonOsc1Pan (0.0);
    const double left[] = { 1.0, 2.0 / 3.0, 1.0 / 3.0, 0.0 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (v.unisonOsc1[(size_t) i]._oscGainL.getTargetValue(), left[i], 1e-12);
        EXPECT_NEAR (v.unisonOsc1[(size_t) i]._oscGainR.getTargetValue(), 1.0 - left[i], 1e-12);
    }
    v.setUnisonOsc1Pan (50.0); // shifts the whole spread right
    EXPECT_NEAR (v.unisonOsc1[0]._oscGainL.getTargetValue(), 0.5, 1e-12);
    EXPECT_NEAR (v.unisonOsc1[3]._oscGainR.getTargetValue(), 1.0, 1e-12);
}

TEST (WavetableVoice, LongerBlockThanPreparedRendersInPieces)
{
    RenderFixture reference (48000.0, 1024), small (48000.0, 64);
    for (auto* f : { &reference, &small })
        f->forEachVoice ([] (WavetableVoice& v) { v.setNoiseActive (false); });
    const auto a = reference.render (RenderFixture::noteOn (69), 8000, 1000);
    const auto b = small.render (RenderFixture::noteOn (69), 8000, 1000);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (rms (b, ch, 2000, 6000), rms (a, ch, 2000, 6000), rms (a, ch, 2000, 6000) * 0.02);
}

// Seeded voices repeat their noise and random detune exactly; another seed draws other values.
TEST (WavetableVoice, SeededRandomnessRepeatsExactly)
{
    const auto renderWithSeed = [] (juce::int64 seed)
    {
        RenderFixture f;
        f.forEachVoice ([] (WavetableVoice& v)
                        {
                            v.setNoiseActive (true);
                            v.unisonType = 2;
                        });
        for (int i = 0; i < RenderFixture::numVoices; ++i)
            f.voice (i).seedRandom (seed + i);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 67, 1.0f), 100);
        return f.render (midi, 4800);
    };
    const auto equal = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return false;
        return true;
    };
    const auto first = renderWithSeed (5);
    EXPECT_GT (first.getRMSLevel (0, 0, first.getNumSamples()), 0.0f);
    EXPECT_TRUE (equal (first, renderWithSeed (5)));
    EXPECT_FALSE (equal (first, renderWithSeed (6)));
}
