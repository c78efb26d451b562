// The synthesizer processor under its heaviest sound, and how long a wave change can keep
// the audio thread waiting.
#include <benchmark/benchmark.h>

#include "synth/TavikSynthAudioProcessor.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// 16 voices, both oscillators on 32-frame waves, unison 8, both filters, drive, delay and
// reverb on, every voice held at full sustain.
std::unique_ptr<TavikSynthAudioProcessor> makeWorstCase()
{
    auto synth = std::make_unique<TavikSynthAudioProcessor>();
    synth->prepareToPlay (sampleRate, blockSize);
    synth->setOsc1WaveFile (synth->wavePresets.getWave ("Yaz"));
    synth->setOsc2WaveFile (synth->wavePresets.getWave ("Vow01"));
    synth->setDrive (0.6f);
    synth->forEachVoiceLocked ([] (WavetableVoice& v) {
        v.setNumUnisonVoices (8);
        v.setUnisonActive (true);
        v.filter1._active = true;
        v.filter2._active = true;
        v.filter2._filterType = 2;
        v.driveEnabled = true;
        v.ampParameters = { 0.01f, 0.1f, 1.0f, 0.5f };
    });
    synth->withStateLock ([&] {
        synth->reverbActive = true;
        synth->reverbGain.setTargetValue (1.0f);
    });

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    synth->processBlock (buffer, midi); // silent voices take over the 8 unison copies
    for (int n = 0; n < 16; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + n * 3, 0.9f), 0);
    synth->processBlock (buffer, midi);
    midi.clear();
    for (int b = 0; b < 100; ++b)
        synth->processBlock (buffer, midi);
    return synth;
}

int activeVoices (TavikSynthAudioProcessor& synth)
{
    int active = 0;
    synth.forEachVoice ([&] (WavetableVoice& v) { active += v.isVoiceActive() ? 1 : 0; });
    return active;
}
} // namespace

static void BM_WorstCaseSound_48k_512 (benchmark::State& state)
{
    auto synth = makeWorstCase();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        synth->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // Seconds of audio per second of work: the real-time factor on this core.
    state.counters["realtime_factor"] = benchmark::Counter ((double) blockSize / sampleRate,
                                                            benchmark::Counter::kIsIterationInvariantRate);
    state.counters["active_voices"] = activeVoices (*synth);
}
BENCHMARK (BM_WorstCaseSound_48k_512)->Unit (benchmark::kMicrosecond);

// The audio thread renders blocks back to back while the message thread changes waves; the
// longest block (lock wait included) is compared with the longest block without changes.
static void BM_WaveChangeLongestBlock (benchmark::State& state)
{
    auto synth = makeWorstCase();
    const char* waves[] = { "Yaz", "PianoKey", "Classic", "Vow03", "FM02" };
    double longestWithChanges = 0.0, longestQuiet = 0.0;

    for (auto _ : state)
    {
        for (int withChanges = 0; withChanges < 2; ++withChanges)
        {
            std::atomic<bool> stop { false };
            double longest = 0.0;
            std::thread audio ([&] {
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                while (! stop.load())
                {
                    const auto t0 = std::chrono::steady_clock::now();
                    synth->processBlock (buffer, midi);
                    const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t0).count();
                    longest = std::max (longest, ms);
                }
            });
            for (int i = 0; i < 10; ++i)
            {
                if (withChanges == 1)
                    synth->setOsc1WaveFile (synth->wavePresets.getWave (waves[i % 5]));
                else
                    std::this_thread::sleep_for (std::chrono::milliseconds (30));
            }
            stop = true;
            audio.join();
            (withChanges == 1 ? longestWithChanges : longestQuiet) = std::max (withChanges == 1 ? longestWithChanges : longestQuiet, longest);
        }
    }
    state.counters["longest_block_ms_with_wave_changes"] = longestWithChanges;
    state.counters["longest_block_ms_quiet"] = longestQuiet;
    state.counters["block_budget_ms"] = 1000.0 * blockSize / sampleRate;
}
BENCHMARK (BM_WaveChangeLongestBlock)->Unit (benchmark::kMillisecond)->Iterations (3);

// The part of a wave change done under stateLock: handing built tables to every voice and copy.
static void BM_WaveChangeLockedHandOver (benchmark::State& state)
{
    auto synth = makeWorstCase();
    for (auto _ : state)
        synth->withStateLock ([&] { synth->procFillBasicTables (1); });
}
BENCHMARK (BM_WaveChangeLockedHandOver)->Unit (benchmark::kMicrosecond);

// Building a 32-frame wave's tables, done outside the lock.
static void BM_WaveTableBuild (benchmark::State& state)
{
    auto synth = std::make_unique<TavikSynthAudioProcessor>();
    const auto wave = synth->wavePresets.getWave ("Yaz");
    for (auto _ : state)
        benchmark::DoNotOptimize (synth->buildWaveTables (wave));
}
BENCHMARK (BM_WaveTableBuild)->Unit (benchmark::kMillisecond);
