#include "synth/editor/EditorPresetFiles.h"

#include "shell/files/UserFileReader.h"
#include "shell/files/UserFileWriter.h"
#include "shell/model/AppDataFolder.h"
#include "shell/presets/Presets.h"

#include <unordered_set>

namespace
{
// Far beyond any real use; it only bounds the search in a folder full of files.
constexpr int maxNumber = 100000;

// The numbers whose names the folder holds, from one listing of it.
std::unordered_set<int> takenNumbers (const juce::File& folder)
{
    std::unordered_set<int> numbers;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "Preset*", juce::File::findFilesAndDirectories))
    {
        const auto digits = entry.getFile().getFileName().substring (6);
        if (digits.isEmpty())
            numbers.insert (1);
        else if (digits.length() < 9 && digits.containsOnly ("0123456789") && juce::String (digits.getIntValue()) == digits
                 && digits.getIntValue() > 1) // number 1 is "Preset": "Preset1" takes none
            numbers.insert (digits.getIntValue());
    }
    return numbers;
}
} // namespace

EditorPresetFiles::EditorPresetFiles (juce::File folderToUse)
    : folder (std::move (folderToUse))
{
}

juce::File EditorPresetFiles::defaultFolder()
{
    return model::getAppDataFolder().getChildFile ("Wavetables");
}

juce::File EditorPresetFiles::fileFor (int number) const
{
    return folder.getChildFile (number <= 1 ? juce::String ("Preset") : "Preset" + juce::String (number));
}

EditorPresetFiles::SaveResult EditorPresetFiles::save (const juce::MemoryBlock& state) const
{
    SaveResult result;
    if (state.isEmpty())
    {
        result.error = "empty state";
        return result;
    }
    if (const auto created = userfiles::createFolder (folder); created.failed())
    {
        result.error = created.getErrorMessage();
        return result;
    }

    // A number that another window or process takes meanwhile is never overwritten: the
    // file takes its name only when complete and only while the name is free.
    const auto taken = takenNumbers (folder);
    for (int number = 1; number <= maxNumber; ++number)
    {
        if (taken.count (number) != 0)
            continue;

        juce::String error;
        const auto created = userfiles::createNewFile (fileFor (number), state.getData(), state.getSize(), error);
        if (created == userfiles::Creation::created)
        {
            result.number = number;
            return result;
        }
        if (created == userfiles::Creation::failed)
        {
            result.error = error;
            return result;
        }
    }
    result.error = "no free preset name in " + folder.getFullPathName();
    return result;
}

bool EditorPresetFiles::load (int number, juce::MemoryBlock& state) const
{
    if (number < 1)
        return false;
    return userfiles::readFile (fileFor (number), Presets::maxPresetFileSize, state).wasRead();
}
