#pragma once

#include "shell/model/SettingsChange.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace model
{
// Settings changes that could not reach the settings file before the last instance of a
// process closed (another program held the file's lock, or the write failed): kept beside it
// in files of their own, "settings.xml.unwritten-<time>-<random>", written without the lock
// and never over another's. The next write made under the lock, from any instance of any
// process, applies them before its own changes and removes them.
struct KeptSettingsChanges
{
    std::vector<SettingsChange> changes; // of every file, in the order they were asked for
    std::vector<juce::File> files;       // read, or damaged: removed once merged
    juce::StringArray damaged;           // files that held no changes that could be read

    bool isEmpty() const noexcept { return files.empty(); }

    void applyTo (Settings&) const;

    // Removes the files that were read; true when none is left.
    bool remove() const;

    // What is kept beside `settingsFile` now. A file still being written (empty and new) is
    // left for later; one that cannot be read as changes counts as damaged.
    static KeptSettingsChanges readBeside (const juce::File& settingsFile);

    // Whether anything is kept beside `settingsFile`, found without reading it.
    static bool anyBeside (const juce::File& settingsFile);

    // Writes the changes to a new file beside `settingsFile`, with its mode.
    static juce::Result keep (const juce::File& settingsFile, const std::vector<SettingsChange>& changes);
};
} // namespace model
