// What the live displays poll: each answer is one short locked read in the processor.
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"
#include "synth/editor/TempoDivisions.h"

namespace
{
// The displays count from 0 and the processor from 1, so index 1 is oscillator or filter 2 and the
// getters pass index + 1.
bool isOscOrFilter (int index) { return index == 0 || index == 1; }
// LFOs follow the two oscillators in the same numbering, so index 2 is LFO 1 and index 3 is LFO 2,
// hence index - 1 in the calls.
bool isLfo (int index) { return index == 2 || index == 3; }
// Envelopes reuse 0 and 1 in a numbering of their own: index 1 means the modulation envelope in
// getADSR but oscillator 2 in getPosition.
bool isEnvelope (int index) { return index == 0 || index == 1; }
} // namespace

double TavikSynthAudioProcessorEditor::getPosition (int index)
{
    if (isOscOrFilter (index))
        return processor.getPlayingOscPosition (index + 1);
    if (isLfo (index))
        return processor.getLfoDisplayValues (index - 1).position;
    return 0.0;
}

double TavikSynthAudioProcessorEditor::getCutoff (int index)
{
    // This asks for the cutoff being played, whereas getRes and getType read the filter's
    // settings.
    return isOscOrFilter (index) ? processor.getPlayingFilterCutoff (index + 1) : 0.0;
}

double TavikSynthAudioProcessorEditor::getRes (int index)
{
    return isOscOrFilter (index) ? processor.getFilterSettings (index + 1).resonance : 0.0;
}

FilterType TavikSynthAudioProcessorEditor::getType (int index)
{
    return isOscOrFilter (index) ? (FilterType) processor.getFilterSettings (index + 1).type : FilterType::lowPass;
}

FiltRespComp::Reading TavikSynthAudioProcessorEditor::getFilterReading (int index)
{
    FiltRespComp::Reading r;
    if (! isOscOrFilter (index))
        return r;
    // Resonance and type are taken from one copy of the settings, so they belong together; the
    // cutoff needs a call of its own.
    const auto settings = processor.getFilterSettings (index + 1);
    r.cutoff = processor.getPlayingFilterCutoff (index + 1);
    r.resonance = settings.resonance;
    r.type = (FilterType) settings.type;
    return r;
}

float TavikSynthAudioProcessorEditor::getLFOFreq (int index)
{
    return isLfo (index) ? processor.getLfoDisplayValues (index - 1).modulatedFrequency : 0.0f;
}

float TavikSynthAudioProcessorEditor::getLFOBeatRate (int index)
{
    if (! isLfo (index))
        return 0.0f;
    const auto v = processor.getLfoDisplayValues (index - 1);
    // The length is worked out from the base frequency, not the modulated one that getLFOFreq
    // returns, so modulation of the rate does not shift the note length shown.
    return TempoDivisions::beatRateFor ((float) v.baseFrequency, (float) v.bpm);
}

float TavikSynthAudioProcessorEditor::getBPM()
{
    return (float) processor.getCurrentBpm();
}

float TavikSynthAudioProcessorEditor::getLFOAttack (int index)
{
    return isLfo (index) ? processor.getLfoDisplayValues (index - 1).attack : 0.0f;
}

LFOWaveComp::Reading TavikSynthAudioProcessorEditor::getLFOReading (int index)
{
    LFOWaveComp::Reading r;
    if (! isLfo (index))
    {
        // An index that is no LFO gets zero rates but still the real tempo; position keeps the
        // default of the Reading.
        r.freq = 0.0f;
        r.beatLength = 0.0f;
        r.bpm = getBPM();
        r.attack = 0.0f;
        return r;
    }
    // A single read fills the whole answer, so position, rates and tempo describe the same moment.
    const auto v = processor.getLfoDisplayValues (index - 1);
    r.position = v.position;
    r.freq = v.modulatedFrequency;
    r.beatLength = TempoDivisions::beatRateFor ((float) v.baseFrequency, (float) v.bpm);
    r.bpm = (float) v.bpm;
    r.attack = v.attack;
    return r;
}

ADSRCurveComp::Values TavikSynthAudioProcessorEditor::getADSR (int index)
{
    ADSRCurveComp::Values values;
    if (! isEnvelope (index))
        return values;
    const auto p = index == 0 ? processor.getAmpEnvelope() : processor.getModEnvelope();
    values.attack = p.attack;
    values.decay = p.decay;
    values.sustain = p.sustain;
    values.release = p.release;
    return values;
}

// Each of these four reads the whole envelope for one stage. A caller that needs stages that match
// should call getADSR once.
float TavikSynthAudioProcessorEditor::getAttack (int index) { return getADSR (index).attack; }
float TavikSynthAudioProcessorEditor::getDecay (int index) { return getADSR (index).decay; }
float TavikSynthAudioProcessorEditor::getSustain (int index) { return getADSR (index).sustain; }
float TavikSynthAudioProcessorEditor::getRelease (int index) { return getADSR (index).release; }
