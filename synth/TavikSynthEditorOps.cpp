// The editor's view of the sound: getters (voice 0 stands for all voices), the modulation
// depths and the controller assignments. Each takes stateLock briefly so that it never
// overlaps a block (see the thread rule in the header).
#include "synth/TavikSynthAudioProcessor.h"

namespace
{
// Returns a copy of table 0 of one frame, so the caller keeps its samples after stateLock has been
// released. An empty vector answers a negative frame, a frame at or past the count, and an
// oscillator without tables. With 4 frames, index 3 is the last one that yields samples.
std::vector<float> copyFirstTable (const WaveTableOsc& osc, int frame)
{
    // The editor asks only below the frame count, but a stale index must not read past it.
    if (frame < 0 || frame >= osc.getNumFrames() || osc.getNumTables() < 1)
        return {};
    return osc.getTable (frame, 0).samples;
}

// Maps a destination number to the matching target inside the given voice. The pointer leads into
// the voice itself, so it must not be kept once the lock on the voices is released.
Target* destinationTarget (WavetableVoice& v, int destination)
{
    switch (destination)
    {
        case ModDestination::amplitude:     return &v.amplitudeTarget;
        case ModDestination::filter1Cutoff: return &v.filter1.cutoffTarget;
        case ModDestination::filter2Cutoff: return &v.filter2.cutoffTarget;
        case ModDestination::osc1Position:  return &v.osc1.positionTarget;
        case ModDestination::osc2Position:  return &v.osc2.positionTarget;
        case ModDestination::osc1Pitch:     return &v.osc1.pitchTarget;
        case ModDestination::osc2Pitch:     return &v.osc2.pitchTarget;
        case ModDestination::lfo1Rate:      return &v.lfo1.rateTarget;
        case ModDestination::lfo2Rate:      return &v.lfo2.rateTarget;
        // A destination added to ModDestination also needs a case here. Without one it ends up as
        // null, and editDepth then silently changes nothing for it.
        default:                            return nullptr;
    }
}

// Names the source of a depth, so that editDepth and readDepth can each serve the public methods
// of all four sources.
enum class DepthSource { amp, env, lfo1, lfo2 };

// Returns a reference into the voice, under the same lifetime rule as destinationTarget. The lfo2
// case leaves the switch and reaches the final return, which gives the function a result on every
// path.
Source& depthSource (WavetableVoice& v, DepthSource s)
{
    switch (s)
    {
        case DepthSource::amp:  return v.ampEnvelope;
        case DepthSource::env:  return v.modEnvelope;
        case DepthSource::lfo1: return v.lfo1;
        case DepthSource::lfo2: break;
    }
    return v.lfo2;
}

// Sets the depth of one source and destination pair in every voice. Sources and targets belong to
// a voice, so both are looked up again for each one. Only a link that findLink returns is changed;
// where there is none, nothing is added.
void editDepth (TavikSynthAudioProcessor& p, DepthSource s, int destination, double amount)
{
    // Tested before editedByUser, so a call with an invalid destination is not reported as a user
    // edit.
    if (! ModDestination::isValid (destination))
        return;
    p.editedByUser();
    p.forEachVoiceLocked ([&] (WavetableVoice& v) {
        if (auto* target = destinationTarget (v, destination))
            if (auto* link = depthSource (v, s).findLink (*target))
                link->setAmount (amount);
    });
}

// Reads the depth from voice 0, which is enough because editDepth writes the same amount to all
// voices. The result 0.0 covers an invalid destination, no voice and no link, so a caller cannot
// tell a missing link from a depth of zero.
double readDepth (const TavikSynthAudioProcessor& p, DepthSource s, int destination)
{
    if (! ModDestination::isValid (destination))
        return 0.0;
    const juce::ScopedLock sl (p.stateLock);
    auto* v = p.getVoice (0);
    if (v == nullptr)
        return 0.0;
    auto* target = destinationTarget (*v, destination);
    // The probe is a throwaway listener built from the same target and member function that a real
    // link calls. It is never added to a list; it serves only as the value that each link's caller
    // is compared with.
    const ModulationTargetList::Listener<Target> probe (target, &Target::receiveFromSource);
    for (auto& link : depthSource (*v, s).targets)
        if (link.caller->equalObj (&probe))
            return link.getAmount();
    return 0.0;
}
} // namespace

