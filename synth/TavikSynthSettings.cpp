// The operations that change one kind of setting in every voice or in the effects. Each takes
// stateLock for the few plain writes it makes, so that no write overlaps an audio block (see
// the thread rule in the header). The controller map calls the same operations inside the
// block, where stateLock is already held (it is recursive).
#include "synth/TavikSynthAudioProcessor.h"

#include <cmath>

namespace
{
// Gives null for any number other than 1 or 2, as do the three lookups below. The operations test
// isPair first and may then use the result without a null check.
KvOsc* oscOf (WavetableVoice& v, int osc)
{
    return osc == 1 ? &v.osc1 : osc == 2 ? &v.osc2 : nullptr;
}

// The extra oscillators that sound along with the main one in unison. A setting that they share
// has to be written to them as well as to the main oscillator.
std::vector<KvOsc>* unisonCopiesOf (WavetableVoice& v, int osc)
{
    return osc == 1 ? &v.unisonOsc1 : osc == 2 ? &v.unisonOsc2 : nullptr;
}

KvFilter* filterOf (WavetableVoice& v, int filter)
{
    return filter == 1 ? &v.filter1 : filter == 2 ? &v.filter2 : nullptr;
}

KvLFO* lfoOf (WavetableVoice& v, int lfo)
{
    return lfo == 1 ? &v.lfo1 : lfo == 2 ? &v.lfo2 : nullptr;
}

bool isPair (int n) { return n == 1 || n == 2; }

// Both writes are needed: _currentPosition is what the editor's getters report, and the target is
// what the smoothed position moves to. With only one of them written, the display and the sound
// would disagree.
void setStoredPosition (KvOsc& osc, double position)
{
    osc._currentPosition = position;
    osc.position.setTargetValue (position);
}

// Returns a reference into p, so one assignment in the caller can set any of the four stages.
float& envelopeField (juce::KvADSR::Parameters& p, EnvelopeStage stage)
{
    switch (stage)
    {
        case EnvelopeStage::attack:  return p.attack;
        case EnvelopeStage::decay:   return p.decay;
        case EnvelopeStage::sustain: return p.sustain;
        case EnvelopeStage::release: break;
    }
    return p.release;
}
} // namespace

//==============================================================================
void TavikSynthAudioProcessor::setOscActive (int osc, bool on)
{
    editedByUser();
    if (! isPair (osc))
        return;
    forEachVoiceLocked ([=] (WavetableVoice& v) { oscOf (v, osc)->setActive (on); });
}

void TavikSynthAudioProcessor::setOscPosition (int osc, double position)
{
    editedByUser();
    if (! isPair (osc))
        return;
    // The unison copies hold positions of their own. They are set in the same locked pass, so that
    // no block plays them apart from the main oscillator.
    forEachVoiceLocked ([=] (WavetableVoice& v) {
        setStoredPosition (*oscOf (v, osc), position);
        for (auto& copy : *unisonCopiesOf (v, osc))
            setStoredPosition (copy, position);
    });
}

void TavikSynthAudioProcessor::setOscPan (int osc, double pan)
{
    editedByUser();
    if (! isPair (osc))
        return;
    // Maps the pan -100..100 to a right gain of 0..1, with the left gain as its complement. A pan
    // of 50 gives 0.75 on the right and 0.25 on the left, and the centre gives 0.5 on each side.
    const double right = (pan / 100.0 + 1.0) * 0.5;
    forEachVoiceLocked ([=] (WavetableVoice& v) {
        auto& o = *oscOf (v, osc);
        o.pan = pan;
        o._oscGainL.setTargetValue (1.0 - right);
        o._oscGainR.setTargetValue (right);
        // The unison copies are panned by the voice, which has a separate method for each
        // oscillator.
        if (osc == 1)
            v.setUnisonOsc1Pan (pan);
        else
            v.setUnisonOsc2Pan (pan);
    });
}

