#include <gtest/gtest.h>

#include "shell/PresetRequestSupport.h"
#include "support/RaceWorkers.h"
#include "support/UserFileConditions.h"

#include <FileRaceWorkerPath.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace shelltest;

namespace
{
int indexOf (const juce::String& name) { return shelltest::indexOf (name, "User"); }

void waitForProgramChange (Controller& c)
{
    for (int i = 0; i < 400 && c.synth().isTimerRunning(); ++i)
        shelltest::pump (5);
}
} // namespace

// A full disk used to leave a truncated preset that the tool bar named as saved.
TEST (PresetFileSafety, SavingOnAFullDiskIsReportedAndNothingIsNamedSaved)
{
    Controller c;
    c.hostRecorder (juce::MemoryBlock (64 * 1024, true));
    c.post<PresetEvent> (selectPreset, 0);
    const auto before = c.model().getSelection();
    c.listener.calls.clear();
    {
        const filetest::FileSizeLimit fullDisk (4096);
        c.post<PresetEvent> (saveUserPreset);
    }
    ASSERT_EQ (c.notices.size(), 1);
    EXPECT_TRUE (c.notices[0].startsWith (cannotSave + "\n")) << c.notices[0];
    EXPECT_FALSE (c.listener.calls.contains ("updateToolBarFromModel 1"));
    EXPECT_EQ (c.model().getSelection().name, before.name);
    EXPECT_EQ (userFiles(), juce::StringArray()); // no truncated file, no temporary one
}

// Two processes saving at once used to report 200 saves and leave fewer files: the later
// writer overwrote a preset the other had just saved under the same name.
TEST (PresetFileSafety, TwoProcessesSavingPresetsOverwriteNone)
{
    Controller::userFolder().deleteRecursively();
    ASSERT_TRUE (twoRaceWorkersSucceed ({ "presets", "100" }, { "presets", "100" }, 120000));
    EXPECT_EQ (userFiles().size(), 200);
    Controller::userFolder().deleteRecursively();
}

