// The editor's operations: how long each holds stateLock, and how long the audio thread waits
// for that lock while every control moves.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "synth/TavikSynthAudioProcessor.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

std::unique_ptr<TavikSynthAudioProcessor> makePlayingSynth()
{
    auto synth = std::make_unique<TavikSynthAudioProcessor>();
    synth->prepareToPlay (sampleRate, blockSize);
    synth->setOsc1WaveFile (synth->wavePresets.getWave ("Yaz"));
    synth->setNumUnisonVoices (8);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    synth->processBlock (buffer, midi);
    for (int n = 0; n < 16; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + n * 3, 0.9f), 0);
    synth->processBlock (buffer, midi);
    return synth;
}

using Operation = std::function<void (TavikSynthAudioProcessor&, int)>;

struct NamedOperation
{
    const char* name;
    Operation run;
};

// The heaviest operation of each kind a control change makes.
const NamedOperation operations[] = {
    { "oscPan", [] (TavikSynthAudioProcessor& s, int i) { s.setOscPan (1, (double) (i % 200 - 100)); } },
    { "oscLevel", [] (TavikSynthAudioProcessor& s, int i) { s.setOscLevel (1, (double) (i % 200) / 100.0); } },
    { "oscPosition", [] (TavikSynthAudioProcessor& s, int i) { s.setOscPosition (1, (double) (i % 100) / 100.0); } },
    { "filterCutoff", [] (TavikSynthAudioProcessor& s, int i) { s.setFilterCutoff (1, 40.0 + i % 10000); } },
    { "filterResonance", [] (TavikSynthAudioProcessor& s, int i) { s.setFilter1Res ((double) (i % 100)); } },
    { "drive", [] (TavikSynthAudioProcessor& s, int i) { s.setDrive ((float) (i % 100) / 100.0f); } },
    { "envelope", [] (TavikSynthAudioProcessor& s, int i) { s.setAmpEnvelope (EnvelopeStage::decay, (float) (i % 100) / 10.0f); } },
    { "lfoBeatRate", [] (TavikSynthAudioProcessor& s, int i) { s.setLfoBeatRate (2, 0.25 + (i % 4) * 0.25); } },
    { "depth", [] (TavikSynthAudioProcessor& s, int i) { s.editLFO1Depth (i % 9, (double) (i % 100) / 100.0); } },
    { "delayFeedback", [] (TavikSynthAudioProcessor& s, int i) { s.setDelayFeedback ((double) (i % 100) / 100.0); } },
    { "unisonCount", [] (TavikSynthAudioProcessor& s, int i) { s.setNumUnisonVoices (2 + 2 * (i % 4)); } },
};
} // namespace

// Time of one operation (the lock is held for nearly all of it; the unison count takes it
// voice by voice, so its figure is 16 holds).
static void BM_EditorOperation (benchmark::State& state)
{
    auto synth = makePlayingSynth();
    const auto& op = operations[(size_t) state.range (0)];
    state.SetLabel (op.name);
    int i = 0;
    for (auto _ : state)
        op.run (*synth, ++i);
}
BENCHMARK (BM_EditorOperation)->DenseRange (0, (int) std::size (operations) - 1)->Unit (benchmark::kMicrosecond);

// The audio thread renders 16 voices while the message thread moves every control without
// pause: reported are the longest and the mean wait of a block for stateLock, and the
// allocations made by the audio thread's blocks.
static void BM_AudioWaitWhileControlsMove (benchmark::State& state)
{
    auto synth = makePlayingSynth();
    std::atomic<bool> stop { false };
    std::thread mover ([&] {
        for (int i = 0; ! stop.load(); ++i)
            for (const auto& op : operations)
                op.run (*synth, i);
    });

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double longestWait = 0.0, totalWait = 0.0;
    long blocks = 0;
    size_t allocations = 0;
    for (auto _ : state)
    {
        const auto before = std::chrono::steady_clock::now();
        {
            const juce::ScopedLock sl (synth->stateLock);
            const auto waited = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - before).count();
            longestWait = std::max (longestWait, waited);
            totalWait += waited;
            const auto allocationsBefore = tavikbench::allocationCount();
            synth->processBlock (buffer, midi);
            allocations += tavikbench::allocationCount() - allocationsBefore;
        }
        ++blocks;
    }
    stop = true;
    mover.join();
    state.counters["longestWait_us"] = longestWait;
    state.counters["meanWait_us"] = blocks > 0 ? totalWait / (double) blocks : 0.0;
    // Counted process-wide: the mover's allocations while a block ran count too, so this is
    // an upper bound for the audio thread.
    state.counters["allocationsDuringBlocks"] = (double) allocations;
}
BENCHMARK (BM_AudioWaitWhileControlsMove)->Unit (benchmark::kMicrosecond)->Iterations (3000);
