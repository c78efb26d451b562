#include "synth/TavikSynthAudioProcessor.h"

#include "synth/editor/TavikSynthAudioProcessorEditor.h"

#include <cmath>

namespace
{
int rampSteps (double seconds, double sr) { return (int) std::floor (seconds * sr); }

template <typename T>
void restartRamp (juce::SmoothedValue<T>& value, int steps)
{
    value.reset (steps); // value = target, no ramp running
}
} // namespace

TavikSynthAudioProcessor::TavikSynthAudioProcessor()
    // One stereo output, enabled: the block writes two channels.
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    const juce::KvReverb::Parameters reverbDefaults; // {0.5, 0.5, 0.33, 0.4, 1.0, 0}
    reverb.setParameters (reverbDefaults);
    reverb.setSampleRate (44100.0);

    waveKey = WaveLoader::makeWaveKey();
    numWaveSlots = readAndStoreWaves();

    // addVoice and addSound take the synthesiser's lock themselves.
    for (int i = 0; i < numVoices; ++i)
    {
        auto* voice = new WavetableVoice (voiceBuffers, &midiCCManager);
        voice->setCurrentPlaybackSampleRate (synth.getSampleRate());
        synth.addVoice (voice);
    }
    synth.addSound (new WavetableSound());
    synth.setVoiceBuffersForPairs (&voiceBuffers, &pairedVoiceBuffers);

    // Every oscillator, LFO and unison copy starts on the shared "Classic" tables.
    const auto classic = getClassicTables (tableLength);
    forEachVoice ([&] (WavetableVoice& v) {
        v.osc1.setTables (classic);
        v.osc2.setTables (classic);
        v.subOsc.setTables (classic);
        v.lfo1.setTables (classic);
        v.lfo2.setTables (classic);
        for (auto* copies : { &v.unisonOsc1, &v.unisonOsc2, &v.pendingUnisonOsc1, &v.pendingUnisonOsc2 })
            for (auto& copy : *copies)
                copy.setTables (classic);
    });

    osc1Wave = wavePresets.getWave ("Classic");
    osc2Wave = wavePresets.getWave ("Classic");

    revParams.wetLevel = 0.2f;
    revParams.dryLevel = 0.8f;
    revParams.width = 1.0f;

    forEachVoice ([] (WavetableVoice& v) { v.osc1.setActive (true); });
    forEachVoice ([] (WavetableVoice& v) { v.osc2.setActive (true); });
    // The sub starts silent, so it also starts switched off: the editor shows what is heard.
    forEachVoice ([] (WavetableVoice& v) { v.subOsc.setActive (false); });

    masterLevel.setCurrentAndTargetValue (1.0f);

    configMidiCCFilter();
    configMidiCCOsc();
    configMidiCCAmpEnv();
    configMidiCCLFO();
    configMidiCCDelay();
    configMidiCCReverb();
    configMidiCCDrive();
    configMidiCCGlide();
    configMidiCCSub();
    configMidiCCNoise();
    configMidiCCUnison();
}

TavikSynthAudioProcessor::~TavikSynthAudioProcessor()
{
    stopTimer();
}

void TavikSynthAudioProcessor::prepareToPlay (double sr, int newBlockSize)
{
    if (! (sr >= 44100.0) || ! std::isfinite (sr))
    {
        isActive = false;
        return;
    }
    isActive = true;
    newBlockSize = juce::jmax (0, newBlockSize);
    // The host runs no block while preparing; the lock keeps editor writes out as well.
    const juce::ScopedLock sl (stateLock);
    if (sr == sampleRate && newBlockSize == blockSize)
        return;

    sampleRate = sr;
    blockSize = newBlockSize;
    // A host may announce a block size of 0 and then send blocks anyway: the scratch space
    // gets a usable size, and longer blocks are rendered in pieces of that size.
    preparedBlockSize = blockSize > 0 ? blockSize : 512;

    restartRamp (bypassFade, rampSteps (0.05, sr));
    restartRamp (masterLevel, rampSteps (0.05, sr));
    restartRamp (programFade, rampSteps (0.01, sr));
    restartRamp (reverbGain, (int) std::floor (0.5 * sr / preparedBlockSize));

    const auto outputChannels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;
    const juce::dsp::ProcessSpec spec { sr, (juce::uint32) preparedBlockSize, (juce::uint32) outputChannels };

    synth.setCurrentPlaybackSampleRate (sr);
    reverb.setSampleRate (sr);

    delayLine0.prepare (sr);
    delayLine1.prepare (sr);

    voiceBuffers.setSize (2, preparedBlockSize);
    pairedVoiceBuffers.setSize (2, preparedBlockSize);

    forEachVoice ([&] (WavetableVoice& v) { v.prepare (spec, controlPeriod); });

    fadeGains.assign ((size_t) preparedBlockSize, 0.0f);
    stereoScratch.setSize (2, preparedBlockSize, false, true, false);
    midiChunk.ensureSize (4096);
}

WavetableVoice* TavikSynthAudioProcessor::getVoice (int index) const
{
    // juce::Synthesiser::getVoice holds the voice lock while it fetches.
    return dynamic_cast<WavetableVoice*> (synth.getVoice (index));
}

juce::AudioProcessorEditor* TavikSynthAudioProcessor::createEditor()
{
    auto* editor = new TavikSynthAudioProcessorEditor (*this);
    editor->updateAllParameters();
    return editor;
}

void TavikSynthAudioProcessor::setFilter1Res (double x)
{
    editedByUser();
    const auto q = x / 10.0 + 0.7071067811865475;
    forEachVoiceLocked ([q] (WavetableVoice& v) { v.filter1.setResonance (q); });
}

void TavikSynthAudioProcessor::setFilter2Res (double x)
{
    editedByUser();
    const auto q = x / 10.0 + 0.7071067811865475;
    forEachVoiceLocked ([q] (WavetableVoice& v) { v.filter2.setResonance (q); });
}

void TavikSynthAudioProcessor::setDrive (float amount)
{
    editedByUser();
    forEachVoiceLocked ([amount] (WavetableVoice& v) {
        v.drive1.setDrive (amount);
        v.drive2.setDrive (amount);
    });
}

void TavikSynthAudioProcessor::setMasterLevel (float linearGain)
{
    const juce::ScopedLock sl (stateLock);
    masterLevel.setTargetValue (linearGain);
}
