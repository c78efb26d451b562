#include <gtest/gtest.h>

#include "shell/ControllerFixture.h"
#include "shell/editor/PresetBrowserContents.h"
#include "shell/model/AppDataFolder.h"
#include "shell/model/Settings.h"
#include "support/RaceWorkers.h"
#include "support/UserFileConditions.h"

#include <sys/stat.h>

namespace
{
struct SettingsFileSafety : testing::Test
{
    SettingsFileSafety() { model::getAppDataFolder().deleteRecursively(); }
    ~SettingsFileSafety() override
    {
        chmod (file.getFullPathName().toRawUTF8(), 0644);
        model::getAppDataFolder().deleteRecursively();
    }

    static model::Favorites onDisk()
    {
        model::Settings s;
        s.load();
        return s.favoritesPresets;
    }

    // Three stars stored the ordinary way.
    static void storeThreeStars()
    {
        model::Settings s;
        for (const auto* name : { "Aero", "Apocalypse", "Attack Bass" })
            ASSERT_TRUE (s.toggleFavouritePreset ("Bass", name));
        ASSERT_EQ (onDisk().size(), 3u);
    }

    const juce::File file = model::Settings::getDefaultSettingsFile();
};
} // namespace

// A full disk used to cut settings.xml short behind a reported success: the next start had no
// favourites at all.
TEST_F (SettingsFileSafety, AStarOnAFullDiskIsReportedAndTheStoredOnesStay)
{
    storeThreeStars();
    const auto before = onDisk();

    model::Settings s;
    s.load();
    model::Settings::SaveResult saved;
    {
        const filetest::FileSizeLimit fullDisk ((rlim_t) file.getSize());
        saved = s.toggleFavouritePreset ("Lead", "Abalon");
    }
    EXPECT_FALSE (saved);
    EXPECT_TRUE (saved.message.contains ("could not be saved")) << saved.message;
    EXPECT_EQ (onDisk(), before);
}

// With settings.xml unreadable (permissions) the next star used to replace it: 3 stars became 1.
TEST_F (SettingsFileSafety, AFileThatCannotBeReadIsNeverReplaced)
{
    storeThreeStars();
    const auto before = file.loadFileAsString();
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0), 0);
    // The folder and the lock file may be changed by anyone: only the file's own mode protects it.
    filetest::openPathToEveryone (filetest::home(), file.getParentDirectory());
    ASSERT_EQ (chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ (chmod ((file.getFullPathName() + ".lock").toRawUTF8(), 0666), 0);

    EXPECT_EQ (filetest::runAsUnprivilegedUser ([this]
    {
        model::Settings s;
        s.load();
        const auto saved = s.toggleFavouritePreset ("Lead", "Abalon");
        return saved ? 1 : saved.message.contains (file.getFullPathName() + ": Permission denied") ? 0 : 2;
    }), 0);

    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (onDisk().size(), 3u);
}

// A file that cannot be parsed (or is far too large) may still hold the user's favourites:
// it is kept aside under a new name, with a notice, before a new one is written.
TEST_F (SettingsFileSafety, ADamagedFileIsKeptAsideWithANotice)
{
    const juce::MemoryBlock tooLarge ((size_t) 5 << 20, true);
    for (const auto& damaged : { juce::MemoryBlock ("not a value tree", 16), tooLarge })
    {
        model::getAppDataFolder().deleteRecursively();
        ASSERT_TRUE (model::getAppDataFolder().createDirectory());
        ASSERT_TRUE (file.replaceWithData (damaged.getData(), damaged.getSize()));

        model::Settings s;
        s.load();
        const auto saved = s.toggleFavouritePreset ("Bass", "Aero");
        EXPECT_TRUE (saved);
        EXPECT_EQ (onDisk().size(), 1u);

        const auto kept = model::getAppDataFolder().findChildFiles (juce::File::findFiles, false, "settings.xml.damaged-*");
        ASSERT_EQ (kept.size(), 1);
        juce::MemoryBlock keptContent;
        ASSERT_TRUE (kept[0].loadFileAsData (keptContent));
        EXPECT_EQ (keptContent, damaged);
        EXPECT_TRUE (saved.message.contains (kept[0].getFullPathName())) << saved.message;
    }
}

