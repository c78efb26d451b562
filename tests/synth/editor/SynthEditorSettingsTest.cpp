/*
 * Calls the processor's setters as an editor would and checks the numbers they leave in the
 * voices, the effect records and the getters. For voice settings, a table pairs a setter call with
 * a reader and an expected number, and one loop runs the rows over the processor's voices. The
 * effect and section tests then call setters in sequence on one processor, so later calls there
 * build on earlier ones. The last test renders audio first, because the getters it checks depend
 * on which voices are sounding.
 */
#include <gtest/gtest.h>

#include "../SynthTestSupport.h"

#include <functional>

using namespace synthtest;

namespace
{
using Synth = TavikSynthAudioProcessor;

// Every voice must carry the value, not just voice 0: the reader runs on each voice.
struct SettingCase
{
    // Printed with the voice index on a failure, since all rows share one expectation line.
    const char* name;
    // Runs once per row, before any voice is read. It may make several calls, as the last row
    // does.
    std::function<void (Synth&)> apply;
    // Returns a double so that flags, integers, floats and doubles fit one table. A reader may add
    // several fields, which lets one row check a flag together with the target of its fade: on
    // gives 1 + 1 = 2, off gives 0 + 0 = 0.
    std::function<double (WavetableVoice&)> readVoice;
    // Compared within 1e-9. Settings passed as float therefore use values a float holds exactly,
    // such as 0.75 or 1.75; 0.4f is about 6e-9 away from 0.4 and would fail here.
    double expected;
};

// Expected values are worked out for the whole sum a reader returns. A position of 0.3 is read
// from the oscillator, its ramp target and the last unison oscillator, so 0.9. A pan of 50 gives a
// right gain of 0.75, plus the stored 50, so 50.75. Eight unison voices plus a raised rebuild flag
// give 9.
std::vector<SettingCase> voiceCases()
{
    using V = WavetableVoice;
    // Rows marked as ignored pass a section number or type outside the accepted range and expect
    // the starting state. In the last one, oscillator numbers 3 and 0 must leave both levels and
    // the active flag alone, so their sum stays 3. A quarter note at 120 BPM lasts half a second,
    // so that LFO row reads 0.25 + 2 Hz = 2.25.
    return {
        { "osc1 off", [] (Synth& s) { s.setOscActive (1, false); }, [] (V& v) { return v.osc1._isActive + v.osc1.fade.getTargetValue(); }, 0.0 },
        { "osc2 off", [] (Synth& s) { s.setOscActive (2, false); }, [] (V& v) { return v.osc2._isActive + v.osc2.fade.getTargetValue(); }, 0.0 },
        { "osc1 position", [] (Synth& s) { s.setOscPosition (1, 0.3); },
          [] (V& v) { return v.osc1._currentPosition + v.osc1.position.getTargetValue() + v.unisonOsc1.back()._currentPosition; }, 0.9 },
        { "osc2 position", [] (Synth& s) { s.setOscPosition (2, 0.7); }, [] (V& v) { return v.osc2.position.getTargetValue(); }, 0.7 },
        { "osc1 pan", [] (Synth& s) { s.setOscPan (1, -100.0); }, [] (V& v) { return v.osc1._oscGainL.getTargetValue() - v.osc1._oscGainR.getTargetValue(); }, 1.0 },
        { "osc2 pan", [] (Synth& s) { s.setOscPan (2, 50.0); }, [] (V& v) { return v.osc2._oscGainR.getTargetValue() + v.osc2.pan; }, 50.75 },
        { "osc1 level", [] (Synth& s) { s.setOscLevel (1, 1.5); }, [] (V& v) { return v.osc1._oscLevel.getTargetValue() + v.unisonOsc1[0]._oscLevel.getTargetValue(); }, 3.0 },
        { "osc2 semitone", [] (Synth& s) { s.setOscSemitone (2, -7); }, [] (V& v) { return v.osc2._semitone_tune; }, -7.0 },
        { "sub on", [] (Synth& s) { s.setSubActive (true); }, [] (V& v) { return v.subOsc._isActive + v.subOsc.fade.getTargetValue(); }, 2.0 },
        { "sub level", [] (Synth& s) { s.setSubLevel (0.25); }, [] (V& v) { return v.subOsc._oscLevel.getTargetValue(); }, 0.25 },
        { "sub tone", [] (Synth& s) { s.setSubPosition (1.0); }, [] (V& v) { return v.subOsc._currentPosition + v.subOsc.position.getTargetValue(); }, 2.0 },
        { "sub octave", [] (Synth& s) { s.setSubSemitone (-24); }, [] (V& v) { return v.subOsc._semitone_tune; }, -24.0 },
        { "noise on", [] (Synth& s) { s.setNoiseActive (true); }, [] (V& v) { return v._isActive + v.noiseFade.getTargetValue(); }, 2.0 },
        { "noise pink", [] (Synth& s) { s.setNoiseType (2); }, [] (V& v) { return v._noiseType; }, 2.0 },
        { "noise level", [] (Synth& s) { s.setNoiseLevel (1.75f); }, [] (V& v) { return v._level; }, 1.75 },
        { "noise to filter 2", [] (Synth& s) { s.setNoiseToFilter (2, true); }, [] (V& v) { return v._isFilterPathTwo; }, 1.0 },
        { "noise off filter 1", [] (Synth& s) { s.setNoiseToFilter (1, false); }, [] (V& v) { return v._isFilterPathOne; }, 0.0 },
        { "unison off", [] (Synth& s) { s.setUnisonActive (false); }, [] (V& v) { return v.unisonEnabled + v.unisonOsc2[0].fade.getTargetValue(); }, 0.0 },
        { "unison noise mode", [] (Synth& s) { s.setUnisonType (2); }, [] (V& v) { return v.unisonType; }, 2.0 },
        { "unison amount", [] (Synth& s) { s.setUnisonAmount (0.4); }, [] (V& v) { return v.unisonAmount; }, 0.4 },
        { "unison voices", [] (Synth& s) { s.setNumUnisonVoices (8); }, [] (V& v) { return v.pendingNumUnisonVoices.load() + v.unisonRebuildPending.load(); }, 9.0 },
        { "filter 1 off", [] (Synth& s) { s.setFilterActive (1, false); }, [] (V& v) { return v.filter1._active; }, 0.0 },
        { "filter 2 high-pass", [] (Synth& s) { s.setFilterType (2, 2); }, [] (V& v) { return v.filter2._filterType; }, 2.0 },
        { "filter 2 type 3 ignored", [] (Synth& s) { s.setFilterType (2, 3); }, [] (V& v) { return v.filter2._filterType; }, 0.0 },
        { "filter 1 cutoff", [] (Synth& s) { s.setFilterCutoff (1, 440.0); }, [] (V& v) { return v.filter1.cutoff.getTargetValue(); }, 440.0 },
        { "drive on", [] (Synth& s) { s.setDriveActive (true); }, [] (V& v) { return v.driveEnabled + v.drive1.enabled + v.drive2.enabled; }, 3.0 },
        { "drive amount", [] (Synth& s) { s.setDrive (0.5f); }, [] (V& v) { return v.drive2.pre_gain_dB; }, 21.0 },
        { "amp attack", [] (Synth& s) { s.setAmpEnvelope (EnvelopeStage::attack, 0.75f); }, [] (V& v) { return v.ampParameters.attack; }, 0.75 },
        { "amp sustain", [] (Synth& s) { s.setAmpEnvelope (EnvelopeStage::sustain, 0.25f); }, [] (V& v) { return v.ampParameters.sustain; }, 0.25 },
        { "env decay", [] (Synth& s) { s.setModEnvelope (EnvelopeStage::decay, 2.0f); }, [] (V& v) { return v.modParameters.decay; }, 2.0 },
        { "env release", [] (Synth& s) { s.setModEnvelope (EnvelopeStage::release, 4.0f); }, [] (V& v) { return v.modParameters.release; }, 4.0 },
        { "lfo1 rate", [] (Synth& s) { s.setLfoFrequency (1, 2.5); }, [] (V& v) { return v.lfo1._baseFrequency; }, 2.5 },
        { "lfo2 quarter at 120", [] (Synth& s) { s.setLfoBeatRate (2, 0.25); }, [] (V& v) { return v.lfo2._beatRate + v.lfo2._baseFrequency; }, 2.25 },
        { "lfo2 zero length ignored", [] (Synth& s) { s.setLfoBeatRate (2, 0.0); }, [] (V& v) { return v.lfo2._beatRate; }, 0.0 },
        { "lfo1 synced", [] (Synth& s) { s.setLfoHzMode (1, false); }, [] (V& v) { return v.lfo1._isHzMode; }, 0.0 },
        { "lfo2 no retrigger", [] (Synth& s) { s.setLfoRetrigger (2, false); }, [] (V& v) { return v.lfo2._retrigger; }, 0.0 },
        { "lfo1 square", [] (Synth& s) { s.setLfoWaveform (1, Waveform::square); }, [] (V& v) { return (int) v.lfo1._waveform + v.lfo1.position.getTargetValue(); }, 3.0 },
        { "lfo2 attack", [] (Synth& s) { s.setLfoAttack (2, 3.0f); }, [] (V& v) { return v.lfo2FadeParameters.attack; }, 3.0 },
        { "matrix off", [] (Synth& s) { s.setModActive (false); }, [] (V& v) { return v.isModActive; }, 0.0 },
        { "glide on", [] (Synth& s) { s.setGlideActive (true); }, [] (V& v) { return v.glideEnabled; }, 1.0 },
        { "glide time", [] (Synth& s) { s.setGlideTime (0.25f); }, [] (V& v) { return v.glideTime; }, 0.25 },
        { "osc 3 ignored", [] (Synth& s) { s.setOscLevel (3, 0.0); s.setOscActive (0, false); },
          [] (V& v) { return v.osc1._oscLevel.getTargetValue() + v.osc2._oscLevel.getTargetValue() + v.osc1._isActive; }, 3.0 },
    };
}
} // namespace

