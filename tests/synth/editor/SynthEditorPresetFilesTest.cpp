/*
 * Checks how EditorPresetFiles numbers, saves and loads files, using real files under temporary
 * paths. A save returns a number and an error text, and the number is what a later load takes.
 * Each test that writes removes its own files at the end.
 */
#include <gtest/gtest.h>

#include "synth/editor/EditorPresetFiles.h"

namespace
{
// Copies the text without its terminating zero, so the temporary string passed in may go once the
// call returns.
juce::MemoryBlock bytes (const char* text) { return juce::MemoryBlock (text, strlen (text)); }
} // namespace

TEST (SynthEditorPresetFiles, SavesCreateTheFolderAndNumberFilesAsTheyAreLoaded)
{
    const juce::TemporaryFile temp;
    const EditorPresetFiles files (temp.getFile().getChildFile ("a/b/Wavetables"));
    ASSERT_FALSE (files.getFolder().exists());

    for (int i = 1; i <= 3; ++i)
    {
        const auto result = files.save (bytes (juce::String (i).toRawUTF8()));
        EXPECT_EQ (result.number, i);
        EXPECT_TRUE (result.error.isEmpty());
    }
    // Number 1 has no digit in its file name; digits start with 2.
    EXPECT_TRUE (files.getFolder().getChildFile ("Preset").existsAsFile());
    EXPECT_TRUE (files.getFolder().getChildFile ("Preset2").existsAsFile());
    EXPECT_TRUE (files.getFolder().getChildFile ("Preset3").existsAsFile());

    // Every number loads what was saved under it, the first one included.
    for (int i = 1; i <= 3; ++i)
    {
        juce::MemoryBlock back;
        ASSERT_TRUE (files.load (i, back));
        EXPECT_EQ (back.toString(), juce::String (i));
    }
    juce::MemoryBlock none;
    EXPECT_FALSE (files.load (4, none));
    EXPECT_FALSE (files.load (0, none));

    // A gap is filled first.
    files.fileFor (2).deleteFile();
    EXPECT_EQ (files.save (bytes ("x")).number, 2);

    // Names that only look numbered take no number; a folder takes its number as a file does.
    for (const auto* other : { "Preset1", "Preset04", "PresetX", "Preset 5" })
        ASSERT_TRUE (files.getFolder().getChildFile (other).create());
    ASSERT_TRUE (files.fileFor (5).createDirectory());
    // "Preset04" does not occupy 4, so 4 is the lowest free number. The next save has to step over
    // the folder at 5 and gets 6.
    EXPECT_EQ (files.save (bytes ("y")).number, 4);
    EXPECT_EQ (files.save (bytes ("z")).number, 6);
    // The temporary path has become a folder with contents, which a plain file delete would not
    // remove.
    temp.getFile().deleteRecursively();
}

TEST (SynthEditorPresetFiles, AFailedWriteIsReportedNotCounted)
{
    const juce::TemporaryFile temp;
    // A plain file where the folder should be: the folder cannot be created.
    ASSERT_TRUE (temp.getFile().replaceWithText ("in the way"));
    const EditorPresetFiles blocked (temp.getFile().getChildFile ("Wavetables"));
    const auto result = blocked.save (bytes ("state"));
    EXPECT_EQ (result.number, 0);
    EXPECT_FALSE (result.error.isEmpty());

    const EditorPresetFiles files (temp.getFile().getSiblingFile (temp.getFile().getFileName() + "_dir"));
    // No file stands in the way of this folder, yet an empty block still gives number 0.
    EXPECT_EQ (files.save ({}).number, 0);
    files.getFolder().deleteRecursively();
    temp.getFile().deleteFile();
}

TEST (SynthEditorPresetFiles, TheDefaultFolderLiesInTheApplicationDataFolder)
{
    const auto folder = EditorPresetFiles::defaultFolder();
    EXPECT_EQ (folder.getFileName(), "Wavetables");
    // isAChildOf accepts any depth, so folders in between are allowed.
    EXPECT_TRUE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)));
}