// Every damage kept a copy: 30 damages left 31 files beside the settings. Only the newest few stay.
TEST_F (SettingsFileSafety, OnlyTheNewestDamagedCopiesAreKept)
{
    ASSERT_TRUE (model::getAppDataFolder().createDirectory());
    const auto folder = model::getAppDataFolder();
    // Someone's own file of a like name is not ours to delete.
    ASSERT_TRUE (folder.getChildFile ("settings.xml.damaged-notes").replaceWithText ("mine"));

    for (int i = 0; i < 30; ++i)
    {
        ASSERT_TRUE (file.replaceWithText ("damage " + juce::String (i)));
        model::Settings s;
        ASSERT_TRUE (s.toggleFavouritePreset ("Bass", "Aero " + std::to_string (i)));
    }

    juce::StringArray kept;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "settings.xml.damaged-*"))
        kept.add (f.loadFileAsString());
    kept.sort (false);
    EXPECT_EQ (kept, juce::StringArray ({ "damage 27", "damage 28", "damage 29", "mine" }));
}

// settings.xml replaced by a folder: the star cannot be stored, and the user is told.
TEST_F (SettingsFileSafety, AStarThatCannotBeStoredIsReportedToTheUser)
{
    shelltest::Controller c;
    ASSERT_TRUE (file.createDirectory());
    shelltest::BroadcastCatcher broadcasts;

    const Presets catalogue (true);
    const auto lists = PresetBrowserContents::build (catalogue, {}, 0).categories;
    PresetBrowserContents::favouriteToggled (c.controller(), catalogue, lists, 0, 0);
    EXPECT_FALSE (c.controller().plugin.settings.waitUntilStored (5000));
    shelltest::pump();

    ASSERT_EQ (broadcasts.messages.size(), 1);
    EXPECT_TRUE (broadcasts.messages[0].contains ("could not be saved")) << broadcasts.messages[0];
    EXPECT_TRUE (broadcasts.messages[0].contains ("folder")) << broadcasts.messages[0];
    EXPECT_TRUE (file.isDirectory());
}

// Two hosts (or a host running each plug-in in its own process) adding stars at once used
// to keep about 350 of 600.
TEST_F (SettingsFileSafety, TwoProcessesAddingStarsLoseNone)
{
    ASSERT_TRUE (twoRaceWorkersSucceed ({ "stars", "first", "300" }, { "stars", "second", "300" }, 60000));

    const auto stars = onDisk();
    EXPECT_EQ (stars.size(), 600u);
    for (int i = 0; i < 300; ++i)
        for (const auto* tag : { "first-", "second-" })
            EXPECT_GE (stars.find ("Race", tag + std::to_string (i)), 0) << tag << i;
}

// settings.xml as a link (a dotfile manager's) to a damaged file: the link itself used to be
// renamed aside and a plain file put in its place. The damaged content is copied aside (with
// its mode) and the new settings are written through the link, here into another folder.
TEST_F (SettingsFileSafety, ALinkToADamagedFileStaysALink)
{
    const auto store = filetest::home().getChildFile ("dotfiles");
    const auto target = store.getChildFile ("tavik-settings.xml");
    const juce::MemoryBlock tooLarge ((size_t) 5 << 20, true);
    for (const auto& damaged : { juce::MemoryBlock ("not a value tree", 16), tooLarge })
    {
        model::getAppDataFolder().deleteRecursively();
        store.deleteRecursively();
        ASSERT_TRUE (model::getAppDataFolder().createDirectory());
        ASSERT_TRUE (store.createDirectory());
        ASSERT_TRUE (target.replaceWithData (damaged.getData(), damaged.getSize()));
        ASSERT_EQ (chmod (target.getFullPathName().toRawUTF8(), 0640), 0);
        ASSERT_EQ (symlink ("../../../dotfiles/tavik-settings.xml", file.getFullPathName().toRawUTF8()), 0);
        ASSERT_TRUE (file.existsAsFile());

        model::Settings s;
        const auto saved = s.toggleFavouritePreset ("Bass", "Aero");
        EXPECT_TRUE (saved) << saved.message;

        EXPECT_TRUE (file.isSymbolicLink());
        EXPECT_EQ (file.getLinkedTarget(), target);
        EXPECT_EQ (onDisk().size(), 1u);
        EXPECT_EQ (store.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

        const auto kept = model::getAppDataFolder().findChildFiles (juce::File::findFiles, false, "settings.xml.damaged-*");
        ASSERT_EQ (kept.size(), 1);
        EXPECT_FALSE (kept[0].isSymbolicLink());
        juce::MemoryBlock keptContent;
        ASSERT_TRUE (kept[0].loadFileAsData (keptContent));
        EXPECT_EQ (keptContent, damaged);
        struct stat info {};
        ASSERT_EQ (stat (kept[0].getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0640u);
        EXPECT_TRUE (saved.message.contains (kept[0].getFullPathName())) << saved.message;
    }
}