// No audio is rendered between the setter and the reads, so a setter has to reach the voices by
// itself, including voices that play no note. Values that ramp are read through their targets for
// the same reason.
TEST (SynthEditorSettings, EveryVoiceOperationReachesEveryVoice)
{
    for (const auto& c : voiceCases())
    {
        // A new processor for each row keeps settings from leaking into the next. With a shared
        // one, the level of 1.5 from an earlier row would upset the sum of 3 that the last row
        // expects.
        auto synth = makeSynth();
        c.apply (*synth);
        // Takes the count from the synthesiser, so the check follows a change in the number of
        // voices.
        for (int i = 0; i < synth->synth.getNumVoices(); ++i)
            EXPECT_NEAR (c.readVoice (*synth->getVoice (i)), c.expected, 1.0e-9) << c.name << " voice " << i;
    }
}

// These settings are held once on the processor, not per voice, so the fields are read directly.
// The order of the delay calls matters, because the feedback of each line depends on the mode and
// the times set before it.
TEST (SynthEditorSettings, EffectOperationsSetTheRecordsTheBlockReads)
{
    auto synth = makeSynth();
    synth->setReverbActive (true);
    synth->setReverbRoomSize (0.3f);
    synth->setReverbWidth (0.6f);
    synth->setReverbMix (0.25f);
    EXPECT_TRUE (synth->reverbActive);
    // The target is what the setter decides; the current value may still be on its way there.
    EXPECT_EQ (synth->reverbGain.getTargetValue(), 1.0f);
    EXPECT_EQ (synth->revParams.roomSize, 0.3f);
    EXPECT_EQ (synth->revParams.width, 0.6f);
    // One mix value is split into wet and dry parts that add up to 1: 0.25 wet leaves 0.75 dry.
    EXPECT_EQ (synth->revParams.wetLevel, 0.25f);
    EXPECT_EQ (synth->revParams.dryLevel, 0.75f);

    synth->setDelayActive (false);
    // A single switch has to turn off both delay lines.
    EXPECT_FALSE (synth->delay0Params.active);
    EXPECT_FALSE (synth->delay1Params.active);
    EXPECT_EQ (synth->delayLine1.onGain.getTargetValue(), 0.0f);

    // Beat-rate mode: the feedback is a decay per quarter note (500 ms at 120 BPM).
    synth->setDelayBeatRateMode (true);
    synth->setDelayTime (0, 500.0f);
    synth->setDelayTime (1, 250.0f);
    // An infinite time must leave the 250 ms in place; the feedback check and the settings read
    // further down both rely on it.
    synth->setDelayTime (1, std::numeric_limits<float>::infinity()); // kept
    synth->setDelayFeedback (0.5);
    EXPECT_FLOAT_EQ (synth->delay0Params.feedback, 0.5f);
    EXPECT_FLOAT_EQ (synth->delay1Params.feedback, std::sqrt (0.5f));
    // The master keeps the number as entered, not the value converted for a line.
    EXPECT_EQ (synth->delayMasterFeedback, 0.5);
    synth->setDelayBeatRateMode (false);
    synth->setDelayFeedback (0.5);
    EXPECT_FLOAT_EQ (synth->delay1Params.feedback, 0.5f);
    synth->setDelayMix (0.4f);
    // Both lines carry the full 0.4 each; the mix is not shared out between them.
    EXPECT_EQ (synth->delay0Params.mix + synth->delay1Params.mix, 0.8f);

    // The getter reports the entered values: the mix is 0.4, not the sum of both lines, and the
    // rejected infinite time does not show up.
    const auto d = synth->getDelaySettings();
    EXPECT_FALSE (d.active);
    EXPECT_EQ (d.time0, 500.0f);
    EXPECT_EQ (d.time1, 250.0f);
    EXPECT_EQ (d.mix, 0.4f);
    EXPECT_FALSE (d.beatRateMode);
    // This test sets no tempo, so 120 is the starting value. It is also what makes a quarter note
    // 60000 / 120 = 500 ms above.
    EXPECT_EQ (d.bpm, 120.0);
    const auto r = synth->getReverbSettings();
    EXPECT_TRUE (r.active);
    EXPECT_EQ (r.wetLevel, 0.25f);
}

