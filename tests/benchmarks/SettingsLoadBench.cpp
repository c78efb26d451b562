// Loading a crafted settings.xml of about 1 MB: one with 110,000 distinct keys on
// "Settings", and one with 45,000 favourites (90,000 keys). Reading must stay linear in the file's size.
#include <benchmark/benchmark.h>

#include "shell/model/PlainValueTree.h"
#include "shell/model/Settings.h"

namespace
{
// Builds the tree RootSettings > Settings > FavoritesPresets and returns it serialised. The
// favourites node is attached in both cases; without asFavourites it has no properties.
juce::MemoryBlock craftedSettings (bool asFavourites)
{
    model::PlainValueTree settings { "Settings", {}, {} };
    model::PlainValueTree favourites { "FavoritesPresets", {}, {} };
    if (asFavourites)
    {
        constexpr int numEntries = 45000;
        // The node ends with 90,001 properties: this count, then a "cn" and an "on" key for each
        // index from 0 to 44999.
        favourites.properties.emplace_back ("size", numEntries);
        for (int i = 0; i < numEntries; ++i)
        {
            favourites.properties.emplace_back ("cn" + juce::String (i), "B");
            favourites.properties.emplace_back ("on" + juce::String (i), "P");
        }
    }
    else
    {
        // Hex suffixes keep the keys distinct and short, from "k0" to "k1adaf" (109999).
        for (int i = 0; i < 110000; ++i)
            settings.properties.emplace_back ("k" + juce::String::toHexString (i), true);
    }
    settings.children.push_back (std::move (favourites));

    juce::MemoryOutputStream out;
    model::PlainValueTree { "RootSettings", {}, { std::move (settings) } }.writeToStream (out);
    return out.getMemoryBlock();
}

void loadSettings (benchmark::State& state, bool asFavourites)
{
    // Built once before the loop, so generating the data is not timed.
    const auto data = craftedSettings (asFavourites);
    for (auto _ : state)
    {
        // A fresh object per iteration keeps keys from an earlier load out of the next; its
        // construction and destruction are timed too.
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
