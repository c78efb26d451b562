/*
 * Drives the synthesiser with MIDI through RenderFixture and reads the voices' state afterwards.
 * The first tests fix how received notes map to voices: the shift down by an octave, ignored low
 * notes, repeats, phase re-arming and stealing. The last two look at the audio itself, first that
 * silence leaves the buffer untouched, then that extreme settings with random events give finite,
 * bounded samples.
 */
#include <gtest/gtest.h>

#include "tests/engine/RenderFixture.h"

#include <cmath>

TEST (KvSynthesiser, NoteOnAndOffWorkOneOctaveBelowTheReceivedNumber)
{
    RenderFixture f;
    f.play (juce::MidiMessage::noteOn (1, 60, 1.0f));
    EXPECT_EQ (f.activeVoices(), 1);
    EXPECT_EQ (f.voice (0).getCurrentlyPlayingNote(), 48);
    EXPECT_EQ (f.synth.lastNote, 48);
    // The increment is in cycles per sample, so times the rate it is a frequency. Note 48 lies 21
    // semitones below 69 (440 Hz), which gives about 130.8 Hz.
    EXPECT_DOUBLE_EQ (f.voice (0).osc1.baseIncrement * f.sampleRate, 440.0 * std::pow (2.0, -21.0 / 12.0));

    f.play (juce::MidiMessage::noteOff (1, 48)); // the shifted number is not what was received
    EXPECT_FALSE (f.voice (0).isReleased);
    f.play (juce::MidiMessage::noteOff (1, 60));
    EXPECT_TRUE (f.voice (0).isReleased);
}

TEST (KvSynthesiser, NotesThatWouldFallBelowZeroAreIgnored)
{
    RenderFixture f;
    // Received notes 0 to 11 would become -12 to -1 after the shift.
    for (int note = 0; note < 12; ++note)
        f.play (juce::MidiMessage::noteOn (1, note, 1.0f));
    EXPECT_EQ (f.activeVoices(), 0);
    // 36 is the value lastNote starts with; ignored notes must not change it, since it serves as
    // the glide source of the next note.
    EXPECT_EQ (f.synth.lastNote, 36);

    f.play (juce::MidiMessage::noteOn (1, 12, 1.0f)); // note 0 is still a note
    EXPECT_EQ (f.activeVoices(), 1);
    f.play (juce::MidiMessage::noteOff (1, 11)); // would match "no note" (-1) after the shift
    EXPECT_FALSE (f.voice (0).isReleased);
    EXPECT_EQ (f.voice (1).getCurrentlyPlayingNote(), -1);
}

TEST (KvSynthesiser, RepeatedNoteReleasesTheSoundingVoiceAndStartsAnother)
{
    RenderFixture f;
    f.play (juce::MidiMessage::noteOn (1, 72, 1.0f));
    // Lets the first voice sound for a while, so that its release has a tail and it is still
    // active when the repeat has taken voice 1.
    f.render (4800);
    f.play (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 64));
    EXPECT_TRUE (f.voice (0).isReleased);
    EXPECT_TRUE (f.voice (0).isVoiceActive());
    EXPECT_EQ (f.voice (1).getCurrentlyPlayingNote(), 60);
    EXPECT_FALSE (f.voice (1).isReleased);
    // Full velocity stands for a gain of 0.3, so 64 of 127 gives about 0.151.
    EXPECT_FLOAT_EQ (f.voice (1).velocityGain, 0.3f * 64.0f / 127.0f);
    EXPECT_EQ (f.voice (1).previousNote, 60); // glide source: the last note played
}

TEST (KvSynthesiser, NoteStartRearmsPhasesOnIdleVoicesOnly)
{
    RenderFixture f;
    // With retrigger off, lfo2 must keep its phase even on an idle voice, which sets it apart from
    // lfo1 in the checks below.
    f.forEachVoice ([] (WavetableVoice& v) { v.lfo2._retrigger = false; });
    f.play (juce::MidiMessage::noteOn (1, 60, 1.0f));
    f.render (256);
    // Voice 0 now sounds; the next note re-arms the idle voices but not voice 0.
    f.synth.noteOn (1, 64, 1.0f);
    EXPECT_FALSE (f.voice (0).lfo1.resetPhase);
    EXPECT_FALSE (f.voice (0).unisonOsc1[0].resetPhase);
    // Voice 2 is checked because the second note goes to voice 1, leaving voice 2 idle.
    EXPECT_TRUE (f.voice (2).lfo1.resetPhase);
    EXPECT_FALSE (f.voice (2).lfo2.resetPhase);
    EXPECT_TRUE (f.voice (2).unisonOsc2[3].resetPhase);
}