// A read-only folder: the delete fails, so the selection and the sound stay and the user is told.
TEST (PresetFileSafety, AFailedDeleteKeepsSelectionAndSoundAndSaysSo)
{
    Controller c;
    makeUserPreset ("Keep");
    makeUserPreset ("Other");
    c.post<PresetEvent> (selectPreset, indexOf ("Keep"));
    waitForProgramChange (c);
    ASSERT_EQ (c.model().getPresetName(), "Keep");

    filetest::openPathToEveryone (filetest::home(), Controller::userFolder());
    ASSERT_EQ (chmod (Controller::userFolder().getFullPathName().toRawUTF8(), 0555), 0);
    const int result = filetest::runAsUnprivilegedUser ([&c]
    {
        const auto selection = c.model().getSelection();
        c.post<PresetEvent> (deletePreset, selection.program, "Keep;;User");
        const auto after = c.model().getSelection();
        if (c.notices.size() != 1 || ! c.notices[0].startsWith (cannotDelete + "\n"))
            return 1;
        if (after.program != selection.program || after.name != "Keep" || ! userPresetFile ("Keep").existsAsFile())
            return 2;
        return c.synth().isTimerRunning() ? 3 : 0; // no program change started
    });
    chmod (Controller::userFolder().getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (result, 0);
}

// A FIFO named like a preset used to block the message thread forever; a link to /dev/zero
// read until memory ran out. Both, and a far too large file, are refused with a reason.
TEST (PresetFileSafety, PresetFilesThatAreNotRegularFilesAreRefusedWithAReason)
{
    Controller c;
    makeUserPreset ("Good");
    ASSERT_EQ (mkfifo (userPresetFile ("Pipe").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ (symlink ("/dev/zero", userPresetFile ("Zero").getFullPathName().toRawUTF8()), 0);
    const juce::MemoryBlock huge ((size_t) 2 << 20, true);
    ASSERT_TRUE (userPresetFile ("Huge").replaceWithData (huge.getData(), huge.getSize()));

    c.post<PresetEvent> (selectPreset, indexOf ("Good"));
    waitForProgramChange (c);
    ASSERT_EQ (c.model().getPresetName(), "Good");

    struct Case { const char* name; const char* reason; };
    for (const auto& refused : { Case { "Pipe", "pipe" }, Case { "Zero", "device" }, Case { "Huge", "larger than" } })
    {
        c.notices.clear();
        c.post<PresetEvent> (selectPreset, indexOf (refused.name));
        waitForProgramChange (c);
        ASSERT_EQ (c.notices.size(), 1) << refused.name;
        EXPECT_TRUE (c.notices[0].startsWith (cannotLoad + "\n")) << c.notices[0];
        EXPECT_TRUE (c.notices[0].contains (userPresetFile (refused.name).getFullPathName())) << c.notices[0];
        EXPECT_TRUE (c.notices[0].contains (refused.reason)) << c.notices[0];
        EXPECT_EQ (c.model().getPresetName(), "Good");
    }
}

// Two processes renaming the same presets at once now and then both reported success and
// left two names for one file; a delete racing a rename was reported done while the preset
// lived on under its new name. Every preset must have exactly one winner, and the loser be told.
TEST (PresetFileSafety, RenameAndDeleteRacingInTwoProcessesHaveOneWinnerEach)
{
    constexpr int count = 150;
    struct Case { juce::StringArray first, second; };
    const Case cases[] = {
        { { "rename", "A", juce::String (count) }, { "rename", "B", juce::String (count) } },
        { { "delete", juce::String (count) }, { "rename", "B", juce::String (count) } },
    };

    for (const auto& race : cases)
    {
        const auto label = race.first.joinIntoString (" ") + " / " + race.second.joinIntoString (" ");
        Controller::userFolder().deleteRecursively();
        for (int i = 0; i < count; ++i)
            makeUserPreset ("P" + juce::String (i));

        auto command = [] (const juce::StringArray& args)
        {
            juce::StringArray line (TAVIK_FILE_RACE_WORKER);
            line.addArray (args);
            return line;
        };
        juce::ChildProcess first, second;
        // Standard output only: a debug build of the worker prints JUCE's banner on its error stream.
        ASSERT_TRUE (first.start (command (race.first), juce::ChildProcess::wantStdOut));
        ASSERT_TRUE (second.start (command (race.second), juce::ChildProcess::wantStdOut));
        const int firstDone = first.readAllProcessOutput().getIntValue();
        const int secondDone = second.readAllProcessOutput().getIntValue();
        ASSERT_TRUE (first.waitForProcessToFinish (120000) && second.waitForProcessToFinish (120000));

        // What each reported done is what the folder shows, and nothing was done twice.
        int named[2] = {};
        for (const auto& name : userFiles())
            if (name.startsWith ("A") || name.startsWith ("B"))
                ++named[name.startsWith ("A") ? 0 : 1];
            else if (! name.startsWith ("."))
                ADD_FAILURE() << label << ": left over " << name;
        const bool firstRenames = race.first[0] == "rename";
        EXPECT_EQ (firstDone + secondDone, count) << label;
        EXPECT_EQ (named[0], firstRenames ? firstDone : 0) << label;
        EXPECT_EQ (named[1], secondDone) << label;
    }
    Controller::userFolder().deleteRecursively();
}

// A user folder whose lock another program keeps: rename and delete give up after a short wait
// and say the folder is busy, leaving the preset, the selection and the sound as they were.
TEST (PresetFileSafety, AFolderLockedElsewhereMakesRenameAndDeleteSayBusy)
{
    Controller c;
    makeUserPreset ("Held");
    c.post<PresetEvent> (selectPreset, indexOf ("Held"));
    waitForProgramChange (c);
    const auto before = c.model().getSelection();

    const userfiles::FileLock elsewhere (UserFolderLock::lockFileFor (Controller::userFolder()), 0);
    ASSERT_TRUE (elsewhere.isLocked());
    c.post<PresetEvent> (renamePreset, before.program, "Other", "Held", "User", "User");
    c.post<PresetEvent> (deletePreset, before.program, "Held;;User", juce::String(), juce::String(), "User");

    ASSERT_EQ (c.notices.size(), 2);
    for (const auto& notice : c.notices)
        EXPECT_TRUE (notice.startsWith (folderBusy + "\n")) << notice;
    EXPECT_EQ (userFiles(), juce::StringArray ("Held"));
    EXPECT_EQ (c.model().getSelection().name, "Held");
    EXPECT_FALSE (c.synth().isTimerRunning());
}
