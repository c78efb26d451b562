#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include "shell/files/UserFileReader.h"

#include <memory>
#include <vector>

// The catalogue of presets: the factory presets embedded as resources, then the
// user's preset files in the folder "User" (and in folders such as "User.old"). A preset's number is its position in a
// fresh scan; across scans a preset is found again by category and name.
class Presets
{
public:
    struct Category
    {
        int idx = -1;
        juce::String name;
        juce::File folder;          // a user category's folder; empty for factory ones
        int numPresets = 0;
        int firstPresetIndex = 0;
    };

    struct Preset
    {
        int idx = -1;
        juce::String name;
        juce::File presetFile;      // a user preset's file; empty for factory ones

        // The category that holds the preset, as it was at the scan: a shared,
        // read-only record, so a copied catalogue or a preset copied out of it never
        // points into a vector that may have moved or gone.
        std::shared_ptr<const Category> category;

        const void* data = nullptr; // a factory preset's embedded bytes
        juce::int64 dataSize = 0;   // non-zero only for factory presets

        bool isFactoryPreset() const noexcept { return dataSize != 0; }

        // Stores a block as this user preset's file (creating missing folders);
        // false for a factory preset or when the folder or file cannot be written.
        bool write (const juce::MemoryBlock&) const;

        // The preset's content: the embedded bytes, or its file when that is a regular
        // file within the size limit; otherwise the result says why it was refused.
        userfiles::ReadResult read (juce::MemoryBlock& content) const;
    };

    // One entry of an embedded resource table.
    struct Resource
    {
        juce::String fileName;
        const void* data = nullptr;
        size_t size = 0;
    };

    // A preset is a few kilobytes; a bigger user file is refused rather than read.
    static constexpr size_t maxPresetFileSize = 1 << 20;

    // What names a preset across scans: its number in the scan that listed it, with its name,
    // category name and, for a user preset, the name of the folder that holds it ("User",
    // "User.old": both are category "User"). A later scan finds it again with getPresetIndex,
    // so a request made from an older listing acts on that very preset or on none.
    struct Identity
    {
        int index = -1;
        juce::String name;
        juce::String category;
        juce::String folder; // empty: a factory preset, or any folder of the category
    };

    explicit Presets (bool scan);

    // Rebuilds both lists from the embedded resources and the user folder.
    void scanPresets();
    void scanPresets (const std::vector<Resource>& resources);

    // Confirms that preset `index` has this name and category (and lies in the folder named
    // `folderName` when that is not empty), or finds it by them; -1 when absent.
    int getPresetIndex (int index, const juce::String& name, const juce::String& categoryName,
                        const juce::String& folderName = {}) const;
    int getPresetIndex (const Identity& id) const { return getPresetIndex (id.index, id.name, id.category, id.folder); }

    // Every folder whose name without extension is "User" ("User", "User.old", ...), in the
    // order a scan lists them: each is a user category named "User".
    juce::Array<juce::File> userFolders() const;

    // The name of the folder that holds a user preset; empty for a factory preset.
    static juce::String folderNameOf (const Preset&);

    // The file that a user preset named with its folder has, found without a scan; none for a
    // folder or name that no scan lists (a path, a folder not named "User" or "User.*").
    juce::File userPresetFile (const juce::String& folderName, const juce::String& name) const;

    // Preset `index` as this scan lists it; only the number when it is outside the catalogue.
    Identity identityOf (int index) const;

    // A catalogue from a tree of the legacy list's shape; empty unless the root is "Presets".
    static Presets fromValueTree (const juce::ValueTree&);

    // The fixed older numbering of the factory presets, read once from its resource.
    static const Presets& getLegacyPresetList();
    static Presets parseLegacyPresetList (const juce::String& xmlText);

    static std::vector<Resource> getEmbeddedResources();

    juce::String extension;
    juce::File presetsFolder;
    std::vector<Category> categories;
    std::vector<Preset> presets;

private:
    void linkCategories();
};
