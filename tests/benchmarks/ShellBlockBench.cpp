// Cost of the shell's audio block around the hosted instrument, and the allocations it makes.
#include <benchmark/benchmark.h>

#include "benchmarks/AllocationCounter.h"
#include "shell/PluginProcessor.h"

namespace
{
void runShellBlocks (benchmark::State& state, bool withNotes)
{
    const int blockSize = (int) state.range (0);
    TavikStudioAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    processor.processBlock (audio, midi); // the first block after prepare settles the engine

    const auto before = tavikbench::allocationCount();
    int64_t blocks = 0, note = 0;
    for (auto _ : state)
    {
        midi.clear();
        if (withNotes)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + (int) (note % 12), 0.8f), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 60 + (int) (note % 12)), blockSize / 2);
            ++note;
        }
        processor.processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        ++blocks;
    }
    state.counters["allocs_per_block"] = (double) (tavikbench::allocationCount() - before) / (double) juce::jmax ((int64_t) 1, blocks);
    state.SetItemsProcessed (blocks * blockSize);
}

void BM_EmptyShellBlock (benchmark::State& state) { runShellBlocks (state, false); }
void BM_ShellBlockWithNotes (benchmark::State& state) { runShellBlocks (state, true); }
} // namespace

BENCHMARK (BM_EmptyShellBlock)->Arg (64)->Arg (512)->Arg (2048);
BENCHMARK (BM_ShellBlockWithNotes)->Arg (512);
