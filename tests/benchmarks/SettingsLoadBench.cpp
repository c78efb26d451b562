// Loading a crafted settings.xml of about 1 MB: one with some 110,000 distinct keys on
// "Settings", and one with as many favourites. Reading must stay linear in the file's size.
#include <benchmark/benchmark.h>

#include "shell/model/Settings.h"

namespace
{
juce::MemoryBlock craftedSettings (bool asFavourites)
{
    model::PlainValueTree settings { "Settings", {}, {} };
    model::PlainValueTree favourites { "FavoritesPresets", {}, {} };
    constexpr int numKeys = 110000;
    if (asFavourites)
    {
        favourites.properties.emplace_back ("size", numKeys / 2);
        for (int i = 0; i < numKeys / 2; ++i)
        {
            favourites.properties.emplace_back ("cn" + juce::String (i), "B");
            favourites.properties.emplace_back ("on" + juce::String (i), "P");
        }
    }
    else
    {
        for (int i = 0; i < numKeys; ++i)
            settings.properties.emplace_back ("key" + juce::String (i), i);
    }
    settings.children.push_back (std::move (favourites));

    juce::MemoryOutputStream out;
    model::PlainValueTree { "RootSettings", {}, { std::move (settings) } }.writeToStream (out);
    return out.getMemoryBlock();
}

void loadSettings (benchmark::State& state, bool asFavourites)
{
    const auto data = craftedSettings (asFavourites);
    for (auto _ : state)
    {
        model::Settings settings;
        benchmark::DoNotOptimize (settings.loadFromData (data.getData(), data.getSize()));
    }
    state.counters["bytes"] = (double) data.getSize();
}
} // namespace

static void BM_SettingsLoadManyKeys (benchmark::State& state) { loadSettings (state, false); }
static void BM_SettingsLoadManyFavourites (benchmark::State& state) { loadSettings (state, true); }
BENCHMARK (BM_SettingsLoadManyKeys)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SettingsLoadManyFavourites)->Unit (benchmark::kMillisecond);
