// A further plug-in instance in a process where one instance's window has been built and
// shown once (the look and feel, fonts and shared data loaded): its construction time and
// the resident memory it adds. Instances stay alive so each one's memory is fresh.
#include <benchmark/benchmark.h>

#include "shell/PluginProcessor.h"
#include "InstanceCost.h"

#include <memory>
#include <vector>

static void ShellProcessor_FurtherInstanceAfterAWindowWasShown (benchmark::State& state)
{
    std::vector<std::unique_ptr<TavikStudioAudioProcessor>> instances;
    instances.push_back (std::make_unique<TavikStudioAudioProcessor>());
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (instances.front()->createEditorIfNeeded());
        window->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // the body and the synthesizer's editor
    }

    measureFurtherInstances (state, instances);
}
BENCHMARK (ShellProcessor_FurtherInstanceAfterAWindowWasShown)->Unit (benchmark::kMillisecond)->Iterations (5);