namespace
{
// Asks for the message manager without creating one. getInstance() would create it on whichever
// thread happens to ask, and that may be the audio thread. With no manager the answer is false.
bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

// Forwards an edit to onUserEdit when it comes from the message thread and no QuietEdits scope is
// open. The callback runs synchronously. The operations here call this before they write, so a
// listener that reads the setting back inside the callback still gets the old value.
void TavikSynthAudioProcessor::editedByUser()
{
    // The controller map runs the same operations on the audio thread, and a host restores
    // states on a thread of its own. The depth belongs to the message thread: read it there only.
    if (! onMessageThread() || quietEditDepth > 0)
        return;
    if (onUserEdit)
        onUserEdit();
}

// Only scopes on the message thread count: that is the only thread whose edits are passed on.
TavikSynthAudioProcessor::QuietEdits::QuietEdits (TavikSynthAudioProcessor& p)
    : processor (p), counted (onMessageThread())
{
    // A counter rather than a flag, so that scopes can nest. Two open scopes bring it to 2,
    // closing the inner one leaves 1, and edits stay quiet until the outer one closes too.
    if (counted)
        ++processor.quietEditDepth;
}

// Goes by the answer stored at construction instead of asking for the thread again. A different
// answer at this point would leave the count too high or too low for good.
TavikSynthAudioProcessor::QuietEdits::~QuietEdits()
{
    if (counted)
        --processor.quietEditDepth;
}

// Runs fn on voice 0 under stateLock and returns its result, or a value-initialised result (0,
// false, an empty vector, default settings) when there is no voice. fn must return a value, since
// a reference or pointer into the voice would outlive the lock. It also receives a mutable voice
// from a const processor, so it should only read.
template <typename Fn>
static auto readVoice0 (const TavikSynthAudioProcessor& p, Fn&& fn) -> decltype (fn (std::declval<WavetableVoice&>()))
{
    const juce::ScopedLock sl (p.stateLock);
    if (auto* v = p.getVoice (0))
        return fn (*v);
    return {};
}

// Reads the stored position that setOscPosition writes, not the smoothed `position`, which may
// still be on its way there. getPlayingOscPosition is the one that follows the moving value.
double TavikSynthAudioProcessor::getOsc1BasePos() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.osc1._currentPosition; }); }
double TavikSynthAudioProcessor::getOsc2BasePos() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.osc2._currentPosition; }); }
// The target of the level's ramp, so a read straight after setOscLevel gives the new level and not
// a point along the way.
double TavikSynthAudioProcessor::getOsc1Level() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.osc1._oscLevel.getTargetValue(); }); }
double TavikSynthAudioProcessor::getOsc2Level() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.osc2._oscLevel.getTargetValue(); }); }
int TavikSynthAudioProcessor::getNumWaveformsOsc1() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.osc1.getNumFrames(); }); }
int TavikSynthAudioProcessor::getNumWaveformsOsc2() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.osc2.getNumFrames(); }); }
// The lock is taken anew for each call, so the frame count may have changed since
// getNumWaveformsOsc1 was asked. copyFirstTable therefore checks the index again under this lock.
std::vector<float> TavikSynthAudioProcessor::getOsc1Wave (int i) { return readVoice0 (*this, [i] (WavetableVoice& v) { return copyFirstTable (v.osc1, i); }); }
std::vector<float> TavikSynthAudioProcessor::getOsc2Wave (int i) { return readVoice0 (*this, [i] (WavetableVoice& v) { return copyFirstTable (v.osc2, i); }); }
double TavikSynthAudioProcessor::getFilter1Res() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.filter1._resonance; }); }
double TavikSynthAudioProcessor::getFilter2Res() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.filter2._resonance; }); }
// The voice stores the type as a plain number, hence the cast. With no voice the result is the
// FilterType whose value is 0.
FilterType TavikSynthAudioProcessor::getFilter1Type() const { return readVoice0 (*this, [] (WavetableVoice& v) { return (FilterType) v.filter1._filterType; }); }
FilterType TavikSynthAudioProcessor::getFilter2Type() const { return readVoice0 (*this, [] (WavetableVoice& v) { return (FilterType) v.filter2._filterType; }); }
// The envelope getters read the stored parameters that setAmpEnvelope and setModEnvelope write, so
// they show the settings and not the level a running envelope has reached.
float TavikSynthAudioProcessor::getAmpAttack() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.ampParameters.attack; }); }
float TavikSynthAudioProcessor::getAmpDecay() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.ampParameters.decay; }); }
float TavikSynthAudioProcessor::getAmpSustain() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.ampParameters.sustain; }); }
float TavikSynthAudioProcessor::getAmpRelease() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.ampParameters.release; }); }
float TavikSynthAudioProcessor::getEnvAttack() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.modParameters.attack; }); }
float TavikSynthAudioProcessor::getEnvDecay() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.modParameters.decay; }); }
float TavikSynthAudioProcessor::getEnvSustain() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.modParameters.sustain; }); }
float TavikSynthAudioProcessor::getEnvRelease() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.modParameters.release; }); }
std::vector<float> TavikSynthAudioProcessor::getLFO1Wave (int i) { return readVoice0 (*this, [i] (WavetableVoice& v) { return copyFirstTable (v.lfo1, i); }); }
std::vector<float> TavikSynthAudioProcessor::getLFO2Wave (int i) { return readVoice0 (*this, [i] (WavetableVoice& v) { return copyFirstTable (v.lfo2, i); }); }
// Unlike the levels this is the current value, so it can differ from one call to the next without
// any edit. It follows the LFO of voice 0 even while another voice is sounding.
double TavikSynthAudioProcessor::getLFO1Pos() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.lfo1.position.getCurrentValue(); }); }
double TavikSynthAudioProcessor::getLFO2Pos() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.lfo2.position.getCurrentValue(); }); }
float TavikSynthAudioProcessor::getLFO1Attack() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.lfo1FadeParameters.attack; }); }
float TavikSynthAudioProcessor::getLFO2Attack() const { return readVoice0 (*this, [] (WavetableVoice& v) { return v.lfo2FadeParameters.attack; }); }

