/*
 * Checks the processor from the host's side: its defaults, then prepareToPlay, processBlock and
 * processBlockBypassed under varying rates, block sizes and tempos. The tests build a synth, feed
 * it MIDI block by block and judge both the rendered samples and the processor's own fields, such
 * as ramps, delay lines and voices. Because bypassFade starts at 0 and moves as blocks are
 * rendered, several tests must first render enough blocks to reach full level, and the number of
 * blocks rendered decides what they see.
 */
#include <gtest/gtest.h>

#include "SynthTestSupport.h"

using namespace synthtest;

TEST (SynthProcessor, FixedAnswersAndConstructedDefaults)
{
    // Constructed directly and not prepared, so these are the values before a host has given a
    // sample rate. That is why isActive is still false and bypassFade still rests at 0.
    auto synth = std::make_unique<TavikSynthAudioProcessor>();
    EXPECT_EQ (synth->getName(), "Tavik Synth");
    EXPECT_EQ (synth->getNumPrograms(), 1);
    EXPECT_EQ (synth->getCurrentProgram(), 0);
    EXPECT_TRUE (synth->getProgramName (0).isEmpty());
    EXPECT_EQ (synth->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (synth->acceptsMidi());
    EXPECT_FALSE (synth->producesMidi());
    EXPECT_TRUE (synth->hasEditor());
    EXPECT_TRUE (synth->getParameters().isEmpty());
    EXPECT_GE (synth->getTotalNumOutputChannels(), 2);

    EXPECT_FALSE (synth->isActive.load());
    EXPECT_EQ (synth->synth.getNumVoices(), 16);
    EXPECT_EQ (synth->osc1Wave.name, "Classic");
    EXPECT_EQ (synth->osc2Wave.name, "Classic");
    EXPECT_EQ (synth->getNumWaveformsOsc1(), 4);
    EXPECT_FLOAT_EQ (synth->delay0Params.delayTime, 200.0f);
    EXPECT_FLOAT_EQ (synth->delay1Params.feedback, 0.5f);
    EXPECT_TRUE (synth->delay0Params.active);
    EXPECT_FALSE (synth->reverbActive);
    EXPECT_FLOAT_EQ (synth->revParams.wetLevel, 0.2f);
    EXPECT_FLOAT_EQ (synth->revParams.dryLevel, 0.8f);
    EXPECT_FLOAT_EQ (synth->masterLevel.getTargetValue(), 1.0f);
    EXPECT_FLOAT_EQ (synth->bypassFade.getCurrentValue(), 0.0f);
    EXPECT_EQ (synth->waveKey.size(), 29u);
    synth->forEachVoice ([] (WavetableVoice& v) {
        EXPECT_TRUE (v.osc1._isActive);
        EXPECT_TRUE (v.osc2._isActive);
        EXPECT_EQ (v.osc1.fade.getTargetValue(), 1.0);
        EXPECT_EQ (v.lfo1.getNumFrames(), 4);
        for (auto& copy : v.unisonOsc2)
            EXPECT_EQ (copy.getNumFrames(), 4);
    });
}

TEST (SynthProcessor, BelowCdRateItIsInactiveAndLeavesTheBufferAlone)
{
    // The limit lies at 44100 Hz: 32000 and 22050 leave the processor inactive, 44100 itself is
    // accepted. Both process calls must then return without touching the buffer, even with a note
    // in the MIDI input, so the two channels are filled with different marks that would reveal a
    // clear or a mix.
    auto synth = makeSynth (32000.0, 512);
    EXPECT_FALSE (synth->isActive.load());
    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, 0.25f), buffer.setSample (1, i, -0.5f);
    auto midi = midiOf ({ juce::MidiMessage::noteOn (1, 60, 1.0f) });
    synth->processBlock (buffer, midi);
    synth->processBlockBypassed (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 10), 0.25f);
    EXPECT_EQ (buffer.getSample (1, 63), -0.5f);

    synth->prepareToPlay (44100.0, 512);
    EXPECT_TRUE (synth->isActive.load());
    // A refused rate turns the processor off but is not stored, so sampleRate keeps the last
    // accepted value.
    synth->prepareToPlay (22050.0, 512);
    EXPECT_FALSE (synth->isActive.load());
    EXPECT_EQ (synth->sampleRate, 44100.0); // nothing else changed
}