// Writes through the setters and reads back through the getters, one section at a time. The values
// differ from the starting state where the setter is under test, so a getter that reads the wrong
// section would show.
TEST (SynthEditorSettings, SectionReadsShowWhatTheOperationsWrote)
{
    auto synth = makeSynth();
    synth->setOscActive (2, false);
    synth->setOscLevel (2, 0.5);
    synth->setOscPosition (2, 0.25);
    synth->setOscPan (2, 100.0);
    synth->setOscSemitone (2, 12);
    const auto o = synth->getOscSettings (2);
    EXPECT_FALSE (o.active);
    EXPECT_EQ (o.level, 0.5);
    EXPECT_EQ (o.position, 0.25);
    // Full right pan must give exactly 1, so the comparison allows no rounding.
    EXPECT_EQ (o.gainRight, 1.0);
    EXPECT_EQ (o.semitones, 12);

    // The setter only leaves a pending count and a rebuild flag in the voices, so the getter has
    // to report the pending count.
    synth->setNumUnisonVoices (6);
    EXPECT_EQ (synth->getUnisonSettings().voices, 6); // asked for, not yet taken over
    synth->setDrive (0.25f);
    synth->setDriveActive (true);
    // Compared with room for rounding, because the voices hold the drive in decibels: an amount of
    // 0.5 is stored there as 21.
    EXPECT_FLOAT_EQ (synth->getDriveSettings().amount, 0.25f);
    EXPECT_TRUE (synth->getDriveSettings().active);
    synth->setFilterCutoff (2, 5000.0);
    synth->setFilterType (2, 1);
    EXPECT_EQ (synth->getFilterSettings (2).cutoff, 5000.0);
    EXPECT_EQ (synth->getFilterSettings (2).type, 1);
    synth->setLfoBeatRate (1, 0.5);
    synth->setLfoHzMode (1, false);
    synth->setLfoWaveform (1, Waveform::saw);
    const auto l = synth->getLfoSettings (1);
    EXPECT_FALSE (l.hzMode);
    EXPECT_EQ (l.beatRate, 0.5);
    // Half a whole note at 120 BPM lasts one second, hence 1 Hz. Setting the beat rate updates the
    // base frequency too.
    EXPECT_EQ (l.baseFrequency, 1.0);
    EXPECT_EQ (l.waveform, Waveform::saw);
    EXPECT_EQ (synth->getLfoDisplayValues (1).modulatedFrequency, 1.0f); // not ticked yet: the base rate
    synth->setModActive (false);
    EXPECT_FALSE (synth->getModActive());
    synth->setGlideTime (1.5f);
    EXPECT_EQ (synth->getGlideSettings().time, 1.5f);

    // Out-of-range section numbers read as an empty section.
    EXPECT_FALSE (synth->getOscSettings (0).active);
    // Sections are numbered from 1, so 0 is just below the range and 3 just above it. The getters
    // must return plain defaults there and not index past the end.
    EXPECT_EQ (synth->getFilterSettings (3).type, 0);
    EXPECT_EQ (synth->getPlayingOscPosition (5), 0.0);
}

