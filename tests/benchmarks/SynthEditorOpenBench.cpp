// Opening the synthesizer's editor (construction, first refresh and first paint) and what
// the open editor costs the message thread while nothing changes.
#include <benchmark/benchmark.h>

#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"

#include <sys/resource.h>

namespace
{
double threadCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
         + 1.0e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}
} // namespace

static void BM_EditorOpenAndFirstPaint (benchmark::State& state)
{
    TavikSynthAudioProcessor synth;
    synth.prepareToPlay (48000.0, 512);
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (synth.createEditor());
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image);
        state.PauseTiming();
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_EditorOpenAndFirstPaint)->Unit (benchmark::kMillisecond)->Iterations (10);

// One second of the message loop with the editor open and idle: the displays' timers poll
// the synthesizer. Reported as the share of one core the message thread used.
static void BM_EditorIdleMessageThread (benchmark::State& state)
{
    TavikSynthAudioProcessor synth;
    synth.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (synth.createEditor());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    double share = 0.0;
    for (auto _ : state)
    {
        const auto cpuBefore = threadCpuSeconds();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
        const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
        share = (threadCpuSeconds() - cpuBefore) / wall;
    }
    state.counters["messageThreadCorePercent"] = 100.0 * share;
}
BENCHMARK (BM_EditorIdleMessageThread)->Unit (benchmark::kMillisecond)->Iterations (3);