void TavikSynthAudioProcessor::setOscLevel (int osc, double level)
{
    editedByUser();
    if (! isPair (osc))
        return;
    forEachVoiceLocked ([=] (WavetableVoice& v) {
        oscOf (v, osc)->_oscLevel.setTargetValue (level);
        for (auto& copy : *unisonCopiesOf (v, osc))
            copy._oscLevel.setTargetValue (level);
    });
}

void TavikSynthAudioProcessor::setOscSemitone (int osc, int semitones)
{
    editedByUser();
    if (! isPair (osc))
        return;
    forEachVoiceLocked ([=] (WavetableVoice& v) { oscOf (v, osc)->_semitone_tune = semitones; });
}

//==============================================================================
void TavikSynthAudioProcessor::setSubActive (bool on)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { v.subOsc.setActive (on); });
}

void TavikSynthAudioProcessor::setSubLevel (double level)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { v.subOsc._oscLevel.setTargetValue (level); });
}

void TavikSynthAudioProcessor::setSubPosition (double position)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { setStoredPosition (v.subOsc, position); });
}

void TavikSynthAudioProcessor::setSubSemitone (int semitones)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { v.subOsc._semitone_tune = semitones; });
}

//==============================================================================
void TavikSynthAudioProcessor::setNoiseActive (bool on)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { v.setNoiseActive (on); });
}

void TavikSynthAudioProcessor::setNoiseType (int type)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { v._noiseType = type; });
}

void TavikSynthAudioProcessor::setNoiseLevel (float level)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { v._level = level; });
}

void TavikSynthAudioProcessor::setNoiseToFilter (int filter, bool on)
{
    editedByUser();
    if (! isPair (filter))
        return;
    // Each filter has its own flag, so the noise can feed both filters, one of them or neither.
    // The choice yields the flag itself, which is then assigned.
    forEachVoiceLocked ([=] (WavetableVoice& v) { (filter == 1 ? v._isFilterPathOne : v._isFilterPathTwo) = on; });
}

//==============================================================================
void TavikSynthAudioProcessor::setUnisonActive (bool on)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { v.setUnisonActive (on); });
}

void TavikSynthAudioProcessor::setUnisonType (int type)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { v.unisonType = type; });
}

void TavikSynthAudioProcessor::setUnisonAmount (double amount)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { v.unisonAmount = amount; });
}

void TavikSynthAudioProcessor::setNumUnisonVoices (int count)
{
    editedByUser();
    // Building a voice's copies allocates: the lock is taken voice by voice, so a block waits
    // for one voice's copies at most. A voice takes its new copies over only while silent.
    const int voices = synth.getNumVoices();
    for (int i = 0; i < voices; ++i)
    {
        // The lock ends with each pass of the loop, so a block may run between two voices and find
        // them with different requested counts. getUnisonSettings reads voice 0, which is the
        // first to be updated.
        const juce::ScopedLock sl (stateLock);
        if (auto* v = getVoice (i))
            v->setNumUnisonVoices (count);
    }
}

//==============================================================================
void TavikSynthAudioProcessor::setFilterActive (int filter, bool on)
{
    editedByUser();
    if (! isPair (filter))
        return;
    forEachVoiceLocked ([=] (WavetableVoice& v) { filterOf (v, filter)->_active = on; });
}

void TavikSynthAudioProcessor::setFilterType (int filter, int type)
{
    editedByUser();
    // The range test relies on lowPass being the smallest FilterType value and highPass the
    // largest. A type added outside these bounds would be refused until the test is changed.
    if (! isPair (filter) || type < FilterType::lowPass || type > FilterType::highPass)
        return;
    forEachVoiceLocked ([=] (WavetableVoice& v) { filterOf (v, filter)->_filterType = type; });
}

