// The heaviest sound with its modulation matrix moving, rendered through the whole plug-in: the
// shell processor, its sequencer and the synthesizer, with the sound loaded as a program state.
#include <benchmark/benchmark.h>

#include "benchmarks/AllocationCounter.h"
#include "shell/MainController.h"
#include "shell/PluginProcessor.h"
#include "synth/TavikSynthAudioProcessor.h"

#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::ValueTree child (const char* type, std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree tree (type);
    for (const auto& [key, value] : properties)
        tree.setProperty (key, value, nullptr);
    return tree;
}

// 16 voices' worth of the heaviest sound (both oscillators on 32-frame waves, unison 8, both
// filters, drive, delay and reverb) with the matrix on: the modulation envelope moves both
// cutoffs and both LFO rates; LFO 1 moves oscillator 1's table position, filter 1's cutoff and
// (slightly) its pitch; LFO 2 the same for oscillator 2 and filter 2, plus a little tremolo;
// glide on. With positionsHeld the table position and pitch depths are 0.
juce::MemoryBlock movingSoundState (bool positionsHeld)
{
    juce::ValueTree root ("TavikSynthAudioProcessor");
    root.setProperty ("_masterLevel", 0.5, nullptr);
    root.setProperty ("_osc1Preset", "Yaz", nullptr);
    root.setProperty ("_osc2Preset", "Vow01", nullptr);
    root.appendChild (child ("osc1", { { "_isActive", true }, { "_currentPosition", 0.3 }, { "_oscLevel", 0.8 } }), nullptr);
    root.appendChild (child ("osc2", { { "_isActive", true }, { "_currentPosition", 0.6 }, { "_oscLevel", 0.8 } }), nullptr);
    root.setProperty ("unisonEnabled", true, nullptr);
    root.setProperty ("numUnisonVoices", 8, nullptr);
    root.setProperty ("unisonAmount", 0.5, nullptr);
    root.setProperty ("unisonType", 1, nullptr);

    root.setProperty ("driveEnabled", true, nullptr);
    root.appendChild (child ("drive1", { { "pre_gain_dB", 12 } }), nullptr);
    root.appendChild (child ("drive2", { { "pre_gain_dB", 12 } }), nullptr);
    root.appendChild (child ("filter1", { { "_active", true }, { "_filterType", 0 }, { "_cutoffFreq", 1200.0 }, { "_resonance", 1.5 } }), nullptr);
    root.appendChild (child ("filter2", { { "_active", true }, { "_filterType", 2 }, { "_cutoffFreq", 400.0 }, { "_resonance", 1.0 } }), nullptr);

    root.appendChild (child ("_delay0Params", { { "delayTime", 300.0 }, { "feedback", 0.4 }, { "mix", 0.3 }, { "active", true } }), nullptr);
    root.appendChild (child ("_delay1Params", { { "delayTime", 450.0 }, { "feedback", 0.4 }, { "mix", 0.3 }, { "active", true } }), nullptr);
    root.setProperty ("_isDelayBeatRateMode", false, nullptr);
    root.appendChild (child ("_revParams", { { "roomSize", 0.7 }, { "wetLevel", 0.3 }, { "dryLevel", 0.6 }, { "reverbActive", true } }), nullptr);

    root.appendChild (child ("ampParams", { { "attack", 0.01 }, { "decay", 0.1 }, { "sustain", 1.0 }, { "release", 0.5 } }), nullptr);
    root.appendChild (child ("envParams", { { "attack", 0.5 }, { "decay", 1.0 }, { "sustain", 0.6 }, { "release", 0.5 } }), nullptr);
    root.appendChild (child ("lfo1", { { "_baseFrequency", 0.7 }, { "_waveform", 0 }, { "_isHzMode", true } }), nullptr);
    root.appendChild (child ("lfo2", { { "_baseFrequency", 1.3 }, { "_waveform", 1 }, { "_isHzMode", true } }), nullptr);
    root.setProperty ("glideEnabled", true, nullptr);
    root.setProperty ("glideTime", 0.2, nullptr);
    root.setProperty ("isModActive", true, nullptr);

    const double moving = positionsHeld ? 0.0 : 1.0;
    const std::pair<const char*, double> depths[] = {
        { "envFilt1FreqDepth", 0.3 },  { "envFilt2FreqDepth", 0.3 },
        { "envLfo1RateDepth", 0.2 },   { "envLfo2RateDepth", 0.2 },
        { "lfo1Osc1PosDepth", 0.4 * moving }, { "lfo1Filt1FreqDepth", 0.25 }, { "lfo1Osc1FreqDepth", 0.02 * moving },
        { "lfo2Osc2PosDepth", 0.4 * moving }, { "lfo2Filt2FreqDepth", 0.25 }, { "lfo2Osc2FreqDepth", 0.02 * moving },
        { "lfo2AmpDepth", 0.1 },
    };
    for (const auto& [key, depth] : depths)
        root.setProperty (key, depth, nullptr);

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*root.createXml(), state);
    return state;
}

void renderMovingSound (benchmark::State& state, bool positionsHeld)
{
    TavikStudioAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    const auto sound = movingSoundState (positionsHeld);
    processor.setCurrentProgramStateInformation (sound.getData(), (int) sound.getSize());

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    processor.processBlock (audio, midi); // silent voices take over their 8 unison copies
    for (int n = 0; n < 16; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 52 + n * 3, 0.9f), 0);
    processor.processBlock (audio, midi);
    for (int b = 0; b < 100; ++b) // past the attack, the glide and the program fade
    {
        midi.clear();
        processor.processBlock (audio, midi);
    }

    const auto allocationsBefore = tavikbench::allocationCount();
    for (auto _ : state)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }
    state.counters["allocations"] = (double) (tavikbench::allocationCount() - allocationsBefore);
    // Seconds of audio per second of work: the real-time factor on this core.
    state.counters["realtime_factor"] = benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);

    int active = 0;
    if (auto* synth = processor.mainController->getSynth())
        synth->forEachVoice ([&] (WavetableVoice& v) { active += v.isVoiceActive() ? 1 : 0; });
    state.counters["active_voices"] = active;
}

void BM_PluginModulatedWorstCase (benchmark::State& state) { renderMovingSound (state, false); }
void BM_PluginModulatedWorstCasePositionsHeld (benchmark::State& state) { renderMovingSound (state, true); }
} // namespace

BENCHMARK (BM_PluginModulatedWorstCase)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PluginModulatedWorstCasePositionsHeld)->Unit (benchmark::kMicrosecond);
