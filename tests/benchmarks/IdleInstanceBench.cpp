// An idle instance as a host keeps running it with the transport stopped: loaded with its
// first preset, window closed, no notes, after a played note and its tails have ended. At
// 48 kHz / 512 a block lasts 10.67 ms, so 0.1 % of a core is 10.7 us per block.
#include <benchmark/benchmark.h>

#include "benchmarks/AllocationCounter.h"
#include "shell/PluginProcessor.h"

#include <memory>
#include <thread>
#include <chrono>
#include <vector>

namespace
{
void sleepOneBlock() { std::this_thread::sleep_for (std::chrono::microseconds (10667)); }

struct StoppedTransport final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (false);
        info.setBpm (120.0);
        info.setTimeInSamples (0);
        return info;
    }
};

void BM_IdleInstanceBlock (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const double rate = 48000.0;
    StoppedTransport head;
    auto processor = std::make_unique<TavikStudioAudioProcessor>();
    processor->setPlayHead (&head);
    processor->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    const auto blocksFor = [&] (double seconds) { return (int) (seconds * rate / blockSize) + 1; };
    const auto run = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            processor->processBlock (audio, midi);
            midi.clear();
        }
    };

    // A chord held for a second, then released; its voices, delay and reverb ring out.
    const int secondsAfterRelease = (int) state.range (1);
    if (secondsAfterRelease > 0)
    {
        for (int note : { 60, 64, 67 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
        run (blocksFor (1.0));
        for (int note : { 60, 64, 67 })
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
    }
    run (blocksFor (juce::jmax (1, secondsAfterRelease)));

    // A host runs other work between two blocks, or sleeps: the plug-in's code and data are then
    // no longer in the caches (or the core is in a sleep state) when the next block starts.
    const auto between = state.range (2);
    std::vector<char> otherWork (between > 0 ? (size_t) between << 20 : 0u);
    const auto before = tavikbench::allocationCount();
    int64_t blocks = 0;
    for (auto _ : state)
    {
        if (between != 0)
        {
            state.PauseTiming();
            if (between < 0)
                sleepOneBlock();
            for (size_t i = 0; i < otherWork.size(); i += 64)
                otherWork[i] = (char) (otherWork[i] + 1);
            benchmark::DoNotOptimize (otherWork.data());
            state.ResumeTiming();
        }
        processor->processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        ++blocks;
    }
    state.counters["allocs_per_block"] = (double) (tavikbench::allocationCount() - before) / (double) juce::jmax ((int64_t) 1, blocks);
    state.SetItemsProcessed (blocks * blockSize);
    processor->setPlayHead (nullptr);
}

// The paced loop alone: a block that only clears the buffer, after the same sleep. What an
// instance costs in the paced loop is its figure less this one.
void BM_PacedEmptyBlock (benchmark::State& state)
{
    juce::AudioBuffer<float> audio (2, 512);
    for (auto _ : state)
    {
        state.PauseTiming();
        sleepOneBlock();
        state.ResumeTiming();
        audio.clear();
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }
}
} // namespace

// Arguments: block size, seconds of silence after the chord's release before measuring (0: no
// note was ever played), and what runs between two blocks: 0 nothing (everything stays in the
// caches), n > 0 other work over n MiB, -1 a sleep of one 48 kHz / 512 block as in a host.
BENCHMARK (BM_IdleInstanceBlock)
    ->Args ({ 512, 0, 0 })
    ->Args ({ 512, 60, 0 })
    ->Args ({ 64, 60, 0 })
    ->Args ({ 512, 0, 1 })
    ->Args ({ 512, 60, 1 })
    ->Args ({ 512, 0, 8 })
    ->Args ({ 512, 60, 8 })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_IdleInstanceBlock)->Args ({ 512, 0, -1 })->Args ({ 512, 60, -1 })->Iterations (1000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PacedEmptyBlock)->Iterations (1000)->Unit (benchmark::kMicrosecond);
