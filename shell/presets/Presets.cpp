#include "shell/presets/Presets.h"

#include "shell/files/UserFileWriter.h"
#include "shell/model/AppDataFolder.h"

#include <BinaryData.h>

#include <algorithm>
#include <map>

namespace
{
// By name ignoring letter case, as the factory presets are listed; then by exact name and
// file name, so the order never depends on the file system.
juce::Array<juce::File> sortedByPresetName (juce::Array<juce::File> files)
{
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        const auto nameA = a.getFileNameWithoutExtension(), nameB = b.getFileNameWithoutExtension();
        if (const int c = nameA.compareIgnoreCase (nameB); c != 0)
            return c < 0;
        if (const int c = nameA.compare (nameB); c != 0)
            return c < 0;
        return a.getFileName().compare (b.getFileName()) < 0;
    });
    return files;
}
} // namespace

Presets::Presets (bool scan)
    : extension (".tavikSynthPreset"),
      presetsFolder (model::getAppDataFolder().getChildFile ("Presets"))
{
    if (scan)
        scanPresets();
}

std::vector<Presets::Resource> Presets::getEmbeddedResources()
{
    std::vector<Resource> resources;
    resources.reserve ((size_t) BinaryData::namedResourceListSize);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        resources.push_back ({ juce::String::fromUTF8 (BinaryData::originalFilenames[i]), data, (size_t) juce::jmax (0, size) });
    }

    return resources;
}

void Presets::scanPresets()
{
    scanPresets (getEmbeddedResources());
}

void Presets::scanPresets (const std::vector<Resource>& resources)
{
    presets.clear();
    categories.clear();

    // Groups in code-point order of their names; table order inside a group.
    std::map<juce::String, std::vector<const Resource*>> groups;
    for (const auto& resource : resources)
    {
        if (! resource.fileName.startsWith ("Preset_"))
            continue;

        const auto rest = resource.fileName.fromFirstOccurrenceOf ("_", false, false);
        groups[rest.upToFirstOccurrenceOf ("_", false, false)].push_back (&resource);
    }

    for (const auto& [categoryName, members] : groups)
    {
        if (categoryName == "User")
            continue;

        Category category;
        category.idx = (int) categories.size();
        category.name = categoryName;
        category.numPresets = (int) members.size();
        category.firstPresetIndex = (int) presets.size();

        for (const auto* resource : members)
        {
            const auto tail = resource->fileName.fromFirstOccurrenceOf ("_", false, false)
                                  .fromFirstOccurrenceOf ("_", false, false);
            Preset preset;
            preset.idx = (int) presets.size();
            preset.name = tail.upToFirstOccurrenceOf (".", false, false);
            preset.data = resource->data;
            preset.dataSize = (juce::int64) resource->size;
            presets.push_back (std::move (preset));
        }

        categories.push_back (std::move (category));
    }

    // Every subfolder whose name without extension is "User" ("User", "User.old", ...) is a
    // user category named "User". Folders and files are listed in a fixed sorted order, so
    // two scans of the same folders number the presets alike whatever the file system yields.
    auto userFolders = presetsFolder.findChildFiles (juce::File::findDirectories, false);
    std::sort (userFolders.begin(), userFolders.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName().compare (b.getFileName()) < 0; });

    for (const auto& userFolder : userFolders)
    {
        // Compared as listed: a case-insensitive file system must not turn "user" into "User".
        if (userFolder.getFileNameWithoutExtension() != "User")
            continue;

        Category category;
        category.idx = (int) categories.size();
        category.name = userFolder.getFileNameWithoutExtension();
        category.folder = userFolder;
        category.firstPresetIndex = (int) presets.size();

        for (const auto& file : sortedByPresetName (userFolder.findChildFiles (juce::File::findFiles, false, "*" + extension)))
        {
            Preset preset;
            preset.idx = (int) presets.size();
            preset.name = file.getFileNameWithoutExtension();
            preset.presetFile = file;
            presets.push_back (std::move (preset));
        }

        category.numPresets = (int) presets.size() - category.firstPresetIndex;
        categories.push_back (std::move (category));
    }

    linkCategories();
}

void Presets::linkCategories()
{
    for (const auto& category : categories)
    {
        if (category.numPresets <= 0)
            continue;

        auto shared = std::make_shared<const Category> (category);
        const auto first = juce::jmax (0, category.firstPresetIndex);
        const auto end = (int) juce::jmin ((juce::int64) presets.size(), (juce::int64) category.firstPresetIndex + category.numPresets);

        for (int i = first; i < end; ++i)
            presets[(size_t) i].category = shared;
    }
}

int Presets::getPresetIndex (int index, const juce::String& name, const juce::String& categoryName) const
{
    const bool valid = index >= 0 && index < (int) presets.size();

    if (name.isEmpty() || categoryName.isEmpty())
        return valid ? index : -1;

    if (valid)
    {
        const auto& preset = presets[(size_t) index];
        if (preset.name == name && preset.category != nullptr && preset.category->name == categoryName)
            return index;
    }

    // Several user folders may share the category name "User": the first that holds the name.
    for (const auto& category : categories)
    {
        if (category.name != categoryName || category.idx < 0)
            continue;

        for (const auto& preset : presets)
            if (preset.name == name && preset.category != nullptr && preset.category->idx == category.idx)
                return preset.idx;
    }

    return -1;
}

Presets::Identity Presets::identityOf (int index) const
{
    if (index < 0 || index >= (int) presets.size())
        return { index, {}, {} };

    const auto& preset = presets[(size_t) index];
    return { index, preset.name, preset.category != nullptr ? preset.category->name : juce::String() };
}

bool Presets::Preset::write (const juce::MemoryBlock& block) const
{
    if (dataSize != 0 || presetFile == juce::File())
        return false;

    const auto folder = presetFile.getParentDirectory();
    if (userfiles::createFolder (folder).failed())
        return false;

    // Through a complete temporary file: a full disk leaves the old file, never half a preset.
    return userfiles::replaceFile (presetFile, block.getData(), block.getSize()).wasOk();
}

userfiles::ReadResult Presets::Preset::read (juce::MemoryBlock& content) const
{
    if (isFactoryPreset())
    {
        content.replaceAll (data, (size_t) dataSize);
        return { userfiles::ReadResult::read, {} };
    }
    return userfiles::readFile (presetFile, maxPresetFileSize, content);
}
