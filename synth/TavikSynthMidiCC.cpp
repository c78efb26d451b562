// The 33 MIDI-controller callbacks. Each turns the controller value v (0..1) into the
// parameter's value, writes it, and posts the matching editor refresh. They run on the
// audio thread inside the block, under stateLock.
#include "synth/TavikSynthAudioProcessor.h"

#include <cmath>

namespace
{
double cutoffFromControl (float v) { return 40.0 * std::pow (500.0, (double) v); }
float envelopeTimeFromControl (float v) { return (float) (std::pow (10000.0, (double) v) * 0.001); }
float delayTimeFromControl (float v) { return (float) (1995.0 * v + 5.0); }

void setPan (KvOsc& osc, float p)
{
    const double a = ((double) p / 100.0 + 1.0) * 0.5;
    osc.pan = p;
    osc._oscGainL.setTargetValue (1.0 - a);
    osc._oscGainR.setTargetValue (a);
}

void setPosition (KvOsc& osc, double v)
{
    osc._currentPosition = v;
    osc.position.setTargetValue (v);
}
} // namespace

void TavikSynthAudioProcessor::configMidiCCFilter()
{
    auto& cb = midiCCManager.callbacks;
    cb[0] = [this] (float v) {
        const auto hz = cutoffFromControl (v);
        forEachVoice ([hz] (WavetableVoice& voice) { voice.filter1.setCutOff (hz); });
        updateFilter1GUI();
    };
    cb[1] = [this] (float v) {
        setFilter1Res (v * 100.0f);
        updateFilter1GUI();
    };
    cb[2] = [this] (float v) {
        const auto hz = cutoffFromControl (v);
        forEachVoice ([hz] (WavetableVoice& voice) { voice.filter2.setCutOff (hz); });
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
        forEachVoice ([v] (WavetableVoice& voice) {
            setPosition (voice.osc1, v);
            for (auto& copy : voice.unisonOsc1)
                setPosition (copy, v);
        });
        updateOsc1Pos();
    };
    cb[5] = [this] (float v) {
        const float p = v * 200.0f - 100.0f;
        forEachVoice ([p] (WavetableVoice& voice) {
            setPan (voice.osc1, p);
            voice.setUnisonOsc1Pan (p);
        });
        updateOsc1Pan();
    };
    cb[6] = [this] (float v) {
        const double level = 2.0 * v;
        forEachVoice ([level] (WavetableVoice& voice) {
            voice.osc1._oscLevel.setTargetValue (level);
            for (auto& copy : voice.unisonOsc1)
                copy._oscLevel.setTargetValue (level);
        });
        updateOsc1Level();
    };
    cb[7] = [this] (float v) {
        // Oscillator 2's unison copies follow its position at the control tick.
        forEachVoice ([v] (WavetableVoice& voice) { setPosition (voice.osc2, v); });
        updateOsc2Pos();
    };
    cb[8] = [this] (float v) {
        const float p = v * 200.0f - 100.0f;
        forEachVoice ([p] (WavetableVoice& voice) {
            setPan (voice.osc2, p);
            voice.setUnisonOsc2Pan (p);
        });
        updateOsc2Pan();
    };
    cb[9] = [this] (float v) {
        const double level = 2.0 * v;
        forEachVoice ([level] (WavetableVoice& voice) {
            voice.osc2._oscLevel.setTargetValue (level);
            for (auto& copy : voice.unisonOsc2)
                copy._oscLevel.setTargetValue (level);
        });
        updateOsc2Level();
    };
}

