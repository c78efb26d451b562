#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <tuple>
#include <vector>

// One wave table of the catalogue. "Classic" is built in and has no file bytes.
struct WaveData
{
    const char* data = nullptr; // first byte of the embedded WAV file
    int size = 0;               // byte count of that file
    juce::String name { "default" };
    int id = 0;                 // catalogue-wide, from 1
};

struct WaveCategory
{
    int id = 0;
    juce::String name;
    std::vector<WaveData> waves;

    void addPreset (const WaveData& wave) { waves.push_back (wave); }
};

// The wave-table catalogue: categories in name order, each with its waves in resource
// order. Lookups that find nothing answer with the built-in "Classic" wave.
class WavePresets
{
public:
    using WaveTuple = std::tuple<const char*, int, juce::String>;

    ~WavePresets();

    WaveData getWave (int id) const;
    WaveData getWave (const juce::String& name) const;
    int getCategoryId (int waveId) const;

    std::vector<WaveCategory> categories;
    std::map<juce::String, std::vector<WaveTuple>> wavesByCategory;

    static inline const juce::String classicName { "Classic" };

private:
    WaveData getClassic() const;
};
