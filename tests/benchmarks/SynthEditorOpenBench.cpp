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
// the synthesizer. The test loop itself wakes every millisecond (a host's loop sleeps until
// an event), so the same second without the editor is measured first and taken away: what
// remains is the editor's share of one core.
static double messageThreadShareOverOneSecond()
{
    const auto cpuBefore = threadCpuSeconds();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
    return (threadCpuSeconds() - cpuBefore) / wall;
}

static void BM_EditorIdleMessageThread (benchmark::State& state)
{
    TavikSynthAudioProcessor synth;
    synth.prepareToPlay (48000.0, 512);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    const auto loopAlone = messageThreadShareOverOneSecond();

    std::unique_ptr<juce::AudioProcessorEditor> editor (synth.createEditor());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    double withEditor = 0.0;
    for (auto _ : state)
        withEditor = messageThreadShareOverOneSecond();
    state.counters["loopAloneCorePercent"] = 100.0 * loopAlone;
    state.counters["withEditorCorePercent"] = 100.0 * withEditor;
    state.counters["messageThreadCorePercent"] = 100.0 * (withEditor - loopAlone);
}
BENCHMARK (BM_EditorIdleMessageThread)->Unit (benchmark::kMillisecond)->Iterations (3);