TEST (SynthProcessor, RendersHostMidiIntoSoundHeadless)
{
    auto synth = makeSynth();
    auto on = render (*synth, 512, midiOf ({ juce::MidiMessage::noteOn (1, 72, 0.9f) }));
    float loud = 0.0f;
    // Twenty blocks of 512 are 10240 samples, well past the fade-in from silence, so the peak is
    // taken at full level.
    for (int b = 0; b < 20; ++b)
        loud = std::max (loud, peak (render (*synth, 512)));
    EXPECT_GT (loud, 0.01f);
    EXPECT_LT (loud, 4.0f);

    render (*synth, 512, midiOf ({ juce::MidiMessage::noteOff (1, 72) }));
    // Release (0.1 s) and the delay tail (feedback 0.5 at 200 ms) die away.
    juce::AudioBuffer<float> last;
    // 48000 * 6 / 512 gives 562 blocks, about six seconds at 48000 Hz. The delay repeats some 30
    // times in that span, and 0.5 to the power of 30 is about 1e-9, far below the limit of 1e-4.
    for (int b = 0; b < 48000 * 6 / 512; ++b)
        last = render (*synth, 512);
    EXPECT_LT (peak (last), 1.0e-4f);
}

TEST (SynthProcessor, AnySampleRateAndBlockSizeStaysFiniteAndFits)
{
    struct Case { double sr; int prepared; int rendered; int channels; };
    // The cases include blocks larger than the prepared size (1000 after 64), a prepared size of
    // 0, an empty block, mono output and no output channels at all.
    const Case cases[] = {
        { 44100.0, 512, 512, 2 },   { 48000.0, 0, 256, 2 },     { 96000.0, 64, 1000, 2 },
        { 192000.0, 8192, 8192, 2 }, { 48000.0, 512, 512, 1 },   { 48000.0, 128, 300, 1 },
        { 48000.0, 512, 0, 2 },      { 88200.0, 512, 512, 0 },   { 48000.0, 1, 37, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sr) + " Hz, prepared " + juce::String (c.prepared) + ", block "
                      + juce::String (c.rendered) + ", channels " + juce::String (c.channels));
        auto synth = makeSynth (c.sr, c.prepared);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        // Places the second note on the block's last sample, where splitting the block at MIDI
        // events leaves the shortest remainder. For an empty block jmax turns -1 into position 0.
        midi.addEvent (juce::MidiMessage::noteOn (1, 67, 1.0f), juce::jmax (0, c.rendered - 1));
        float loudest = 0.0f;
        for (int b = 0; b < 8; ++b)
        {
            auto out = render (*synth, c.rendered, b == 0 ? midi : juce::MidiBuffer {}, c.channels);
            ASSERT_TRUE (allFinite (out));
            loudest = std::max (loudest, peak (out));
        }
        // A block without samples or channels has nothing to measure. Elsewhere any level above 0
        // will do, because short blocks end early in the fade-in: 8 blocks of 37 samples cover 296
        // of its 2400 samples.
        if (c.rendered > 0 && c.channels > 0)
            EXPECT_GT (loudest, 0.0f);
    }
}

