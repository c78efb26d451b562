#pragma once

#include "shell/presets/Presets.h"

#include <string>
#include <vector>

// Small stand-in resource tables for catalogue tests: file names as the embedded
// table lists them, each with a few bytes of its own.
struct FakeResources
{
    std::vector<std::string> storage;
    std::vector<Presets::Resource> list;

    explicit FakeResources (const std::vector<std::string>& fileNames)
    {
        storage.reserve (fileNames.size());
        for (const auto& name : fileNames)
            storage.push_back ("data of " + name);
        for (size_t i = 0; i < fileNames.size(); ++i)
            list.push_back ({ juce::String::fromUTF8 (fileNames[i].c_str()), storage[i].data(), storage[i].size() });
    }
};

// "Acoustic" with 33 presets, then "Bass" starting with "Aero" and "Apocalypse":
// the positions the shipped catalogue gives these names.
inline std::vector<std::string> acousticThenBassNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < 33; ++i)
        names.push_back ("Preset_Acoustic_Acoustic " + std::to_string (100 + i) + ".tavikSynthPreset");
    names[0] = "Preset_Acoustic_Acoustic Bass.tavikSynthPreset";
    names.push_back ("Preset_Bass_Aero.tavikSynthPreset");
    names.push_back ("Preset_Bass_Apocalypse.tavikSynthPreset");
    return names;
}

// A catalogue over a fake table, with a preset folder that does not exist.
inline Presets fakeCatalogue (const FakeResources& resources, const juce::File& presetsFolder = {})
{
    Presets catalogue (false);
    catalogue.presetsFolder = presetsFolder == juce::File()
        ? juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-preset-folder")
        : presetsFolder;
    catalogue.scanPresets (resources.list);
    return catalogue;
}
