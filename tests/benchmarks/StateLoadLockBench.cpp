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
    synth.getStateInformation (state);
    return state;
}
} // namespace

static void BM_StateLoadLongestLockWait (benchmark::State& state)
{
    const juce::MemoryBlock states[] = { stateWith ("Yaz", "Vow01", 8), stateWith ("PianoKey", "FM02", 8) };

    TavikSynthAudioProcessor synth;
    synth.prepareToPlay (48000.0, 512);
    synth.setStateInformation (states[0].getData(), (int) states[0].getSize());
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
        for (int i = 0; i < 20; ++i)
        {
            const auto& s = states[(size_t) (i % 2)];
            synth.setStateInformation (s.getData(), (int) s.getSize());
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
BENCHMARK (BM_StateLoadLongestLockWait)->Unit (benchmark::kMillisecond)->Iterations (15);
