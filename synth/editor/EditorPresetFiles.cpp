#include "synth/editor/EditorPresetFiles.h"

#include "shell/model/AppDataFolder.h"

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
    if (! folder.isDirectory())
    {
        const auto created = folder.createDirectory();
        if (created.failed())
        {
            result.error = created.getErrorMessage();
            return result;
        }
    }

    int number = 1;
    while (number <= maxNumber && fileFor (number).exists())
        ++number;
    if (number > maxNumber)
    {
        result.error = "no free preset name in " + folder.getFullPathName();
        return result;
    }

    const auto file = fileFor (number);
    if (! file.replaceWithData (state.getData(), state.getSize()))
    {
        result.error = "could not write " + file.getFullPathName();
        return result;
    }
    result.number = number;
    return result;
}

bool EditorPresetFiles::load (int number, juce::MemoryBlock& state) const
{
    if (number < 1)
        return false;
    const auto file = fileFor (number);
    state.reset();
    return file.existsAsFile() && file.loadFileAsData (state);
}