TEST (SynthProcessor, PreparingAgainKeepsStateUnlessRateOrBlockSizeChanges)
{
    auto synth = makeSynth (48000.0, 512);
    render (*synth, 512, midiOf ({ juce::MidiMessage::noteOn (1, 60, 1.0f) }));
    for (int b = 0; b < 30; ++b)
        render (*synth, 512);
    // Looks through the whole ring, not just the read position, so the result does not depend on
    // where the line is currently writing.
    const auto ringHasSound = [&] {
        return std::any_of (std::begin (synth->delayLine0.buffer), std::end (synth->delayLine0.buffer),
                            [] (float x) { return x != 0.0f; });
    };
    ASSERT_TRUE (ringHasSound());
    // The same rate and block size again must not cut a running delay tail. The next call changes
    // the block size alone, and that is enough to clear the line.
    synth->prepareToPlay (48000.0, 512);
    EXPECT_TRUE (ringHasSound());
    synth->prepareToPlay (48000.0, 256);
    EXPECT_FALSE (ringHasSound());
}

TEST (SynthProcessor, RampLengthsFollowTheSampleRate)
{
    auto synth = makeSynth (48000.0, 512);
    // 2400 steps are 0.05 s at 48000 Hz and the 480 of programFade are 0.01 s. The targets differ
    // from the starting values, since bypassFade rests at 0 and masterLevel at 1; without a
    // difference there would be no ramp to count.
    EXPECT_EQ (rampSteps (synth->bypassFade, 1.0f), 2400);
    EXPECT_EQ (rampSteps (synth->masterLevel, 0.5f), 2400);
    EXPECT_EQ (rampSteps (synth->programFade, 0.0f), 480);
    // This ramp matches half a second counted in blocks instead of samples: 0.5 * 48000 / 512 =
    // 46.9, cut to 46. With the 441-sample blocks at 44100 Hz below it is exactly 50, so the block
    // size matters as much as the rate.
    EXPECT_EQ (rampSteps (synth->reverbGain, 1.0f), 46);
    auto* v = synth->getVoice (0);
    ASSERT_NE (v, nullptr);
    EXPECT_EQ (rampSteps (v->osc1.position, 1.0), 96);
    EXPECT_EQ (rampSteps (v->osc2._oscLevel, 0.0), 2400);
    EXPECT_EQ (rampSteps (v->subOsc.fade, 0.0), 480);
    EXPECT_EQ (rampSteps (v->filter1.cutoff, 50.0), 15);
    EXPECT_EQ (rampSteps (v->outputGain, 1.0f), 48);

    synth->prepareToPlay (44100.0, 441);
    EXPECT_EQ (rampSteps (synth->programFade, 0.0f), 441);
    EXPECT_EQ (rampSteps (synth->reverbGain, 1.0f), 50);
}

TEST (SynthProcessor, OutputFadesInOverTheBypassRampAfterConstruction)
{
    auto synth = makeSynth (48000.0, 480);
    render (*synth, 480, midiOf ({ juce::MidiMessage::noteOn (1, 60, 1.0f) }));
    // Together with the block above this makes four, or 1920 of the 2400 samples, so the ramp must
    // still be moving. The fifth block lands exactly on its end.
    for (int b = 1; b < 4; ++b)
        render (*synth, 480);
    EXPECT_TRUE (synth->bypassFade.isSmoothing()); // 2400 samples = 5 blocks of 480
    render (*synth, 480);
    EXPECT_FALSE (synth->bypassFade.isSmoothing());
    EXPECT_EQ (synth->bypassFade.getCurrentValue(), 1.0f);
}