// These wrappers only fix the source. The destination check and the edit report happen in
// editDepth, and the amount is passed on without clamping.
void TavikSynthAudioProcessor::editAmpDepth (int d, double x) { editDepth (*this, DepthSource::amp, d, x); }
void TavikSynthAudioProcessor::editEnvDepth (int d, double x) { editDepth (*this, DepthSource::env, d, x); }
void TavikSynthAudioProcessor::editLFO1Depth (int d, double x) { editDepth (*this, DepthSource::lfo1, d, x); }
void TavikSynthAudioProcessor::editLFO2Depth (int d, double x) { editDepth (*this, DepthSource::lfo2, d, x); }
double TavikSynthAudioProcessor::getAmpDepth (int d) const { return readDepth (*this, DepthSource::amp, d); }
double TavikSynthAudioProcessor::getEnvDepth (int d) const { return readDepth (*this, DepthSource::env, d); }
double TavikSynthAudioProcessor::getLFO1Depth (int d) const { return readDepth (*this, DepthSource::lfo1, d); }
double TavikSynthAudioProcessor::getLFO2Depth (int d) const { return readDepth (*this, DepthSource::lfo2, d); }

// The list is returned by value and is complete before the lock is released, so the editor can
// walk it while the audio thread uses the manager.
std::vector<int> TavikSynthAudioProcessor::getCCList (SynthParameter parameter) const
{
    const juce::ScopedLock sl (stateLock);
    return midiCCManager.getCCList (parameter);
}

// The edit is reported before stateLock is taken here, so this method does not hold the lock while
// onUserEdit runs.
void TavikSynthAudioProcessor::assignController (int cc, SynthParameter parameter)
{
    editedByUser();
    const juce::ScopedLock sl (stateLock);
    midiCCManager.addControlPair (cc, parameter);
}

void TavikSynthAudioProcessor::removeController (int cc, SynthParameter parameter)
{
    editedByUser();
    const juce::ScopedLock sl (stateLock);
    midiCCManager.removeControlPair (cc, parameter);
}

// Does not call editedByUser, unlike assignController and removeController: the request to learn
// is not itself reported as an edit.
void TavikSynthAudioProcessor::learnController (SynthParameter parameter)
{
    const juce::ScopedLock sl (stateLock);
    midiCCManager.startLearning (parameter);
}

