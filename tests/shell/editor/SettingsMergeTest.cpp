#include <gtest/gtest.h>

#include "shell/MainController.h"
#include "shell/PluginProcessor.h"
#include "shell/model/AppDataFolder.h"
#include "shell/model/Settings.h"

namespace
{
struct SettingsMerge : testing::Test
{
    SettingsMerge() { model::getAppDataFolder().deleteRecursively(); }
    ~SettingsMerge() override { model::getAppDataFolder().deleteRecursively(); }

    static model::Favorites onDisk()
    {
        model::Settings s;
        s.load();
        return s.favoritesPresets;
    }

    static model::Favorites list (std::initializer_list<std::pair<std::string, std::string>> items)
    {
        model::Favorites f;
        for (auto& i : items)
            f.push_back (i);
        return f;
    }
};
} // namespace

// Two plug-in instances each read the settings once when created; each one's favourite
// change must keep what the other saved meanwhile.
TEST_F (SettingsMerge, TwoInstancesKeepEachOthersFavourites)
{
    TavikStudioAudioProcessor first, second;
    auto& a = first.mainController->plugin.settings;
    auto& b = second.mainController->plugin.settings;

    ASSERT_TRUE (a.toggleFavouritePreset ("Bass", "Aero"));
    ASSERT_TRUE (b.toggleFavouritePreset ("Lead", "Abalon")); // b never saw Aero
    EXPECT_EQ (onDisk(), list ({ { "Bass", "Aero" }, { "Lead", "Abalon" } }));
    EXPECT_EQ (b.favoritesPresets, onDisk()); // the saver takes the merged list

    ASSERT_TRUE (a.toggleFavouritePreset ("Bass", "Aero")); // a removes its own, keeps b's
    EXPECT_EQ (onDisk(), list ({ { "Lead", "Abalon" } }));

    // An OpenGL switch in one instance keeps the other's favourites too.
    ASSERT_TRUE (b.toggleFavouritePreset ("Pads", "Mist"));
    ASSERT_TRUE (a.saveChange ([] (model::Settings& s) { s.useOpenGl = true; }));
    model::Settings reread;
    reread.load();
    EXPECT_TRUE (reread.useOpenGl);
    EXPECT_EQ (reread.favoritesPresets, list ({ { "Lead", "Abalon" }, { "Pads", "Mist" } }));
}

TEST_F (SettingsMerge, ToggleGoesByWhatTheFileHolds)
{
    model::Settings a, b;
    ASSERT_TRUE (a.toggleFavouritePreset ("Bass", "Aero"));
    // b's own copy does not hold it, but the file does: b's toggle removes it.
    ASSERT_TRUE (b.toggleFavouritePreset ("Bass", "Aero"));
    EXPECT_TRUE (onDisk().empty());
    EXPECT_TRUE (b.favoritesPresets.empty());

    // Empty names are never added.
    ASSERT_TRUE (a.toggleFavouritePreset ("", "Aero"));
    ASSERT_TRUE (a.toggleFavouritePreset ("Bass", ""));
    EXPECT_TRUE (onDisk().empty());
}

TEST_F (SettingsMerge, ADamagedFileMergesWithTheValuesInMemory)
{
    model::Settings a;
    a.favoritesPresets = list ({ { "Bass", "Aero" } });
    const auto file = model::Settings::getDefaultSettingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("not a value tree"));

    ASSERT_TRUE (a.toggleFavouritePreset ("Lead", "Abalon"));
    EXPECT_EQ (onDisk(), list ({ { "Bass", "Aero" }, { "Lead", "Abalon" } }));
    // No temporary file is left beside it: the damaged file kept aside and the lock file only.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "settings.xml.damaged-*"), 1);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 3);
}

TEST_F (SettingsMerge, AFailedWriteKeepsTheChangeInMemory)
{
    const auto folder = model::getAppDataFolder();
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("a file where the folder should be"));

    model::Settings a;
    EXPECT_FALSE (a.toggleFavouritePreset ("Bass", "Aero"));
    EXPECT_EQ (a.favoritesPresets, list ({ { "Bass", "Aero" } }));
    folder.deleteFile();
}
