// The catalogue over the real embedded resources and the real user folder location.
#include <gtest/gtest.h>

#include "shell/PluginProcessor.h"
#include "shell/model/Plugin.h"
#include "shell/presets/Presets.h"

TEST (FactoryCatalogue, ListsThe286PresetsInEightCategories)
{
    const Presets catalogue (true);
    // Both size checks are ASSERTs because the loops below index straight into these vectors and
    // would run off the end of shorter ones.
    ASSERT_EQ (catalogue.presets.size(), 286u);
    ASSERT_EQ (catalogue.categories.size(), 8u);

    struct Expected
    {
        const char* name;
        int count;
        const char* first;
        const char* last;
    };
    const Expected expected[] = { { "Acoustic", 33, "Acoustic Bass", "Trombone Marc" }, { "Bass", 47, "Aero", "Woody" },
                                  { "Chords", 53, "Back Rhythm", "Zillator" },          { "Lead", 55, "80s Mood", "Zippin" },
                                  { "Pads", 20, "Beam", "Wobbly" },                     { "Percussive", 20, "Big Kick", "Xylophonic" },
                                  { "Plucked", 38, "Back", "Whiff" },                   { "Voice", 20, "Alien", "Zupp" } };
    // The running sum of the counts ties the categories together without gaps: Acoustic fills 0 to
    // 32, Bass 33 to 79, and Chords starts at 80. The eight counts add up to 286, the size
    // asserted above.
    int first = 0;
    for (size_t c = 0; c < 8; ++c)
    {
        const auto& category = catalogue.categories[c];
        EXPECT_EQ (category.name, expected[c].name);
        EXPECT_EQ (category.numPresets, expected[c].count) << expected[c].name;
        EXPECT_EQ (category.firstPresetIndex, first) << expected[c].name;
        EXPECT_EQ (catalogue.presets[(size_t) first].name, expected[c].first);
        EXPECT_EQ (catalogue.presets[(size_t) (first + expected[c].count - 1)].name, expected[c].last);
        first += expected[c].count;
    }

    for (const auto& p : catalogue.presets)
    {
        EXPECT_TRUE (p.isFactoryPreset()) << p.name;
        EXPECT_NE (p.data, nullptr);
    }

    EXPECT_EQ (catalogue.presets[0].name, "Acoustic Bass");
    EXPECT_EQ (catalogue.presets[33].name, "Aero");
    // Order within a category ignores case: a plain character comparison would put "FM Pad" first,
    // because 'M' sorts before 'a'.
    EXPECT_LT (catalogue.getPresetIndex (-1, "Far Lands", "Pads"), catalogue.getPresetIndex (-1, "FM Pad", "Pads"));

    // A name with its category decides the result, so the wrong number 5 still gives 33. With an
    // empty name the number itself comes back, and with neither there is nothing to return but -1.
    // The lookup is case-sensitive, unlike the sort order, so "aero" misses.
    EXPECT_EQ (catalogue.getPresetIndex (5, "Aero", "Bass"), 33);
    EXPECT_EQ (catalogue.getPresetIndex (33, "Aero", "Bass"), 33);
    EXPECT_EQ (catalogue.getPresetIndex (33, "", "Bass"), 33);
    EXPECT_EQ (catalogue.getPresetIndex (-1, "", ""), -1);
    EXPECT_EQ (catalogue.getPresetIndex (5, "aero", "Bass"), -1);
    EXPECT_NE (catalogue.getPresetIndex (-1, "Retro", "Chords"), catalogue.getPresetIndex (-1, "Retro", "Voice"));
}

TEST (FactoryCatalogue, EveryLegacyEntryStillExistsSoOldProjectsResolve)
{
    const Presets catalogue (true);
    // An old project stores only a number, which this list turns into a category and name.
    // Renaming or removing a factory preset would therefore break the second half of that lookup.
    for (const auto& old : Presets::getLegacyPresetList().presets)
    {
        ASSERT_NE (old.category, nullptr) << old.name;
        EXPECT_GE (catalogue.getPresetIndex (-1, old.name, old.category->name), 0) << old.category->name << " / " << old.name;
    }
}

TEST (FactoryCatalogue, UserPresetsFollowAndARestoreFindsThem)
{
    const Presets empty (false);
    const auto user = empty.presetsFolder.getChildFile ("User");
    ASSERT_TRUE (user.createDirectory());
    ASSERT_TRUE (user.getChildFile ("A.tavikSynthPreset").replaceWithText ("x"));
    ASSERT_TRUE (user.getChildFile ("notes.txt").replaceWithText ("x"));

    // The files must be written before this line, since construction scans the folder. The count
    // grows by one only, because notes.txt lacks the preset extension.
    const Presets catalogue (true);
    ASSERT_EQ (catalogue.presets.size(), 287u);
    ASSERT_EQ (catalogue.categories.size(), 9u);
    EXPECT_EQ (catalogue.presets[286].name, "A");
    EXPECT_EQ (catalogue.categories[8].name, "User");
    EXPECT_EQ (catalogue.categories[8].folder, user);

    // A legacy project block resolves against the fresh scan.
    TavikStudioAudioProcessor processor;
    model::Plugin model (std::weak_ptr<sequencer::Sequencer>(), processor);
    juce::MemoryBlock legacy;
    // Number 29 is the second Bass entry of the old list, where Acoustic held 28. Acoustic now
    // holds 33, so the same name is expected at 34.
    const std::int32_t type = 6, index = 29, width = 1060, height = 600;
    const std::uint8_t zero = 0;
    const float volume = 0.7f;
    legacy.append (&type, 4);
    legacy.append (&zero, 1);
    legacy.append (&volume, 4);
    legacy.append (&index, 4);
    legacy.append (&zero, 1);
    legacy.append (&width, 4);
    legacy.append (&height, 4);
    EXPECT_EQ (model.unserialize (legacy, 0), 22u);
    EXPECT_EQ (model.getSelection().program, 34);
    EXPECT_EQ (model.getSelection().name, "Apocalypse");

    // So does a current one naming the user preset.
    model.select (0, "A", "User");
    juce::MemoryBlock current;
    model.serialize (current);
    // Moves the selection away, so that 286 below can only come from the restored block.
    model.select (3, "", "");
    model.unserialize (current, 0);
    EXPECT_EQ (model.getSelection().program, 286);

    empty.presetsFolder.deleteRecursively();
}
