#include "shell/presets/Presets.h"

#include "shell/files/UserFileWriter.h"
#include "shell/model/AppDataFolder.h"

#include <BinaryData.h>

#include <algorithm>
#include <map>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

namespace
{
struct ListedFile
{
    juce::String name;      // without the extension
    juce::String fileName;
    std::string sortKey;    // the name in capitals: byte order is the order of its code points
};

// The entries of `folder` that are not folders (links followed, as JUCE's listing does) and
// whose names end with `extension`: one pass over the folder, a stat only for links and
// entries of unknown type. A folder of ten thousand presets is listed in milliseconds.
std::vector<ListedFile> listPresetFiles (const juce::File& folder, const juce::String& extension)
{
    std::vector<ListedFile> files;
    const auto path = folder.getFullPathName();
    DIR* dir = ::opendir (path.toRawUTF8());
    if (dir == nullptr)
        return files;

    const auto suffix = extension.toStdString();
    while (const auto* entry = ::readdir (dir))
    {
        const std::string_view fileName (entry->d_name);
        if (fileName.size() < suffix.size() || fileName.compare (fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;

        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            struct stat info {};
            isFolder = ::fstatat (::dirfd (dir), entry->d_name, &info, 0) == 0 && S_ISDIR (info.st_mode);
        }
        if (isFolder)
            continue;

        auto name = juce::String::fromUTF8 (entry->d_name, (int) fileName.size());
        auto withoutExtension = name.dropLastCharacters (extension.length());
        auto sortKey = withoutExtension.toUpperCase().toStdString();
        files.push_back ({ std::move (withoutExtension), std::move (name), std::move (sortKey) });
    }
    ::closedir (dir);

    // By name ignoring letter case, as the factory presets are listed; then by exact name and
    // file name, so the order never depends on the file system.
    std::sort (files.begin(), files.end(), [] (const ListedFile& a, const ListedFile& b)
    {
        if (const int c = a.sortKey.compare (b.sortKey); c != 0)
            return c < 0;
        if (const int c = a.name.compare (b.name); c != 0)
            return c < 0;
        return a.fileName.compare (b.fileName) < 0;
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

    for (const auto& userFolder : userFolders())
    {
        Category category;
        category.idx = (int) categories.size();
        category.name = userFolder.getFileNameWithoutExtension();
        category.folder = userFolder;
        category.firstPresetIndex = (int) presets.size();

        const auto folderPath = userFolder.getFullPathName() + juce::File::getSeparatorString();
        auto files = listPresetFiles (userFolder, extension);
        presets.reserve (presets.size() + files.size());
        for (auto& file : files)
        {
            Preset preset;
            preset.idx = (int) presets.size();
            preset.name = std::move (file.name);
            // The folder's path is already a clean absolute one, and a listed name holds no separator.
            preset.presetFile = juce::File::createFileWithoutCheckingPath (folderPath + file.fileName);
            presets.push_back (std::move (preset));
        }

        category.numPresets = (int) presets.size() - category.firstPresetIndex;
        categories.push_back (std::move (category));
    }

    linkCategories();
}

juce::Array<juce::File> Presets::userFolders() const
{
    // Folders and files are listed in a fixed sorted order, so two scans of the same folders
    // number the presets alike whatever the file system yields.
    auto folders = presetsFolder.findChildFiles (juce::File::findDirectories, false);
    std::sort (folders.begin(), folders.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName().compare (b.getFileName()) < 0; });
    // Compared as listed: a case-insensitive file system must not turn "user" into "User".
    folders.removeIf ([] (const juce::File& f) { return f.getFileNameWithoutExtension() != "User"; });
    return folders;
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

int Presets::getPresetIndex (int index, const juce::String& name, const juce::String& categoryName,
                             const juce::String& folderName) const
{
    const bool valid = index >= 0 && index < (int) presets.size();

    if (name.isEmpty() || categoryName.isEmpty())
        return valid ? index : -1;

    auto isIn = [&] (const Category& category)
    {
        return category.name == categoryName && (folderName.isEmpty() || category.folder.getFileName() == folderName);
    };

    if (valid)
    {
        const auto& preset = presets[(size_t) index];
        if (preset.name == name && preset.category != nullptr && isIn (*preset.category))
            return index;
    }

    // Several user folders share the category name "User": without a folder name, the first
    // that holds the name.
    for (const auto& category : categories)
    {
        if (category.idx < 0 || ! isIn (category))
            continue;

        for (const auto& preset : presets)
            if (preset.name == name && preset.category != nullptr && preset.category->idx == category.idx)
                return preset.idx;
    }

    return -1;
}

juce::String Presets::folderNameOf (const Preset& preset)
{
    return preset.category != nullptr && preset.category->folder != juce::File() ? preset.category->folder.getFileName() : juce::String();
}

juce::File Presets::userPresetFile (const juce::String& folderName, const juce::String& name) const
{
    const bool plainNames = ! folderName.containsChar ('/') && ! name.containsChar ('/') && name != ".." && name != ".";
    if (! plainNames || folderName.upToLastOccurrenceOf (".", false, false) != "User")
        return {};
    return presetsFolder.getChildFile (folderName).getChildFile (name + extension);
}

Presets::Identity Presets::identityOf (int index) const
{
    if (index < 0 || index >= (int) presets.size())
        return { index, {}, {}, {} };

    const auto& preset = presets[(size_t) index];
    return { index, preset.name, preset.category != nullptr ? preset.category->name : juce::String(), folderNameOf (preset) };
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
