// exFAT through FUSE has no hard links and no renameat2(RENAME_NOREPLACE): every preset save,
// rename and editor save used to fail there with "Operation not permitted", and a damaged
// settings file could not be moved aside.
#include <gtest/gtest.h>

#include "shell/PresetRequestSupport.h"
#include "shell/files/UserFileWriter.h"
#include "shell/model/AppDataFolder.h"
#include "support/RaceWorkers.h"
#include "support/UserFileConditions.h"

#include <cstdio>

#include <sys/inotify.h>
#include <unistd.h>

namespace
{
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}

// What presets and settings do with their files, done in `folder`: the first thing that went
// wrong, or nothing.
juce::String saveRenameAndReplaceIn (const juce::File& folder)
{
    using userfiles::Creation;
    juce::String error;
    const auto bass = folder.getChildFile ("Bass.tavikSynthPreset");
    if (userfiles::createNewFile (bass, "bass", 4, error) != Creation::created)
        return "a new preset was not saved: " + error;
    if (userfiles::createNewFile (bass, "other", 5, error) != Creation::nameTaken || bass.loadFileAsString() != "bass")
        return "a preset was overwritten by a new one";

    const auto lead = folder.getChildFile ("Lead.tavikSynthPreset");
    if (userfiles::moveToNewName (bass, lead, error) != Creation::created)
        return "a preset was not renamed: " + error;
    // Where letter case is ignored (exFAT) "LEAD" is taken by this very file.
    const auto upper = folder.getChildFile ("LEAD.tavikSynthPreset");
    if (userfiles::moveToNewName (lead, upper, error) != Creation::created)
        return "a preset was not renamed to capitals: " + error;
    if (userfiles::createNewFile (bass, "bass", 4, error) != Creation::created)
        return "a second preset was not saved: " + error;
    if (userfiles::moveToNewName (bass, upper, error) != Creation::nameTaken || upper.loadFileAsString() != "bass")
        return "a rename replaced another preset";

    const auto settings = folder.getChildFile ("settings.xml");
    for (const juce::String content : { "first", "second" })
        if (const auto written = userfiles::replaceFile (settings, content.toRawUTF8(), (size_t) content.length()); written.failed())
            return "settings were not written: " + written.getErrorMessage();
    // A damaged settings file is kept aside under a new name.
    const auto aside = folder.getChildFile ("settings.xml.damaged-1");
    if (userfiles::moveToNewName (settings, aside, error) != Creation::created || aside.loadFileAsString() != "second")
        return "settings were not moved aside: " + error;

    const auto names = namesIn (folder);
    if (names != juce::StringArray ("Bass.tavikSynthPreset", "LEAD.tavikSynthPreset", "settings.xml.damaged-1"))
        return "the folder holds " + names.joinIntoString (", ");
    return {};
}

struct OnExfat : testing::Test
{
    void SetUp() override
    {
        if (exfat.folder == juce::File())
            GTEST_SKIP() << "exFAT through FUSE cannot be mounted here: " << exfat.whyNot;
    }

    void TearDown() override
    {
        if (linkedAppData)
            unlink (model::getAppDataFolder().getFullPathName().toRawUTF8());
    }

    // The plug-in's folder on the exFAT drive, reached through a link as users make them.
    void putAppDataOnExfat()
    {
        const auto appData = model::getAppDataFolder();
        appData.deleteRecursively();
        ASSERT_TRUE (appData.getParentDirectory().createDirectory());
        ASSERT_EQ (symlink (exfat.folder.getFullPathName().toRawUTF8(), appData.getFullPathName().toRawUTF8()), 0);
        linkedAppData = true;
    }

    const filetest::ExfatMount exfat;
    bool linkedAppData = false;
};
} // namespace

TEST_F (OnExfat, SavingRenamingAndReplacingWork)
{
    EXPECT_EQ (saveRenameAndReplaceIn (exfat.folder), "");
}

// Two processes saving presets at once: none fails, none overwrites another's.
TEST_F (OnExfat, TwoProcessesSavePresetsWithoutOverwritingAny)
{
    putAppDataOnExfat();
    ASSERT_TRUE (twoRaceWorkersSucceed ({ "presets", "20" }, { "presets", "20" }, 60000));

    const auto saved = namesIn (exfat.folder.getChildFile ("Presets/User"));
    EXPECT_EQ (saved.size(), 40);
    for (const auto& name : saved)
        EXPECT_TRUE (name.endsWith (".tavikSynthPreset")) << name;
}

