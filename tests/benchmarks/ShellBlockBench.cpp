// Cost of the shell's audio block around the hosted instrument, and the allocations it makes.
#include <benchmark/benchmark.h>

#include "benchmarks/AllocationCounter.h"
#include "shell/MainController.h"
#include "shell/PluginProcessor.h"

namespace
{
enum class Mode { silent, notes, muted, hostBypassed };

// A host play head whose tempo moves every block, as under tempo automation.
struct AutomatedTempo final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (bpm);
        return info;
    }
    double bpm = 120.0;
};

void runShellBlocks (benchmark::State& state, Mode mode, bool tempoAutomation = false)
{
    const bool withNotes = mode == Mode::notes;
    const int blockSize = (int) state.range (0);
    TavikStudioAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);
    AutomatedTempo head;
    if (tempoAutomation)
        processor.setPlayHead (&head);
    if (mode == Mode::muted)
    {
        processor.mainController->plugin.mute = true;
        processor.mainController->setAudioByPass (true);
    }

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    // The first blocks after prepare settle the engine (and let a bypass fall silent).
    for (int b = 0; b < 200; ++b)
        processor.processBlock (audio, midi);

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
        if (tempoAutomation)
            head.bpm = head.bpm >= 180.0 ? 90.0 : head.bpm + 0.5;
        if (mode == Mode::hostBypassed)
            processor.processBlockBypassed (audio, midi);
        else
            processor.processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        ++blocks;
    }
    state.counters["allocs_per_block"] = (double) (tavikbench::allocationCount() - before) / (double) juce::jmax ((int64_t) 1, blocks);
    state.SetItemsProcessed (blocks * blockSize);
    processor.setPlayHead (nullptr);
}

void BM_EmptyShellBlock (benchmark::State& state) { runShellBlocks (state, Mode::silent); }
void BM_ShellBlockWithNotes (benchmark::State& state) { runShellBlocks (state, Mode::notes); }
// A muted instance (the synthesizer bypassed and silent) must cost no more than a silent playing one.
void BM_MutedShellBlock (benchmark::State& state) { runShellBlocks (state, Mode::muted); }
void BM_HostBypassedShellBlock (benchmark::State& state) { runShellBlocks (state, Mode::hostBypassed); }
void BM_ShellBlockUnderTempoAutomation (benchmark::State& state) { runShellBlocks (state, Mode::silent, true); }
} // namespace

BENCHMARK (BM_EmptyShellBlock)->Arg (64)->Arg (512)->Arg (2048);
BENCHMARK (BM_ShellBlockWithNotes)->Arg (512);
BENCHMARK (BM_MutedShellBlock)->Arg (512);
BENCHMARK (BM_HostBypassedShellBlock)->Arg (512);
BENCHMARK (BM_ShellBlockUnderTempoAutomation)->Arg (512);