// Installs a whole set of pairs without reporting a user edit. A caller that wants the change
// reported has to do so itself.
void TavikSynthAudioProcessor::setControllerMap (const std::vector<CCPair>& pairs)
{
    const juce::ScopedLock sl (stateLock);
    midiCCManager.setControlPairs (pairs);
}

//==============================================================================
// Section reads: everything one refresh shows, read in one locked pass.
OscillatorSettings TavikSynthAudioProcessor::getOscSettings (int osc) const
{
    // Oscillators are numbered from 1. Without this test the choice below would treat every number
    // other than 1 as oscillator 2.
    if (osc != 1 && osc != 2)
        return {};
    return readVoice0 (*this, [osc] (WavetableVoice& v) {
        const auto& o = osc == 1 ? v.osc1 : v.osc2;
        // The values are matched to the struct by position, so their order must follow its fields.
        // The right gain carries the pan: setOscPan stores 0 for -100, 0.5 for the centre and 1
        // for 100.
        return OscillatorSettings { o._isActive, o._oscLevel.getTargetValue(), o._currentPosition,
                                    o._oscGainR.getTargetValue(), o._semitone_tune };
    });
}

SubOscillatorSettings TavikSynthAudioProcessor::getSubOscSettings() const
{
    return readVoice0 (*this, [] (WavetableVoice& v) {
        const auto& o = v.subOsc;
        return SubOscillatorSettings { o._isActive, o._oscLevel.getTargetValue(), o._currentPosition, o._semitone_tune };
    });
}

NoiseSettings TavikSynthAudioProcessor::getNoiseSettings() const
{
    return readVoice0 (*this, [] (WavetableVoice& v) {
        return NoiseSettings { v._isActive, v._level, v._noiseType, v._isFilterPathOne, v._isFilterPathTwo };
    });
}

UnisonSettings TavikSynthAudioProcessor::getUnisonSettings() const
{
    return readVoice0 (*this, [] (WavetableVoice& v) {
        // A new count waits in pendingNumUnisonVoices until the voice can take its copies over.
        // Reporting the pending number shows the user the count just chosen: with 3 in use and 7
        // requested, the result is 7.
        const int voices = v.unisonRebuildPending.load() ? v.pendingNumUnisonVoices.load() : v.numUnisonVoices.load();
        return UnisonSettings { v.unisonEnabled, v.unisonAmount, v.unisonType, voices };
    });
}

FilterSettings TavikSynthAudioProcessor::getFilterSettings (int filter) const
{
    if (filter != 1 && filter != 2)
        return {};
    return readVoice0 (*this, [filter] (WavetableVoice& v) {
        const auto& f = filter == 1 ? v.filter1 : v.filter2;
        // This is the cutoff as set, without modulation. getPlayingFilterCutoff reads
        // modulatedCutoff instead.
        return FilterSettings { f._active, f._filterType, f.cutoff.getTargetValue(), f._resonance };
    });
}

DriveSettings TavikSynthAudioProcessor::getDriveSettings() const
{
    return readVoice0 (*this, [] (WavetableVoice& v) {
        // Turns the stored gain back into control units. For example, 12 dB at 24 dB per unit
        // gives 0.5. The test avoids a division by zero when dbPerUnit is 0.
        return DriveSettings { v.driveEnabled, v.drive1.dbPerUnit != 0.0f ? v.drive1.pre_gain_dB / v.drive1.dbPerUnit : 0.0f };
    });
}

ReverbSettings TavikSynthAudioProcessor::getReverbSettings() const
{
    const juce::ScopedLock sl (stateLock);
    return { reverbActive, revParams.roomSize, revParams.width, revParams.wetLevel };
}

DelaySettings TavikSynthAudioProcessor::getDelaySettings() const
{
    const juce::ScopedLock sl (stateLock);
    return { delay0Params.active, delay0Params.delayTime, delay1Params.delayTime, delay0Params.mix,
             delayMasterFeedback, isDelayBeatRateMode, currentBpm };
}

