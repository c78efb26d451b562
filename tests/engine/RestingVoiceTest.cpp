#include <gtest/gtest.h>

#include "engine/RenderFixture.h"
#include "engine/WavetableVoiceTestAccess.h"
#include "synth/TavikSynthAudioProcessor.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A pluck: silent once its decay reaches the sustain of 0, while the key is still held.
void pluck (WavetableVoice& v)
{
    v.ampParameters = { 0.003f, 0.05f, 0.0f, 0.1f };
    v.seedRandom (11);
}

// Notes held past their decay, then what can follow a resting voice: a release, the same note
// again (the resting voice is released and another starts), a note on the freed voice (its
// oscillators go on from where they were), and a full keyboard that steals the voices still
// held. Times in seconds.
juce::MidiBuffer heldThenRetriggered (double rate)
{
    juce::MidiBuffer midi;
    const auto at = [rate] (double seconds) { return (int) (seconds * rate); };
    const auto on = [&] (int note, double t, float velocity = 0.9f) { midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), at (t)); };
    for (int note : { 60, 64, 67 })
        on (note, 0.0);
    on (72, 0.31);
    midi.addEvent (juce::MidiMessage::noteOff (1, 64), at (0.6));
    on (60, 0.7, 0.5);
    on (64, 0.9);
    for (int i = 0; i < RenderFixture::numVoices; ++i)
        on (40 + 2 * i, 1.2 + 0.01 * i);
    return midi;
}

struct SkippedAndFull
{
    RenderFixture skipped, full;

    SkippedAndFull (double rate, int preparedBlock) : skipped (rate, preparedBlock), full (rate, preparedBlock)
    {
        full.forEachVoice (WavetableVoiceTestAccess::renderRestInFull);
    }

    void forEachVoice (const std::function<void (WavetableVoice&)>& f)
    {
        skipped.forEachVoice (f);
        full.forEachVoice (f);
    }

    juce::int64 piecesAtRest (RenderFixture& f)
    {
        juce::int64 n = 0;
        f.forEachVoice ([&] (WavetableVoice& v) { n += WavetableVoiceTestAccess::piecesAtRest (v); });
        return n;
    }
};

void expectSameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const std::string& where)
{
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (std::memcmp (a.getReadPointer (ch) + i, b.getReadPointer (ch) + i, sizeof (float)) != 0)
            {
                ADD_FAILURE() << where << ": channel " << ch << " sample " << i << ": " << a.getSample (ch, i)
                              << " skipped, " << b.getSample (ch, i) << " rendered in full";
                return;
            }
}
} // namespace

// A voice resting at a sustain of 0 is stepped instead of rendered, and the output stays the
// same to the bit through the rest, the release from it, a retrigger of its note and a steal:
// whatever moves while it rests (oscillator and unison phases, detune, glide, LFOs, the
// modulation envelope, noise) goes on exactly as a full render moves it.
TEST (RestingVoice, SkippingMatchesTheFullRenderToTheBit)
{
    struct Case
    {
        const char* name;
        std::function<void (WavetableVoice&)> setup;
    };
    const Case cases[] = {
        { "default sound", [] (WavetableVoice&) {} },
        { "unison off", [] (WavetableVoice& v) { v.setUnisonActive (false); } },
        { "eight copies, random detune, sub",
          [] (WavetableVoice& v)
          {
              v.setNumUnisonVoices (8);
              v.unisonType = 2;
              v.unisonAmount = 0.7;
              v.subOsc.setActive (true);
          } },
        { "glide still moving", [] (WavetableVoice& v) { v.glideEnabled = true; v.glideTime = 2.0f; } },
        { "LFOs on the gain, the pitch, the table position and the cutoff",
          [] (WavetableVoice& v)
          {
              v.lfo1.setFrequency (7.0);
              v.lfo1.findLink (v.amplitudeTarget)->setAmount (0.9);
              v.lfo1.findLink (v.osc1.pitchTarget)->setAmount (0.05);
              v.lfo1.findLink (v.osc2.positionTarget)->setAmount (0.4);
              v.lfo2.setFrequency (3.0);
              v.lfo2._retrigger = false;
              v.lfo2.findLink (v.amplitudeTarget)->setAmount (-0.5);
              v.lfo2.findLink (v.filter1.cutoffTarget)->setAmount (0.6);
          } },
        { "modulation envelope decaying on, envelope on the gain",
          [] (WavetableVoice& v)
          {
              v.modParameters = { 0.0f, 1.5f, 0.0f, 0.2f };
              v.modEnvelope.findLink (v.osc1.pitchTarget)->setAmount (0.1);
              v.modEnvelope.findLink (v.filter2.cutoffTarget)->setAmount (0.5);
              v.ampEnvelope.findLink (v.amplitudeTarget)->setAmount (0.8);
              v.ampEnvelope.findLink (v.osc2.positionTarget)->setAmount (0.3);
          } },
        { "noise through a path, drives, band and high pass",
          [] (WavetableVoice& v)
          {
              v.setNoiseActive (true);
              v._noiseType = 2;
              v.driveEnabled = true;
              v.drive1.setDrive (0.7f);
              v.drive2.setDrive (0.3f);
              v.filter1._filterType = bandPass;
              v.filter2._filterType = highPass;
              v.filter1.setResonance (4.0);
          } },
        { "noise straight out, filters off",
          [] (WavetableVoice& v)
          {
              v.setNoiseActive (true);
              v._isFilterPathOne = false;
              v.filter1._active = v.filter2._active = false;
          } },
        { "modulation matrix off", [] (WavetableVoice& v) { v.isModActive = false; } },
    };
    struct Setting
    {
        double rate;
        int preparedBlock, block;
        bool pairs;
    };
    const Setting settings[] = { { 48000.0, 512, 512, true }, { 44100.0, 100, 37, true },
                                 { 96000.0, 256, 1000, true }, { 192000.0, 64, 64, false } };

    // Each case at two of the settings, in turn.
    for (size_t i = 0; i < std::size (cases); ++i)
        for (const auto& s : { settings[i % 4], settings[(i + 1) % 4] })
        {
            const auto& c = cases[i];
            const auto where = std::string (c.name) + " at " + std::to_string ((int) s.rate) + " Hz, block "
                               + std::to_string (s.block) + (s.pairs ? "" : ", voice by voice");
            SkippedAndFull f (s.rate, s.preparedBlock);
            f.skipped.renderInPairs (s.pairs);
            f.full.renderInPairs (s.pairs);
            f.forEachVoice ([&] (WavetableVoice& v) { pluck (v); c.setup (v); });
            f.skipped.render (1); // silent voices take over a new unison count
            f.full.render (1);
            const int length = (int) (1.6 * s.rate);
            const auto midi = heldThenRetriggered (s.rate);
            const auto a = f.skipped.render (midi, length, s.block);
            const auto b = f.full.render (midi, length, s.block);
            expectSameBits (a, b, where);
            EXPECT_GT (b.getMagnitude (0, length), 0.0f) << where;
            EXPECT_GT (f.piecesAtRest (f.skipped), 0) << where << ": no voice rested";
            EXPECT_EQ (f.piecesAtRest (f.full), 0) << where;
        }
}