// exFAT ignores letter case: "BASS" is taken by "Bass" itself, and the rename must go through.
TEST_F (OnExfat, APresetRenamedToOtherLetterCaseIsRenamed)
{
    putAppDataOnExfat();
    shelltest::Controller c;
    shelltest::makeUserPreset ("Bass");
    c.post<PresetEvent> (renamePreset, shelltest::indexOf ("Bass", "User"), "BASS", "Bass", "User", "User");
    EXPECT_EQ (c.notices, juce::StringArray());
    EXPECT_EQ (shelltest::userFiles(), juce::StringArray ("BASS"));
    EXPECT_EQ (c.model().getSelection().name, "BASS");
}

// exFAT ignores letter case: a rename to a name that another preset has in other letters used
// to say only that the preset could not be renamed; it says that the name is taken. So for a
// name exFAT finds too long (255 UTF-16 units: 120 emoji and the extension).
TEST_F (OnExfat, ARenameRefusedByTheFileSystemSaysWhy)
{
    putAppDataOnExfat();
    shelltest::Controller c;
    shelltest::makeUserPreset ("Bass");
    shelltest::makeUserPreset ("pad");
    const auto pad = shelltest::userPresetFile ("pad").loadFileAsString();

    struct Case { juce::String newName, notice; };
    const Case refused[] = {
        { "PAD", shelltest::nameTaken },
        { juce::String::repeatedString (shelltest::utf8 ("\xf0\x9f\x8e\xb5"), 120), shelltest::nameTooLong },
    };
    for (const auto& r : refused)
    {
        c.notices.clear();
        c.post<PresetEvent> (renamePreset, shelltest::indexOf ("Bass", "User"), r.newName, "Bass", "User", "User");
        EXPECT_EQ (c.notices, juce::StringArray (r.notice)) << c.notices.joinIntoString ("\n");
        EXPECT_EQ (shelltest::userFiles(), juce::StringArray ("Bass", "pad"));
        EXPECT_EQ (shelltest::userPresetFile ("pad").loadFileAsString(), pad);
        EXPECT_NE (c.model().getSelection().name, r.newName);
    }
}

// With presets named like Save's names in other letters ("user preset 1" ...), Save used to
// write, sync and delete a whole temporary file for each of them before it found a free name
// (seconds with two thousand). It writes one file.
TEST_F (OnExfat, SaveWritesOneFileWhateverTheLetterCaseOfTheNamesTaken)
{
    putAppDataOnExfat();
    shelltest::Controller c;
    for (int k = 1; k <= 40; ++k)
        shelltest::makeUserPreset ("user preset " + juce::String (k));

    const int watch = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (watch, 0);
    ASSERT_GE (inotify_add_watch (watch, shelltest::Controller::userFolder().getFullPathName().toRawUTF8(), IN_CREATE), 0);
    c.post<PresetEvent> (saveUserPreset);

    int temporaries = 0;
    alignas (inotify_event) char buffer[1 << 16];
    for (ssize_t n; (n = read (watch, buffer, sizeof (buffer))) > 0;)
        for (ssize_t at = 0; at < n;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
            if (event->len > 0 && userfiles::isTemporaryName (juce::String::fromUTF8 (event->name)))
                ++temporaries;
            at += (ssize_t) sizeof (inotify_event) + event->len;
        }
    close (watch);

    EXPECT_EQ (temporaries, 1);
    EXPECT_EQ (c.notices, juce::StringArray());
    EXPECT_EQ (c.model().getPresetName(), "User preset 41");
    EXPECT_TRUE (shelltest::userPresetFile ("User preset 41").existsAsFile());
}

// Where no exFAT can be mounted this still shows it: link() and renameat2 fail here as there.
TEST (FileSystemsWithoutHardLinks, SavingRenamingAndReplacingWork)
{
    const auto folder = filetest::home().getChildFile ("no-hard-links");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const int result = filetest::runInChildProcess ([&folder]
    {
        if (! filetest::removeHardLinks())
            return 10;
        const auto probe = folder.getChildFile ("probe");
        if (! probe.create() || link (probe.getFullPathName().toRawUTF8(), (probe.getFullPathName() + "-link").toRawUTF8()) == 0 || errno != EPERM)
            return 11;
        probe.deleteFile();

        const auto failure = saveRenameAndReplaceIn (folder);
        std::fprintf (stderr, "%s\n", failure.toRawUTF8());
        return failure.isEmpty() ? 0 : 1;
    });
    EXPECT_EQ (result, 0);
    folder.deleteRecursively();
}