LfoSettings TavikSynthAudioProcessor::getLfoSettings (int lfo) const
{
    if (lfo != 1 && lfo != 2)
        return {};
    return readVoice0 (*this, [lfo] (WavetableVoice& v) {
        const auto& l = lfo == 1 ? v.lfo1 : v.lfo2;
        // The fade-in time lives in the voice beside the LFO, not in the LFO, so it needs its own
        // choice by number.
        const auto attack = lfo == 1 ? v.lfo1FadeParameters.attack : v.lfo2FadeParameters.attack;
        return LfoSettings { l._isHzMode, l._baseFrequency, l._beatRate, l._retrigger, l._waveform, attack };
    });
}

juce::KvADSR::Parameters TavikSynthAudioProcessor::getAmpEnvelope() const
{
    return readVoice0 (*this, [] (WavetableVoice& v) { return v.ampParameters; });
}

juce::KvADSR::Parameters TavikSynthAudioProcessor::getModEnvelope() const
{
    return readVoice0 (*this, [] (WavetableVoice& v) { return v.modParameters; });
}

GlideSettings TavikSynthAudioProcessor::getGlideSettings() const
{
    return readVoice0 (*this, [] (WavetableVoice& v) { return GlideSettings { v.glideEnabled, v.glideTime }; });
}

bool TavikSynthAudioProcessor::getModActive() const
{
    const juce::ScopedLock sl (stateLock);
    auto* v = getVoice (0);
    // With no voice the answer is true. readVoice0 would give false in that case, which is why it
    // is not used here.
    return v == nullptr || v->isModActive;
}

double TavikSynthAudioProcessor::getCurrentBpm() const
{
    const juce::ScopedLock sl (stateLock);
    return currentBpm;
}

int TavikSynthAudioProcessor::getOsc1WaveId() const
{
    const juce::ScopedLock sl (stateLock);
    // The wave id belongs to the processor and not to a voice, so it can be read even when there
    // are no voices.
    return osc1Wave.id;
}

int TavikSynthAudioProcessor::getOsc2WaveId() const
{
    const juce::ScopedLock sl (stateLock);
    return osc2Wave.id;
}

//==============================================================================
// Display reads.
template <typename Fn>
static double readPlayingVoice (const TavikSynthAudioProcessor& p, Fn&& fn)
{
    const juce::ScopedLock sl (p.stateLock);
    // Walks from the highest voice down and takes the first active one. With voices 2 and 5
    // sounding, voice 5 is shown. Voice 0 is accepted even when idle, so the display still has a
    // value between notes.
    for (int n = p.synth.getNumVoices() - 1; n >= 0; --n)
        if (auto* v = p.getVoice (n))
            if (n == 0 || v->isVoiceActive())
                return fn (*v);
    return 0.0;
}

double TavikSynthAudioProcessor::getPlayingOscPosition (int osc) const
{
    if (osc != 1 && osc != 2)
        return 0.0;
    return readPlayingVoice (*this, [osc] (WavetableVoice& v) { return (osc == 1 ? v.osc1 : v.osc2).position.getCurrentValue(); });
}

double TavikSynthAudioProcessor::getPlayingFilterCutoff (int filter) const
{
    if (filter != 1 && filter != 2)
        return 0.0;
    return readPlayingVoice (*this, [filter] (WavetableVoice& v) {
        // Reads where the modulated cutoff is heading, not the point its smoothing has reached.
        return (filter == 1 ? v.filter1 : v.filter2).modulatedCutoff.getTargetValue();
    });
}

LfoDisplayValues TavikSynthAudioProcessor::getLfoDisplayValues (int lfo) const
{
    if (lfo != 1 && lfo != 2)
        return {};
    const juce::ScopedLock sl (stateLock);
    LfoDisplayValues values;
    // Filled in before the voice is looked up, so the tempo is valid even when there is no voice
    // and the other values keep their defaults.
    values.bpm = currentBpm;
    if (auto* v = getVoice (0))
    {
        const auto& l = lfo == 1 ? v->lfo1 : v->lfo2;
        // An LFO that has not ticked yet runs at its base rate.
        values.modulatedFrequency = (float) (l.currentFrequency > 0.0 ? l.currentFrequency : l._baseFrequency);
        values.baseFrequency = l._baseFrequency;
        values.position = l.position.getCurrentValue();
        values.attack = lfo == 1 ? v->lfo1FadeParameters.attack : v->lfo2FadeParameters.attack;
    }
    return values;
}
