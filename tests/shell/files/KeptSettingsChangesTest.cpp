#include <gtest/gtest.h>

#include "shell/ControllerFixture.h"
#include "shell/model/AppDataFolder.h"
#include "shell/model/KeptSettingsChanges.h"
#include "shell/model/Settings.h"

#include <sys/stat.h>

namespace
{
struct KeptChanges : testing::Test
{
    KeptChanges()
    {
        model::getAppDataFolder().deleteRecursively();
        model::getAppDataFolder().createDirectory();
    }
    ~KeptChanges() override { model::getAppDataFolder().deleteRecursively(); }

    static model::SettingsChange at (juce::int64 time, model::SettingsChange change)
    {
        change.madeAt = time;
        return change;
    }

    static model::SettingsChange star (juce::int64 time, const char* name, bool on)
    {
        return at (time, model::SettingsChange::star ("Bass", name, on));
    }

    juce::Array<juce::File> keptFiles() const
    {
        auto files = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "settings.xml.unwritten-*");
        files.sort();
        return files;
    }

    const juce::File file = model::Settings::getDefaultSettingsFile();
};
} // namespace

// Kept changes of two sessions are applied in the order the user made them, not as a union:
// a star one session added and a later one cleared stays cleared. A damaged kept file is
// dropped with a notice; one still being written, and names not of our form, are left alone.
TEST_F (KeptChanges, AreMergedInTheOrderMadeAndRemovedOnceStored)
{
    ASSERT_TRUE (model::Settings().toggleFavouritePreset ("Bass", "InFile"));
    ASSERT_TRUE (model::KeptSettingsChanges::keep (file, { star (1000, "Added", true), star (3000, "AddedLate", true) }));
    ASSERT_TRUE (model::KeptSettingsChanges::keep (file, { star (2000, "Added", false), star (2500, "InFile", false),
                                                           at (2600, model::SettingsChange::openGl (true)) }));
    ASSERT_EQ (keptFiles().size(), 2);

    const auto damaged = file.getSiblingFile ("settings.xml.unwritten-20260101-120000-0badf00d");
    ASSERT_TRUE (damaged.replaceWithText ("not a tree"));
    const auto beingWritten = file.getSiblingFile ("settings.xml.unwritten-20260101-120000-00000001");
    ASSERT_TRUE (beingWritten.create());
    const auto notOurs = file.getSiblingFile ("settings.xml.unwritten-notes");
    ASSERT_TRUE (notOurs.replaceWithText ("mine"));

    const model::Favorites expected { { { "Bass", "AddedLate" } } };
    model::Settings window;
    window.load(); // shown before anything is written
    EXPECT_EQ (window.favoritesPresets, expected);
    EXPECT_TRUE (window.useOpenGl);

    juce::StringArray told;
    window.storeKeptChanges ([&told] (const juce::String& m) { told.add (m); });
    ASSERT_TRUE (window.waitUntilStored (5000));
    shelltest::pump();

    model::Settings stored;
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    ASSERT_TRUE (stored.loadFromData (data.getData(), data.getSize()));
    EXPECT_EQ (stored.favoritesPresets, expected);
    EXPECT_TRUE (stored.useOpenGl);
    EXPECT_EQ (window.favoritesPresets, expected);

    ASSERT_EQ (told.size(), 1);
    EXPECT_TRUE (told[0].contains (damaged.getFullPathName())) << told[0];
    EXPECT_EQ (keptFiles(), juce::Array<juce::File> (beingWritten, notOurs));
    EXPECT_EQ (notOurs.loadFileAsString(), "mine");
}

// Kept files are outside input: every cut of a good one, and bytes of a like shape, give the
// changes that can be read or none, never a crash; a kept file has the settings file's mode.
TEST_F (KeptChanges, DamagedFilesGiveWhatCanBeReadAndKeepTheSettingsMode)
{
    ASSERT_TRUE (model::Settings().toggleFavouritePreset ("Bass", "InFile"));
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (model::KeptSettingsChanges::keep (file, { star (1000, "A", true), star (2000, "B", true) }));
    ASSERT_EQ (keptFiles().size(), 1);
    const auto good = keptFiles()[0];
    struct stat info {};
    ASSERT_EQ (stat (good.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    juce::MemoryBlock content;
    ASSERT_TRUE (good.loadFileAsData (content));
    ASSERT_TRUE (good.deleteFile());
    const auto cut = file.getSiblingFile ("settings.xml.unwritten-20260101-120000-00000002");
    juce::Random random (43);
    for (size_t length = 1; length <= content.getSize() + 1; ++length)
    {
        juce::MemoryBlock bytes (content.getData(), std::min (length, content.getSize()));
        if (length > content.getSize()) // one flipped byte somewhere
            static_cast<char*> (bytes.getData())[random.nextInt ((int) bytes.getSize())] ^= (char) (1 + random.nextInt (255));
        ASSERT_TRUE (cut.replaceWithData (bytes.getData(), bytes.getSize()));
        const auto kept = model::KeptSettingsChanges::readBeside (file);
        EXPECT_LE (kept.changes.size(), 2u);
        EXPECT_EQ (kept.files.size(), 1u);
    }
}
