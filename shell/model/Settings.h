#pragma once

#include "shell/model/PlainValueTree.h"
#include "shell/model/SettingsWriter.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace model
{
// Favourites as (category name, object name) pairs of UTF-8 strings, in insertion
// order; callers check find() before adding to avoid duplicates.
class Favorites : public std::vector<std::pair<std::string, std::string>>
{
public:
    // Position of the first entry equal to both names (byte for byte), or -1.
    int find (const std::string& categoryName, const std::string& objectName) const;

    // Appends a child of the given type holding the list to the parent.
    void save (PlainValueTree& parent, const juce::String& childName) const;

    // Replaces the list with the one stored in the parent's first child of that type.
    void load (const PlainValueTree& parent, const juce::String& childName);
};

// Per-user preferences shared by every instance of the plug-in on the machine,
// kept in "settings.xml" (a value tree in JUCE's binary stream form, despite the name).
class Settings
{
public:
    Favorites favoritesPresets;
    Favorites favoritesChordsProgression;
    bool useOpenGl = false;
    bool isSynchronizedWithDaw = false;
    int defaultWidth = 1060;
    int defaultHeight = 600;

    // The update service: base address of its scripts (ends in "/") and a public page
    // fetched only to tell a missing Internet connection from an unreachable service.
    // Written to the file only when changed; a stored value is taken only when it is https.
    static constexpr const char* defaultServiceBaseUrl = "https://service.korvane.example/tavik/";
    static constexpr const char* defaultInternetProbeUrl = "https://www.example.com/";
    juce::String serviceBaseUrl { defaultServiceBaseUrl };
    juce::String internetProbeUrl { defaultInternetProbeUrl };

    static juce::File getDefaultSettingsFile();

    // What became of a save: whether the file holds it, and what the user should be told
    // (why it could not be stored, or that a damaged file was kept aside); empty when nothing.
    struct SaveResult
    {
        bool stored = false;
        juce::String message;
        bool lockHeld = false; // another program held the file's lock for the whole wait

        explicit operator bool() const noexcept { return stored; }
    };

    // Writes the whole file from the current values, creating its folder when missing.
    // A file that exists but cannot be read is never replaced; one that cannot be parsed is
    // first kept aside under a new name.
    SaveResult save() const;

    // Saves one change without losing what other instances (or processes) saved meanwhile:
    // under a lock shared by every process, re-reads the file, applies the change to what it
    // holds, writes the result through a temporary file and a rename, and takes the merged
    // values as these. A missing file merges with these values; a damaged one is kept aside
    // first. When the file cannot be written these values still hold the change.
    SaveResult saveChange (const std::function<void (Settings&)>& change);

    // Adds the preset to the favourites, or removes it when the file holds it, and saves that.
    SaveResult toggleFavouritePreset (const std::string& categoryName, const std::string& presetName);

    // The window's way to change settings (message thread): these values take the change at
    // once and a background writer stores it, merged with what the file holds then, however
    // long another program keeps the file's lock. `tell` receives, on the message thread, what
    // the user should hear of the write: why it failed (the change is then tried again with
    // the next one and when these settings close) or that a damaged file was kept aside.
    // What is still unwritten when the last settings of the process close is kept beside the
    // file and merged by the next write.
    void storeChange (const SettingsChange& change, std::function<void (const juce::String&)> tell);

    // Has the background writer merge the changes that earlier sessions kept beside the file
    // (see storeChange) when there are any; load() shows them already.
    void storeKeptChanges (std::function<void (const juce::String&)> tell);

    // Adds the preset to the favourites, or removes it when these values hold it: the star
    // goes by what the window shows, and the file ends the same way whatever it held.
    void storeFavouritePreset (const std::string& categoryName, const std::string& presetName,
                               std::function<void (const juce::String&)> tell);

    // Takes the favourites the file holds now (other instances may have changed them), with
    // the changes kept beside it and those still on their way to it applied on top. An
    // unreadable file changes nothing.
    void refreshFavourites();

    // Waits until every change stored so far is in the file or has failed; true when none is
    // left waiting.
    bool waitUntilStored (int timeoutMs) { return pending.waitUntilWritten (timeoutMs); }

    // Reads the settings file, with the changes kept beside it applied on top; a missing,
    // unreadable or damaged file leaves every value as it is (the kept changes still apply).
    void load();

    // Takes the values from the file's content; false (nothing changed) when it
    // holds no readable tree with a "Settings" child.
    bool loadFromData (const void* data, size_t numBytes);

    PlainValueTree toPlainTree() const;
    juce::ValueTree toValueTree() const;
    bool loadFromValueTree (const juce::ValueTree& root);

private:
    friend class SettingsWriter;

    bool loadFromPlainTree (const PlainValueTree& root);
    // The common path of every save: `result` receives the values written (or meant to be).
    // With `mergeWithFile`, the changes kept beside the file and `queued` are applied in the
    // order they were made, then `change`.
    SaveResult store (const std::function<void (Settings&)>& change, bool mergeWithFile, Settings& result, int lockWaitMs,
                      const std::vector<SettingsChange>& queued = {}) const;

    PendingSettingsChanges pending;
};
} // namespace model
