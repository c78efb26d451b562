// A further plug-in instance in a process where one instance's window has been built and
// shown once (the look and feel, fonts and shared data loaded): its construction time and
// the resident memory it adds. Instances stay alive so each one's memory is fresh.
#include <benchmark/benchmark.h>

#include "shell/PluginProcessor.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * 4096.0;
}
} // namespace

static void ShellProcessor_FurtherInstanceAfterAWindowWasShown (benchmark::State& state)
{
    std::vector<std::unique_ptr<TavikStudioAudioProcessor>> instances;
    instances.push_back (std::make_unique<TavikStudioAudioProcessor>());
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (instances.front()->createEditorIfNeeded());
        window->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // the body and the synthesizer's editor
    }

    double totalMiB = 0.0, totalMs = 0.0, worstMs = 0.0;
    for (auto _ : state)
    {
        const double before = residentBytes();
        const auto start = std::chrono::steady_clock::now();
        instances.push_back (std::make_unique<TavikStudioAudioProcessor>());
        const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        totalMiB += (residentBytes() - before) / (1024.0 * 1024.0);
        totalMs += ms;
        worstMs = std::max (worstMs, ms);
    }
    state.counters["residentMiB"] = totalMiB / (double) state.iterations();
    state.counters["constructionMs"] = totalMs / (double) state.iterations();
    state.counters["worstMs"] = worstMs;
}
BENCHMARK (ShellProcessor_FurtherInstanceAfterAWindowWasShown)->Unit (benchmark::kMillisecond)->Iterations (5);