void TavikSynthAudioProcessor::setFilterCutoff (int filter, double hz)
{
    editedByUser();
    // A cutoff that is NaN or infinite is dropped here, before it can reach the filters of every
    // voice. The previous cutoff stays.
    if (! isPair (filter) || ! std::isfinite (hz))
        return;
    forEachVoiceLocked ([=] (WavetableVoice& v) { filterOf (v, filter)->setCutOff (hz); });
}

//==============================================================================
void TavikSynthAudioProcessor::setDriveActive (bool on)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) {
        // The voice and its two drive stages each have a flag, and all three change in one pass.
        // getDriveSettings reports the voice's flag.
        v.driveEnabled = on;
        v.drive1.enabled = on;
        v.drive2.enabled = on;
    });
}

void TavikSynthAudioProcessor::setReverbActive (bool on)
{
    editedByUser();
    const juce::ScopedLock sl (stateLock);
    reverbActive = on;
    // The flag changes at once and is what the editor reads, while the gain moves towards its
    // target so that the reverb fades in or out.
    reverbGain.setTargetValue (on ? 1.0f : 0.0f);
}

void TavikSynthAudioProcessor::setReverbRoomSize (float roomSize)
{
    editedByUser();
    const juce::ScopedLock sl (stateLock);
    revParams.roomSize = roomSize;
}

void TavikSynthAudioProcessor::setReverbWidth (float width)
{
    editedByUser();
    const juce::ScopedLock sl (stateLock);
    revParams.width = width;
}

void TavikSynthAudioProcessor::setReverbMix (float wetLevel)
{
    editedByUser();
    const juce::ScopedLock sl (stateLock);
    revParams.wetLevel = wetLevel;
    // Dry and wet always add up to 1: a wet level of 0.3 leaves 0.7 dry.
    revParams.dryLevel = 1.0f - wetLevel;
}

//==============================================================================
void TavikSynthAudioProcessor::setDelayActive (bool on)
{
    editedByUser();
    const juce::ScopedLock sl (stateLock);
    // The active flags feed getDelaySettings, and setOn switches the lines themselves. Both have
    // to change together.
    delay0Params.active = on;
    delay1Params.active = on;
    delayLine0.setOn (on);
    delayLine1.setOn (on);
}

void TavikSynthAudioProcessor::setDelayTime (int line, float ms)
{
    editedByUser();
    // A time that is not finite (a tempo of 0 somewhere upstream) keeps the line's time.
    if ((line != 0 && line != 1) || ! std::isfinite (ms))
        return;
    const juce::ScopedLock sl (stateLock);
    (line == 0 ? delay0Params : delay1Params).delayTime = ms;
}

void TavikSynthAudioProcessor::setDelayFeedback (double feedback)
{
    editedByUser();
    const juce::ScopedLock sl (stateLock);
    // Keeps the value as the user set it. The gains below are derived from it, and
    // getDelaySettings reports this one rather than a derived gain.
    delayMasterFeedback = feedback;
    // In beat-rate mode an echo loses the factor `feedback` per quarter note, whatever the
    // line's length.
    const auto feedbackFor = [&] (float delayMs) {
        // The exponent is the delay's length in quarter notes. At 120 bpm a quarter lasts 500 ms,
        // so a 250 ms line has exponent 0.5, and a feedback of 0.25 becomes 0.5 per echo. Two
        // echoes then fit in a quarter and lose 0.25 together, just as one echo of a 500 ms line
        // does.
        return isDelayBeatRateMode ? (float) std::pow (feedback, (double) delayMs * currentBpm / 60000.0) : (float) feedback;
    };
    // The lines can differ in length, so in beat-rate mode each needs a gain of its own.
    delay0Params.feedback = feedbackFor (delay0Params.delayTime);
    delay1Params.feedback = feedbackFor (delay1Params.delayTime);
}

void TavikSynthAudioProcessor::setDelayMix (float mix)
{
    editedByUser();
    const juce::ScopedLock sl (stateLock);
    delay0Params.mix = mix;
    delay1Params.mix = mix;
}

