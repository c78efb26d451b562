// How long a state load keeps the audio thread out of stateLock: a probe thread takes the
// lock back to back, as the audio block does, while another thread loads states whose
// waves and settings differ, into a synthesizer with every voice and unison copy in use.
#include <benchmark/benchmark.h>

#include "synth/TavikSynthAudioProcessor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
juce::MemoryBlock stateWith (const char* wave1, const char* wave2, int unison)
{
    TavikSynthAudioProcessor synth;
    synth.prepareToPlay (48000.0, 512);
    synth.setOsc1WaveFile (synth.wavePresets.getWave (wave1));
    synth.setOsc2WaveFile (synth.wavePresets.getWave (wave2));
    synth.forEachVoiceLocked ([unison] (WavetableVoice& v) {
        v.setNumUnisonVoices (unison);
        v.setUnisonActive (true);
    });
    juce::MemoryBlock state;
    synth.getCurrentProgramStateInformation (state);
    return state;
}

// A preset of about 1 MB: a valid state with 262,000 empty elements put before its real
// children, so that every lookup of a child by name has them all to pass.
juce::MemoryBlock craftedPreset (const juce::MemoryBlock& normal)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (normal.getData(), (int) normal.getSize());
    for (int i = 0; i < 262000; ++i)
        xml->prependChildElement (new juce::XmlElement ("x"));
    juce::MemoryBlock crafted;
    juce::AudioProcessor::copyXmlToBinary (*xml, crafted);
    return crafted;
}

using StatePair = std::pair<juce::MemoryBlock, juce::MemoryBlock>;

// Loads the two states in turn, `loads` times, while the probe measures its longest wait
// for the lock (in microseconds).
void measureLongestWait (benchmark::State& state, const StatePair& states, int loads)
{
    TavikSynthAudioProcessor synth;
    synth.prepareToPlay (48000.0, 512);
    synth.setCurrentProgramStateInformation (states.first.getData(), (int) states.first.getSize());
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    synth.processBlock (buffer, midi); // silent voices take over their unison copies
    for (int n = 0; n < 16; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + n * 3, 0.9f), 0);
    synth.processBlock (buffer, midi);

    std::vector<double> longestPerRound;
    double longest = 0.0;
    for (auto _ : state)
    {
        std::atomic<bool> stop { false };
        double roundLongest = 0.0;
        std::thread probe ([&] {
            while (! stop.load())
            {
                const auto t0 = std::chrono::steady_clock::now();
                synth.withStateLock ([] {});
                const auto us = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - t0).count();
                roundLongest = std::max (roundLongest, us);
            }
        });
        for (int i = 0; i < loads; ++i)
        {
            const auto& s = i % 2 == 0 ? states.second : states.first;
            synth.setState (s.getData(), (int) s.getSize(), false);
        }
        stop = true;
        probe.join();
        longestPerRound.push_back (roundLongest);
        longest = std::max (longest, roundLongest);
    }
    std::sort (longestPerRound.begin(), longestPerRound.end());
    state.counters["longest_wait_us"] = longest;
    state.counters["median_round_longest_wait_us"] = longestPerRound[longestPerRound.size() / 2];
}

const StatePair& normalStates()
{
    static const StatePair states { stateWith ("Yaz", "Vow01", 8), stateWith ("PianoKey", "FM02", 8) };
    return states;
}
} // namespace

static void BM_StateLoadLongestLockWait (benchmark::State& state)
{
    measureLongestWait (state, normalStates(), 20);
}
BENCHMARK (BM_StateLoadLongestLockWait)->Unit (benchmark::kMillisecond)->Iterations (15);

// The crafted 1 MB preset in turn with a normal one: the longest wait should stay that of
// a normal load, whatever the file holds besides its settings.
static void BM_StateLoadLongestLockWaitCraftedPreset (benchmark::State& state)
{
    static const StatePair states { normalStates().first, craftedPreset (normalStates().second) };
    state.counters["crafted_bytes"] = (double) states.second.getSize();
    measureLongestWait (state, states, 4);
}
BENCHMARK (BM_StateLoadLongestLockWaitCraftedPreset)->Unit (benchmark::kMillisecond)->Iterations (5);
