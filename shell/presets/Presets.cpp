#include "shell/presets/Presets.h"

#include "shell/files/UserFileWriter.h"
#include "shell/model/AppDataFolder.h"

#include <BinaryData.h>

#include <map>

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

    // Only the folder named exactly "User" holds user presets: a "User.old" beside it
    // would otherwise show up as a second "User" category.
    for (const auto& userFolder : presetsFolder.findChildFiles (juce::File::findDirectories, false))
    {
        // Compared as listed: a case-insensitive file system must not turn "user" into "User".
        if (userFolder.getFileName() != "User")
            continue;

        Category category;
        category.idx = (int) categories.size();
        category.name = userFolder.getFileName();
        category.folder = userFolder;
        category.firstPresetIndex = (int) presets.size();

        for (const auto& file : userFolder.findChildFiles (juce::File::findFiles, false, "*" + extension))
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

    for (const auto& category : categories)
    {
        if (category.name != categoryName)
            continue;

        if (category.idx < 0)
            return -1;

        for (const auto& preset : presets)
            if (preset.name == name && preset.category != nullptr && preset.category->idx == category.idx)
                return preset.idx;

        return -1;
    }

    return -1;
}

bool Presets::Preset::write (const juce::MemoryBlock& block) const
{
    if (dataSize != 0 || presetFile == juce::File())
        return false;

    const auto folder = presetFile.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory())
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