void TavikSynthAudioProcessor::setDelayBeatRateMode (bool beatRate)
{
    editedByUser();
    const juce::ScopedLock sl (stateLock);
    isDelayBeatRateMode = beatRate;
}

//==============================================================================
void TavikSynthAudioProcessor::setAmpEnvelope (EnvelopeStage stage, float value)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { envelopeField (v.ampParameters, stage) = value; });
}

void TavikSynthAudioProcessor::setModEnvelope (EnvelopeStage stage, float value)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { envelopeField (v.modParameters, stage) = value; });
}

//==============================================================================
void TavikSynthAudioProcessor::setLfoFrequency (int lfo, double hz)
{
    editedByUser();
    if (! isPair (lfo) || ! std::isfinite (hz))
        return;
    forEachVoiceLocked ([=] (WavetableVoice& v) { lfoOf (v, lfo)->setFrequency (hz); });
}

void TavikSynthAudioProcessor::setLfoBeatRate (int lfo, double wholeNotes)
{
    editedByUser();
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths,
    // since every ordering comparison with NaN is false. The second test then refuses infinity.
    if (! isPair (lfo) || ! (wholeNotes > 0.0) || ! std::isfinite (wholeNotes))
        return;
    // The note length and the rate it gives change together, in one block gap.
    const juce::ScopedLock sl (stateLock);
    // The tempo is read under the same lock as the writes, so all voices get a rate from one and
    // the same tempo. This is why the lock is taken here and the loop is plain forEachVoice.
    const auto hz = KvLFO::frequencyForBeatRate (wholeNotes, currentBpm);
    forEachVoice ([&] (WavetableVoice& v) {
        auto& l = *lfoOf (v, lfo);
        l._beatRate = wholeNotes;
        // A tempo that gives no usable rate leaves the LFO's frequency alone. The note length has
        // been stored by then and is kept.
        if (std::isfinite (hz) && hz > 0.0)
            l.setFrequency (hz);
    });
}

void TavikSynthAudioProcessor::setLfoHzMode (int lfo, bool hzMode)
{
    editedByUser();
    if (! isPair (lfo))
        return;
    // Changes the mode only. The stored frequency and note length both remain, so neither is lost
    // by switching back and forth.
    forEachVoiceLocked ([=] (WavetableVoice& v) { lfoOf (v, lfo)->_isHzMode = hzMode; });
}

void TavikSynthAudioProcessor::setLfoRetrigger (int lfo, bool retrigger)
{
    editedByUser();
    if (! isPair (lfo))
        return;
    forEachVoiceLocked ([=] (WavetableVoice& v) { lfoOf (v, lfo)->_retrigger = retrigger; });
}

void TavikSynthAudioProcessor::setLfoWaveform (int lfo, Waveform waveform)
{
    editedByUser();
    if (! isPair (lfo))
        return;
    forEachVoiceLocked ([=] (WavetableVoice& v) { lfoOf (v, lfo)->setWaveform (waveform); });
}

void TavikSynthAudioProcessor::setLfoAttack (int lfo, float seconds)
{
    editedByUser();
    if (! isPair (lfo))
        return;
    // The fade-in time is written to the voice's fade parameters, the same place from which
    // getLfoSettings reads it.
    forEachVoiceLocked ([=] (WavetableVoice& v) {
        (lfo == 1 ? v.lfo1FadeParameters : v.lfo2FadeParameters).attack = seconds;
    });
}

//==============================================================================
void TavikSynthAudioProcessor::setModActive (bool on)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { v.isModActive = on; });
}

void TavikSynthAudioProcessor::setGlideActive (bool on)
{
    editedByUser();
    // The glide time is a separate setting and is kept while glide is off.
    forEachVoiceLocked ([=] (WavetableVoice& v) { v.glideEnabled = on; });
}

void TavikSynthAudioProcessor::setGlideTime (float seconds)
{
    editedByUser();
    forEachVoiceLocked ([=] (WavetableVoice& v) { v.glideTime = seconds; });
}
