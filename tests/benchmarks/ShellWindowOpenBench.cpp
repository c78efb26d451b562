// Opening the plug-in's window in a fresh instance, as a musician does: the window's
// construction, the body's content built on its first show (tool bar, preset browser,
// console and the synthesizer's editor) and the first paint of the whole window.
#include <benchmark/benchmark.h>

#include "shell/PluginProcessor.h"
#include "shell/editor/MasterEditor.h"

#include <memory>

static void BM_ShellWindowOpenAndFirstPaint (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<TavikStudioAudioProcessor>();
        processor->prepareToPlay (48000.0, 512);
        auto* body = dynamic_cast<MasterEditor*> (processor->keptEditor.get());
        state.ResumeTiming();

        std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditorIfNeeded());
        window->setVisible (true);
        // The body fills itself from the window's first asynchronous step.
        while (body != nullptr && ! body->isContentBuilt())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image);

        state.PauseTiming();
        if (body == nullptr)
            state.SkipWithError ("the processor keeps no body");
        window.reset();
        processor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ShellWindowOpenAndFirstPaint)->Unit (benchmark::kMillisecond)->Iterations (5);