TEST (KvSynthesiser, AllVoicesBusyStealsOne)
{
    RenderFixture f;
    f.synth.setNoteStealingEnabled (true);
    // 17 notes for 16 voices, so the last one finds no free voice.
    for (int i = 0; i < 17; ++i)
        f.play (juce::MidiMessage::noteOn (1, 40 + i, 1.0f));
    EXPECT_EQ (f.activeVoices(), 16);
    bool newestPlays = false;
    // The last note received is 40 + 16 = 56, which plays as 44. Any voice may hold it, as the
    // test does not fix which one is stolen.
    for (int i = 0; i < 16; ++i)
        newestPlays |= f.voice (i).getCurrentlyPlayingNote() == 40 + 16 - 12;
    EXPECT_TRUE (newestPlays);
}

TEST (KvSynthesiser, NoNoteWritesNothing)
{
    RenderFixture f;
    juce::AudioBuffer<float> buffer (2, 512);
    // A non-zero fill catches both mistakes at once: a renderer that clears the buffer and one
    // that adds something to it.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 512);
    f.synth.renderNextBlock (buffer, juce::MidiBuffer(), 0, 512);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (buffer.findMinMax (ch, 0, 512), juce::Range<float> (0.25f, 0.25f));
}

// Hostile settings and random MIDI at every supported rate and block size 0..8192: every
// sample stays finite and bounded.
TEST (KvSynthesiser, OutputStaysFiniteForAnyMidiAndBlockSplit)
{
    // The fixed seed gives the same settings and events on each run, so a failure can be repeated.
    juce::Random random (1234);
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        const int prepared = 1 + random.nextInt (4096);
        RenderFixture f (rate, prepared);
        f.forEachVoice ([] (WavetableVoice& v)
                        {
                            v.driveEnabled = true;
                            v.drive1.setDrive (1.0f);
                            v.drive2.setDrive (1.0f);
                            v.filter1.setResonance (10.7071);
                            v.filter2.setResonance (10.7071);
                            v.filter2._filterType = bandPass;
                            v.setNumUnisonVoices (8);
                            v.unisonType = 2;
                            v.unisonAmount = 1.0;
                            v.setNoiseActive (true);
                            v._noiseType = 2;
                            v._isFilterPathOne = false;
                            v.glideEnabled = true;
                            v.subOsc._semitone_tune = -24;
                            v.subOsc.setActive (true);
                            v.osc2._semitone_tune = 48;
                            // findLink's result is used without a check, so these four source and
                            // target pairs must exist in a newly built voice.
                            for (auto* link : { v.lfo1.findLink (v.osc1.pitchTarget), v.modEnvelope.findLink (v.filter1.cutoffTarget),
                                                v.lfo2.findLink (v.amplitudeTarget), v.ampEnvelope.findLink (v.osc2.pitchTarget) })
                                link->setAmount (1.0);
                        });

        int rendered = 0;
        while (rendered < (int) rate / 2)
        {
            // A block of 0 samples adds nothing to rendered, so the loop simply draws again; it
            // ends once half a second has been rendered.
            const int n = random.nextInt (8193); // 0 .. 8192, often longer than prepared
            juce::MidiBuffer midi;
            // Draws 0 to 11 events; the decrement in the condition makes the body run exactly as
            // often as the number drawn.
            for (int e = random.nextInt (12); --e >= 0;)
            {
                // nextInt needs a range above 0, so in an empty block every event is placed at 0.
                const int at = n > 0 ? random.nextInt (n) : 0;
                switch (random.nextInt (6))
                {
                    // Two of the six draws start notes, so that voices build up. The velocity can
                    // be 0, which MIDI treats as a note-off, and notes below 12 exercise the
                    // octave shift's lower end.
                    case 0: case 1: midi.addEvent (juce::MidiMessage::noteOn (1 + random.nextInt (16), random.nextInt (128), (juce::uint8) random.nextInt (128)), at); break;
                    case 2: midi.addEvent (juce::MidiMessage::noteOff (1 + random.nextInt (16), random.nextInt (128)), at); break;
                    case 3: midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), at); break;
                    case 4: midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, random.nextBool() ? 127 : 0), at); break;
                    default: midi.addEvent (juce::MidiMessage::allNotesOff (1), at); break;
                }
            }
            juce::AudioBuffer<float> buffer (2, n);
            f.renderBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)) && std::abs (buffer.getSample (ch, i)) < 100.0f)
                        << "rate " << rate << " block " << n << " sample " << i;
            rendered += n;
        }
    }
}