// With several notes held, the display can show only one voice. This pins which one is picked, and
// that voice 0 is used when nothing sounds.
TEST (SynthEditorSettings, DisplayReadsFollowTheHighestSoundingVoice)
{
    auto synth = makeSynth (48000.0, 256);
    synth->setFilterCutoff (1, 800.0);
    render (*synth, 256);
    EXPECT_NEAR (synth->getPlayingFilterCutoff (1), 800.0, 1.0e-6); // no note: voice 0

    // Two notes take voices 0 and 1; the second voice is read, and its position is what it plays.
    synth->setOscPosition (1, 0.6);
    // Both notes start in the same block and are held to the end of the test, so voices 0 and 1
    // sound together.
    render (*synth, 256, midiOf ({ juce::MidiMessage::noteOn (1, 60, 0.8f), juce::MidiMessage::noteOn (1, 64, 0.8f) }));
    // 200 blocks of 256 samples at 48 kHz are about 1.07 seconds, time for the position ramp to
    // reach 0.6.
    for (int i = 0; i < 200; ++i)
        render (*synth, 256);
    EXPECT_NEAR (synth->getPlayingOscPosition (1), 0.6, 1.0e-6);
    // Current and target are set together, so no ramp is left and the value can be read without
    // another block. Voice 0 still stands at 0.6, so a result of 0.1 can only come from voice 1.
    synth->getVoice (1)->osc1.position.setCurrentAndTargetValue (0.1); // only the sounding voice 1
    EXPECT_NEAR (synth->getPlayingOscPosition (1), 0.1, 1.0e-9);
}