TEST (SynthProcessor, BypassFadesOutThenCutsNotesAndClearsDelayThenFadesBackIn)
{
    auto synth = makeSynth (48000.0, 480);
    render (*synth, 480, midiOf ({ juce::MidiMessage::noteOn (1, 60, 1.0f) }));
    // Eleven blocks in total complete the fade-in, so the fade-out below starts from 1 and its
    // length can be counted exactly.
    for (int b = 0; b < 10; ++b)
        render (*synth, 480);
    ASSERT_EQ (synth->bypassFade.getCurrentValue(), 1.0f);

    juce::MidiBuffer none;
    juce::AudioBuffer<float> out (2, 480);
    for (int b = 0; b < 5; ++b)
    {
        EXPECT_NE (synth->bypassFade.getCurrentValue(), 0.0f) << b; // still fading: the block runs
        out.clear();
        synth->processBlockBypassed (out, none);
        EXPECT_GT (peak (out), 0.0f) << b;
    }
    EXPECT_EQ (synth->bypassFade.getCurrentValue(), 0.0f); // floor(0.05 x 48000) = 2400 samples
    EXPECT_LT (std::abs (out.getSample (0, 479)), 1.0e-4f);
    // Fading out only turns the output down. The voice keeps running until the next bypassed call
    // finds the fade at 0 and stops it.
    EXPECT_TRUE (synth->getVoice (0)->isVoiceActive());

    // Silent: the next bypassed call stops every voice, clears the delay lines and leaves
    // the buffer as it came.
    juce::AudioBuffer<float> passThrough (2, 480);
    passThrough.clear();
    // One mark in an otherwise empty buffer shows whether the silent call clears or overwrites
    // what the host passed in.
    passThrough.setSample (0, 3, 0.7f);
    synth->processBlockBypassed (passThrough, none);
    EXPECT_EQ (passThrough.getSample (0, 3), 0.7f);
    synth->forEachVoice ([] (WavetableVoice& v) { EXPECT_FALSE (v.isVoiceActive()); });
    EXPECT_TRUE (std::all_of (std::begin (synth->delayLine0.buffer), std::end (synth->delayLine0.buffer),
                              [] (float x) { return x == 0.0f; }));

    // Once: further silent blocks leave the lines alone (a mark in the ring survives).
    synth->delayLine0.buffer[100] = 0.25f;
    for (int b = 0; b < 3; ++b)
        synth->processBlockBypassed (passThrough, none);
    EXPECT_EQ (synth->delayLine0.buffer[100], 0.25f);
    // Takes the mark out again so that it is not heard as an echo in the blocks that follow.
    synth->delayLine0.buffer[100] = 0.0f;

    // Leaving bypass fades in over the same length.
    render (*synth, 480);
    EXPECT_TRUE (synth->bypassFade.isSmoothing());
    EXPECT_NEAR (synth->bypassFade.getCurrentValue(), 480.0f / 2400.0f, 1.0e-4f);

    // The next bypass that falls silent clears the lines again.
    synth->delayLine1.buffer[100] = 0.25f;
    // Even a full-length fade is over after five blocks, so eight leave room for the later call
    // that does the clearing.
    for (int b = 0; b < 8; ++b)
        synth->processBlockBypassed (passThrough, none);
    EXPECT_EQ (synth->delayLine1.buffer[100], 0.0f);
}

