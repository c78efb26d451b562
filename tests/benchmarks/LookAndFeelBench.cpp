// What building one look and feel costs: the synth editor builds about 40 (one per
// controller-menu control). The faces are loaded once per process and shared, so each
// instance pays only its colour table; the first-use figure is what the process pays once.
#include <benchmark/benchmark.h>

#include "ui/InterfaceTypefaces.h"
#include "ui/TsLookAndFeel.h"

#include <chrono>

static void LookAndFeel_FirstTypefaceLoad (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto& faces = getInterfaceTypefaces();
        state.counters["firstUseMs"] = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize (&faces);
    }
}
BENCHMARK (LookAndFeel_FirstTypefaceLoad)->Iterations (1);

// Loading the Chinese face from its file again: what every instance would pay unshared.
static void LookAndFeel_LoadTypefaceFromFile (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto faces = loadInterfaceTypefaces (chineseTypefaceCandidates());
        benchmark::DoNotOptimize (faces.regular.get());
    }
}
BENCHMARK (LookAndFeel_LoadTypefaceFromFile)->Unit (benchmark::kMillisecond);

static void LookAndFeel_BuildOne (benchmark::State& state)
{
    getInterfaceTypefaces();
    for (auto _ : state)
    {
        TsLookAndFeel lookAndFeel;
        lookAndFeel.fontSize = TsLookAndFeel::defaultFontSize;
        benchmark::DoNotOptimize (&lookAndFeel);
    }
}
BENCHMARK (LookAndFeel_BuildOne)->Unit (benchmark::kMicrosecond);
