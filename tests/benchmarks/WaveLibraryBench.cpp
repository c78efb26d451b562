// Loading the embedded wave tables (decode and reduction of all 123 waves), as the first
// plug-in instance of a process pays it, and one wave's decode on its own.
#include <benchmark/benchmark.h>

#include "synth/WaveLibrary.h"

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