void TavikSynthAudioProcessor::configMidiCCAmpEnv()
{
    auto& cb = midiCCManager.callbacks;
    using Params = juce::KvADSR::Parameters;
    // Slots 10..17: attack, decay, sustain, release of the amplitude then the modulation envelope.
    const auto install = [this, &cb] (size_t slot, Params WavetableVoice::*params, float Params::*field,
                                      bool isSustain, bool sustainThreshold, bool amp) {
        cb[slot] = [this, params, field, isSustain, sustainThreshold, amp] (float v) {
            float value = v;
            if (! isSustain)
                value = envelopeTimeFromControl (v);
            else if (sustainThreshold && v <= 0.001f)
                value = 0.0f;
            forEachVoice ([&] (WavetableVoice& voice) { (voice.*params).*field = value; });
            if (amp)
                updateAmpADSR();
            else
                updateEnvADSR();
        };
    };
    install (10, &WavetableVoice::ampParameters, &Params::attack, false, false, true);
    install (11, &WavetableVoice::ampParameters, &Params::decay, false, false, true);
    install (12, &WavetableVoice::ampParameters, &Params::sustain, true, true, true);
    install (13, &WavetableVoice::ampParameters, &Params::release, false, false, true);
    install (14, &WavetableVoice::modParameters, &Params::attack, false, false, false);
    install (15, &WavetableVoice::modParameters, &Params::decay, false, false, false);
    install (16, &WavetableVoice::modParameters, &Params::sustain, true, false, false);
    install (17, &WavetableVoice::modParameters, &Params::release, false, false, false);
}

void TavikSynthAudioProcessor::configMidiCCLFO()
{
    auto& cb = midiCCManager.callbacks;
    cb[18] = [this] (float v) {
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
        delay0Params.delayTime = delayTimeFromControl (v);
        updateDelay();
    };
    cb[21] = [this] (float v) {
        delay1Params.delayTime = delayTimeFromControl (v);
        updateDelay();
    };
    cb[22] = [this] (float v) {
        const double m = v;
        delayMasterFeedback = m;
        // In beat-rate mode the feedback is a decay per quarter note, whatever the line's time.
        const auto feedbackFor = [&] (float delayMs) {
            return isDelayBeatRateMode ? (float) std::pow (m, (double) delayMs * currentBpm / 60000.0) : (float) m;
        };
        delay0Params.feedback = feedbackFor (delay0Params.delayTime);
        delay1Params.feedback = feedbackFor (delay1Params.delayTime);
        updateDelay();
    };
    cb[23] = [this] (float v) {
        const float mix = v * 100.0f / 100.0f;
        delay0Params.mix = mix;
        delay1Params.mix = mix;
        updateDelay();
    };
}

void TavikSynthAudioProcessor::configMidiCCReverb()
{
    auto& cb = midiCCManager.callbacks;
    cb[24] = [this] (float v) {
        revParams.roomSize = v;
        updateReverb();
    };
    cb[25] = [this] (float v) {
        revParams.width = v;
        updateReverb();
    };
    cb[26] = [this] (float v) {
        revParams.wetLevel = v;
        revParams.dryLevel = 1.0f - v;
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
        const float seconds = 1.999f * v + 0.001f;
        forEachVoice ([seconds] (WavetableVoice& voice) { voice.glideTime = seconds; });
        updateGlide();
    };
}

void TavikSynthAudioProcessor::configMidiCCSub()
{
    auto& cb = midiCCManager.callbacks;
    cb[29] = [this] (float v) {
        const double level = 2.0 * v;
        forEachVoice ([level] (WavetableVoice& voice) { voice.subOsc._oscLevel.setTargetValue (level); });
        updateSubOsc();
    };
    cb[30] = [this] (float v) {
        forEachVoice ([v] (WavetableVoice& voice) { setPosition (voice.subOsc, v); });
        updateSubOsc();
    };
}

void TavikSynthAudioProcessor::configMidiCCNoise()
{
    midiCCManager.callbacks[31] = [this] (float v) {
        const float level = 2.0f * v;
        forEachVoice ([level] (WavetableVoice& voice) { voice._level = level; });
        updateNoise();
    };
}

void TavikSynthAudioProcessor::configMidiCCUnison()
{
    midiCCManager.callbacks[32] = [this] (float v) {
        forEachVoice ([v] (WavetableVoice& voice) { voice.unisonAmount = v; });
        updateUnison();
    };
}
