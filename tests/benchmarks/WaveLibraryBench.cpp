// Loading the embedded wave tables (decode and reduction of all 123 waves), as the first
// plug-in instance of a process pays it, and one wave's decode on its own.
#include <benchmark/benchmark.h>

#include "synth/TavikSynthAudioProcessor.h"
#include "synth/WaveLibrary.h"
#include "InstanceCost.h"

#include <algorithm>
#include <chrono>

// What the shared library costs the process once, in resident memory and time. Run it on
// its own (--benchmark_filter=FirstUse): any earlier benchmark may have loaded the library.
static void WaveLibrary_FirstUseResidentMemory (benchmark::State& state)
{
    for (auto _ : state)
    {
        const double before = residentBytes();
        const auto start = std::chrono::steady_clock::now();
        auto library = WaveLibrary::getShared();
        const auto elapsed = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        state.counters["residentMiB"] = (residentBytes() - before) / (1024.0 * 1024.0);
        state.counters["firstUseMs"] = elapsed;
        benchmark::DoNotOptimize (library);
    }
}
BENCHMARK (WaveLibrary_FirstUseResidentMemory)->Iterations (1);

static void WaveLibrary_LoadAllEmbedded (benchmark::State& state)
{
    const auto resources = getEmbeddedResources();
    for (auto _ : state)
    {
        auto library = WaveLibrary::load (resources);
        benchmark::DoNotOptimize (library);
    }
}
BENCHMARK (WaveLibrary_LoadAllEmbedded)->Unit (benchmark::kMillisecond)->Iterations (3);

static void WaveLibrary_DecodeAndReduceOneWave (benchmark::State& state)
{
    const auto library = WaveLibrary::getShared();
    const auto wave = library->getPresets().getWave (juce::String (state.range (0) == 0 ? "Yaz" : "Bassy"));
    const auto key = WaveLoader::makeWaveKey();
    std::vector<float> reduced (256 * 1024);
    for (auto _ : state)
    {
        WaveLoader::reduceWave (WaveLoader::decodeWave (wave.data, wave.size, key), reduced.data());
        benchmark::DoNotOptimize (reduced.data());
    }
}
BENCHMARK (WaveLibrary_DecodeAndReduceOneWave)->Unit (benchmark::kMillisecond)->Arg (0)->Arg (1);

// A further plug-in instance once the library is loaded: its construction time and the
// resident memory it adds. Instances stay alive so each one's memory is fresh.
static void SynthProcessor_FurtherInstance (benchmark::State& state)
{
    std::vector<std::unique_ptr<TavikSynthAudioProcessor>> instances;
    instances.push_back (std::make_unique<TavikSynthAudioProcessor>());
    measureFurtherInstances (state, instances);
}
BENCHMARK (SynthProcessor_FurtherInstance)->Unit (benchmark::kMillisecond)->Iterations (5);