TEST (SynthProcessor, HostTempoRescalesBeatModeDelaysAndLfosAndIgnoresNonsense)
{
    auto synth = makeSynth (48000.0, 512);
    TempoPlayHead head;
    synth->setPlayHead (&head);
    synth->forEachVoice ([] (WavetableVoice& v) {
        v.lfo1._isHzMode = false;
        v.lfo1._beatRate = 0.25;
        v.lfo2._isHzMode = true;
        v.lfo2.setFrequency (3.0);
    });
    // Voice 5 plays no note in this test, so reading it shows that a tempo change reaches idle
    // voices too.
    const auto lfo1Hz = [&] { return synth->getVoice (5)->lfo1._baseFrequency; };

    // Delay times scale with old tempo over new: 200 ms * 120 / 60 = 400 ms. An LFO in beat mode
    // runs at bpm / (240 * _beatRate), here 60 / (240 * 0.25) = 1 Hz, and at 2 Hz once the tempo
    // is 120.
    head.bpm = 60.0;
    render (*synth, 512);
    EXPECT_NEAR (synth->delay0Params.delayTime, 400.0f, 1.0e-3f);
    EXPECT_NEAR (synth->delay1Params.delayTime, 400.0f, 1.0e-3f);
    EXPECT_NEAR (lfo1Hz(), 1.0, 1.0e-9);
    EXPECT_NEAR (synth->getVoice (5)->lfo1.phaseIncrement, 1.0 / 3000.0, 1.0e-12); // 1 Hz at 48000 / 16
    EXPECT_NEAR (synth->getVoice (5)->lfo2._baseFrequency, 3.0, 1.0e-12);

    head.bpm = 120.0;
    render (*synth, 512);
    EXPECT_NEAR (synth->delay0Params.delayTime, 200.0f, 1.0e-3f);
    EXPECT_NEAR (lfo1Hz(), 2.0, 1.0e-9);

    // Zero, negative and non-finite tempos are ignored and the last good one stays. Used in the
    // scaling, they would give infinite, negative or NaN delay times.
    for (double nonsense : { 0.0, -90.0, std::nan (""), HUGE_VAL })
    {
        head.bpm = nonsense;
        render (*synth, 512);
        EXPECT_EQ (synth->currentBpm, 120.0);
        EXPECT_NEAR (synth->delay0Params.delayTime, 200.0f, 1.0e-3f);
        EXPECT_NEAR (lfo1Hz(), 2.0, 1.0e-9);
    }

    // Outside beat-rate mode the delay times stay.
    synth->isDelayBeatRateMode = false;
    head.bpm = 90.0;
    render (*synth, 512);
    EXPECT_NEAR (synth->delay0Params.delayTime, 200.0f, 1.0e-3f);
    // The play head is declared after the synth and so destroyed before it; the pointer has to be
    // taken back first.
    synth->setPlayHead (nullptr);
}

// The reverb's output takes its half gain in blocks that no voice writes to (all voices free,
// or resting at a sustain of 0), as in any other: its tail keeps its level when the last note ends.
TEST (SynthProcessor, ReverbTailKeepsItsLevelWhenNoVoiceSounds)
{
    auto synth = makeSynth (48000.0, 256);
    // With the delay off, the reverb is the one source left once the voice has ended, which makes
    // the comparison below possible.
    synth->setDelayActive (false);
    synth->setReverbActive (true);
    synth->setReverbMix (0.8f);
    render (*synth, 256, midiOf ({ juce::MidiMessage::noteOn (1, 60, 1.0f) }));
    // The reverb gain needs 0.5 * 48000 / 256 = 93 blocks to settle, and these 101 cover it. A
    // gain still moving would make the expected block wrong.
    for (int b = 0; b < 100; ++b)
        render (*synth, 256);
    render (*synth, 256, midiOf ({ juce::MidiMessage::noteOff (1, 60) }));
    // The limit of 40 blocks makes a voice that never ends fail the assertion below instead of
    // hanging the test.
    for (int b = 0; b < 40 && synth->getVoice (0)->isVoiceActive(); ++b)
        render (*synth, 256); // the voice still adds its last samples
    ASSERT_FALSE (synth->getVoice (0)->isVoiceActive());
    ASSERT_FALSE (synth->reverbGain.isSmoothing());

    // The next block is the reverb's answer to silence, at half level.
    auto reverb = synth->reverb;
    // The reverb was copied with its internal tail, so the copy and the original start the next
    // block from the same state. The copy must be taken before that block is rendered, and it gets
    // the levels the processor would set, scaled by the settled gain.
    auto params = synth->revParams;
    const auto k = synth->reverbGain.getTargetValue();
    params.wetLevel = synth->revParams.wetLevel * k;
    params.dryLevel = 1.0f - synth->revParams.wetLevel * k;
    reverb.setParameters (params);
    juce::AudioBuffer<float> expected (2, 256);
    expected.clear();
    reverb.processStereo (expected.getWritePointer (0), expected.getWritePointer (1), 256);
    const auto out = render (*synth, 256);
    ASSERT_GT (peak (out), 1.0e-4f);
    // Exact equality is fair here, because both sides run the same arithmetic on the same state
    // and a factor of 0.5 adds no rounding at these levels.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (out.getSample (ch, i), 0.5f * expected.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
