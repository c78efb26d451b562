#pragma once

#include <juce_core/juce_core.h>

// The synthesizer editor's own numbered preset files: "Preset", "Preset2", "Preset3", ...
// (no extension) in the folder "Wavetables" of the plug-in's application-data folder, each
// holding the whole state. Number n names the file "Preset" for 1 and "Preset<n>" above, so
// that every saved file can be found again by its number.
class EditorPresetFiles
{
public:
    explicit EditorPresetFiles (juce::File folderToUse = defaultFolder());

    static juce::File defaultFolder();

    struct SaveResult
    {
        int number = 0;        // 0 when nothing was written
        juce::String error;    // why, when nothing was written
    };

    // Creates the folder when missing and writes the state under the first free number.
    SaveResult save (const juce::MemoryBlock& state) const;

    // Reads the file of that number whole; false when it is missing or unreadable.
    bool load (int number, juce::MemoryBlock& state) const;

    juce::File fileFor (int number) const;
    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
};
