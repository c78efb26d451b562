/*
 * Searches the catalogue in category order, then wave order, and returns copies, so a result stays
 * usable after the catalogue changes as long as the embedded bytes remain.
 */
#include "synth/WavePresets.h"

WavePresets::~WavePresets()
{
    wavesByCategory.clear();
    categories.clear();
}

WaveData WavePresets::getWave (int id) const
{
    for (const auto& category : categories)
        for (const auto& wave : category.waves)
            if (wave.id == id)
                return wave;

    return getClassic();
}

// Two categories may hold waves of the same name; the one in the earlier category wins.
WaveData WavePresets::getWave (const juce::String& name) const
{
    for (const auto& category : categories)
        for (const auto& wave : category.waves)
            if (wave.name == name)
                return wave;

    return getClassic();
}

// An unknown id answers 1, the number buildCatalogue gives its first category.
int WavePresets::getCategoryId (int waveId) const
{
    for (const auto& category : categories)
        for (const auto& wave : category.waves)
            if (wave.id == waveId)
                return category.id;

    return 1;
}

WaveData WavePresets::getClassic() const
{
    for (const auto& category : categories)
        for (const auto& wave : category.waves)
            if (wave.name == classicName)
                return wave;

    // Only an unloaded catalogue lacks "Classic"; answer with the empty default wave.
    return {};
}
