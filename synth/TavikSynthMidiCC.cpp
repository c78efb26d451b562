// The 33 MIDI-controller callbacks. Each turns the controller value v (0..1) into the
// parameter's value, writes it through the operation the editor uses for the same setting,
// and posts the matching editor refresh. They run on the audio thread inside the block,
// under stateLock (the operations take it again; it is recursive).
#include "synth/TavikSynthAudioProcessor.h"

#include <cmath>

namespace
{
// An exponential scale from 40 to 20000 Hz, on which equal controller steps multiply the cutoff by
// equal factors. The middle position 0.5 gives about 894 Hz.
double cutoffFromControl (float v) { return 40.0 * std::pow (500.0, (double) v); }
// Also exponential: 0 gives 0.001, 0.5 gives 0.1 and 1 gives 10. The result never reaches 0, and
// half of the travel is spent on values up to 0.1.
float envelopeTimeFromControl (float v) { return (float) (std::pow (10000.0, (double) v) * 0.001); }
// Linear from 5 to 2000 ms, with 1002.5 ms in the middle.
float delayTimeFromControl (float v) { return (float) (1995.0 * v + 5.0); }
} // namespace

void TavikSynthAudioProcessor::configMidiCCFilter()
{
    // The callbacks are found by slot number, and each configuration method fills its own fixed
    // slots. Using a number twice would silently replace the earlier callback. Within a callback
    // the setting is written before the refresh is posted, so that the editor finds the new value.
    auto& cb = midiCCManager.callbacks;
    cb[0] = [this] (float v) {
        setFilterCutoff (1, cutoffFromControl (v));
        updateFilter1GUI();
    };
    cb[1] = [this] (float v) {
        setFilter1Res (v * 100.0f);
        updateFilter1GUI();
    };
    cb[2] = [this] (float v) {
        setFilterCutoff (2, cutoffFromControl (v));
        updateFilter2GUI();
    };
    cb[3] = [this] (float v) {
        setFilter2Res (v * 100.0f);
        updateFilter2GUI();
    };
}

void TavikSynthAudioProcessor::configMidiCCOsc()
{
    auto& cb = midiCCManager.callbacks;
    cb[4] = [this] (float v) {
        setOscPosition (1, v);
        updateOsc1Pos();
    };
    cb[5] = [this] (float v) {
        // Spreads 0..1 over the pan range -100..100, so that 0.5 is the centre.
        setOscPan (1, v * 200.0f - 100.0f);
        updateOsc1Pan();
    };
    cb[6] = [this] (float v) {
        // The level runs from 0 to 2, which puts a level of 1 at the middle of the controller.
        setOscLevel (1, 2.0 * v);
        updateOsc1Level();
    };
    cb[7] = [this] (float v) {
        setOscPosition (2, v);
        updateOsc2Pos();
    };
    cb[8] = [this] (float v) {
        setOscPan (2, v * 200.0f - 100.0f);
        updateOsc2Pan();
    };
    cb[9] = [this] (float v) {
        setOscLevel (2, 2.0 * v);
        updateOsc2Level();
    };
}

void TavikSynthAudioProcessor::configMidiCCAmpEnv()
{
    auto& cb = midiCCManager.callbacks;
    // Slots 10..17: attack, decay, sustain, release of the amplitude then the modulation envelope.
    const auto install = [this, &cb] (size_t slot, EnvelopeStage stage, bool amp) {
        // The callback is called long after this method has returned, so stage and amp are
        // captured by value.
        cb[slot] = [this, stage, amp] (float v) {
            float value = v;
            // Attack, decay and release are times and use the exponential scale. Sustain is a
            // level and keeps the controller's own 0..1.
            if (stage != EnvelopeStage::sustain)
                value = envelopeTimeFromControl (v);
            else if (amp && v <= 0.001f)
                value = 0.0f; // the amplitude sustain has a floor below which it is silent
            if (amp)
            {
                setAmpEnvelope (stage, value);
                updateAmpADSR();
            }
            else
            {
                setModEnvelope (stage, value);
                updateEnvADSR();
            }
        };
    };
    // The slot numbers follow from the order of the two loops: 10 to 13 for the amplitude
    // envelope, 14 to 17 for the modulation envelope. Amplitude decay is 11, for example, and
    // modulation release is 17. Reordering either list would move existing controllers to other
    // stages.
    size_t slot = 10;
    for (bool amp : { true, false })
        for (auto stage : { EnvelopeStage::attack, EnvelopeStage::decay, EnvelopeStage::sustain, EnvelopeStage::release })
            install (slot++, stage, amp);
}

void TavikSynthAudioProcessor::configMidiCCLFO()
{
    auto& cb = midiCCManager.callbacks;
    cb[18] = [this] (float v) {
        // Linear from 0.1 to 30. The offset keeps the rate above zero at the bottom of the
        // controller.
        setLfoRate (1, 29.9 * v + 0.1);
        updateLFO1();
    };
    cb[19] = [this] (float v) {
        setLfoRate (2, 29.9 * v + 0.1);
        updateLFO2();
    };
}

void TavikSynthAudioProcessor::configMidiCCDelay()
{
    auto& cb = midiCCManager.callbacks;
    cb[20] = [this] (float v) {
        setDelayTime (0, delayTimeFromControl (v));
        updateDelay();
    };
    cb[21] = [this] (float v) {
        setDelayTime (1, delayTimeFromControl (v));
        updateDelay();
    };
    cb[22] = [this] (float v) {
        setDelayFeedback (v);
        updateDelay();
    };
    cb[23] = [this] (float v) {
        setDelayMix (v * 100.0f / 100.0f);
        updateDelay();
    };
}

void TavikSynthAudioProcessor::configMidiCCReverb()
{
    auto& cb = midiCCManager.callbacks;
    cb[24] = [this] (float v) {
        setReverbRoomSize (v);
        updateReverb();
    };
    cb[25] = [this] (float v) {
        setReverbWidth (v);
        updateReverb();
    };
    cb[26] = [this] (float v) {
        setReverbMix (v);
        updateReverb();
    };
}

void TavikSynthAudioProcessor::configMidiCCDrive()
{
    midiCCManager.callbacks[27] = [this] (float v) {
        setDrive (v);
        updateDrive();
    };
}

void TavikSynthAudioProcessor::configMidiCCGlide()
{
    midiCCManager.callbacks[28] = [this] (float v) {
        // Runs from 0.001 to 2 seconds, so the controller cannot set a glide time of zero.
        setGlideTime (1.999f * v + 0.001f);
        updateGlide();
    };
}

void TavikSynthAudioProcessor::configMidiCCSub()
{
    auto& cb = midiCCManager.callbacks;
    cb[29] = [this] (float v) {
        setSubLevel (2.0 * v);
        updateSubOsc();
    };
    cb[30] = [this] (float v) {
        setSubPosition (v);
        updateSubOsc();
    };
}

void TavikSynthAudioProcessor::configMidiCCNoise()
{
    midiCCManager.callbacks[31] = [this] (float v) {
        setNoiseLevel (2.0f * v);
        updateNoise();
    };
}

void TavikSynthAudioProcessor::configMidiCCUnison()
{
    midiCCManager.callbacks[32] = [this] (float v) {
        setUnisonAmount (v);
        updateUnison();
    };
}
