#include "synth/editor/EditorPresetFiles.h"

#include "shell/files/UserFileReader.h"
#include "shell/files/UserFileWriter.h"
#include "shell/model/AppDataFolder.h"
#include "shell/presets/Presets.h"

namespace
{
// Far beyond any real use; it only bounds the search in a folder full of files.
constexpr int maxNumber = 100000;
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
    for (int number = 1; number <= maxNumber; ++number)
    {
        if (fileFor (number).exists())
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