// A new sustain level reaches a held note at once, so a resting note sounds again when the
// sustain is raised: the skip ends with it, and the output stays the same.
TEST (RestingVoice, RaisedSustainWakesARestingNote)
{
    SkippedAndFull f (48000.0, 512);
    f.forEachVoice (pluck);
    const auto first = f.skipped.render (RenderFixture::noteOn (60), 48000);
    expectSameBits (first, f.full.render (RenderFixture::noteOn (60), 48000), "resting");
    ASSERT_GT (f.piecesAtRest (f.skipped), 0);

    f.forEachVoice ([] (WavetableVoice& v) { v.ampParameters.sustain = 0.5f; });
    const auto pieces = f.piecesAtRest (f.skipped);
    const auto a = f.skipped.render (4800);
    const auto b = f.full.render (4800);
    expectSameBits (a, b, "after the sustain was raised");
    EXPECT_GT (a.getMagnitude (0, 4800), 0.01f);
    EXPECT_EQ (f.piecesAtRest (f.skipped), pieces);
}

// The skip starts only once the note is silent and its filters hold nothing, goes on block
// after block while the key is held, and the voice stays active and frees itself exactly as a
// fully rendered one does.
TEST (RestingVoice, RestsOnlyWhenSilentAndStaysActive)
{
    SkippedAndFull f (48000.0, 512);
    f.forEachVoice (pluck);
    f.forEachVoice ([] (WavetableVoice& v) { v.filter1.setResonance (8.0); });
    juce::AudioBuffer<float> a (2, 512), b (2, 512);
    juce::MidiBuffer midi = RenderFixture::noteOn (60);
    auto& voice = f.skipped.voice (0);

    int firstRest = -1;
    for (int block = 0; block < 200; ++block)
    {
        f.skipped.renderBlock (a, midi);
        f.full.renderBlock (b, midi);
        midi.clear();
        expectSameBits (a, b, "block " + std::to_string (block));
        if (firstRest < 0 && WavetableVoiceTestAccess::piecesAtRest (voice) > 0)
            firstRest = block;
        if (firstRest < 0)
            EXPECT_EQ (WavetableVoiceTestAccess::piecesAtRest (voice), 0);
        ASSERT_TRUE (voice.isVoiceActive());
    }
    // The envelope is at 0 after 53 ms (5 blocks); the resonant filters then ring out first.
    ASSERT_GE (firstRest, 5);
    EXPECT_LT (firstRest, 100);
    EXPECT_EQ (WavetableVoiceTestAccess::piecesAtRest (voice), 200 - firstRest);

    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
    f.skipped.renderBlock (a, midi);
    f.full.renderBlock (b, midi);
    expectSameBits (a, b, "release");
    EXPECT_FALSE (voice.isVoiceActive());
    EXPECT_FALSE (f.full.voice (0).isVoiceActive());
}

// Through the processor with delay and reverb: a resting voice adds nothing, like a free one,
// and the effects after the voices see the same block either way.
TEST (RestingVoice, ProcessorOutputIsTheSameWithDelayAndReverb)
{
    std::unique_ptr<TavikSynthAudioProcessor> synths[2];
    for (int k = 0; k < 2; ++k)
    {
        synths[k] = std::make_unique<TavikSynthAudioProcessor>();
        auto& synth = *synths[k];
        synth.prepareToPlay (48000.0, 256);
        synth.setReverbActive (true);
        synth.setDelayActive (true);
        synth.forEachVoiceLocked ([k] (WavetableVoice& v)
                                  {
                                      pluck (v);
                                      if (k == 1)
                                          WavetableVoiceTestAccess::renderRestInFull (v);
                                  });
    }
    juce::MidiBuffer midi;
    for (int note : { 48, 55, 62 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
    juce::AudioBuffer<float> a (2, 256), b (2, 256);
    for (int block = 0; block < 400; ++block)
    {
        a.clear();
        b.clear();
        auto midiA = midi, midiB = midi;
        synths[0]->processBlock (a, midiA);
        synths[1]->processBlock (b, midiB);
        midi.clear();
        expectSameBits (a, b, "block " + std::to_string (block));
    }
    EXPECT_GT (WavetableVoiceTestAccess::piecesAtRest (*synths[0]->getVoice (0)), 300);
}
