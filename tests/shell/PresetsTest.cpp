/*
 * Tests the preset catalogue on made-up resource tables and temporary folders, so that the place
 * of every entry is known beforehand. Factory presets come first, grouped by category, and the
 * user folders' files follow. A preset's number is its place in that list and a category is a run
 * of places, which expectConsistent checks. The other tests cover how a stale number is corrected
 * by names, how copies outlive their catalogue and which presets may be written to disk.
 */
#include <gtest/gtest.h>

#include "PresetFixtures.h"

namespace
{
// Picks a name that does not exist yet, so leftovers of an earlier run cannot mix with the new
// files. The caller deletes the folder.
juce::File makeTempFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tavik-presets", "");
    folder.createDirectory();
    return folder;
}

std::vector<juce::String> namesOf (const Presets& catalogue)
{
    std::vector<juce::String> names;
    for (const auto& p : catalogue.presets)
        names.push_back (p.name);
    return names;
}

// Checks the numbering that other code indexes by: an entry's idx equals its position, and a
// category owns the places from firstPresetIndex up to, but not including, firstPresetIndex +
// numPresets. A first index of 1 with 2 presets covers 1 and 2.
void expectConsistent (const Presets& catalogue)
{
    for (size_t i = 0; i < catalogue.presets.size(); ++i)
        EXPECT_EQ (catalogue.presets[i].idx, (int) i);

    for (size_t j = 0; j < catalogue.categories.size(); ++j)
    {
        const auto& c = catalogue.categories[j];
        EXPECT_EQ (c.idx, (int) j);
        for (int i = c.firstPresetIndex; i < c.firstPresetIndex + c.numPresets; ++i)
        {
            // The link is checked for null before the next line follows it. A failure returns from
            // this helper only, and the calling test goes on.
            ASSERT_NE (catalogue.presets[(size_t) i].category, nullptr);
            EXPECT_EQ (catalogue.presets[(size_t) i].category->name, c.name);
        }
    }
}
} // namespace

TEST (Presets, FactoryScanGroupsByCategoryNameKeepingTableOrderWithinAGroup)
{
    // The table is out of category order on purpose, and four of its nine names must not become
    // presets: the logo, the XML list, the one with a lower-case prefix and the one in category
    // "User", which is kept for files on disk.
    FakeResources resources ({ "logo.svg",
                               "Preset_Lead_Zeta.tavikSynthPreset",
                               "Preset_Bass_Far Lands.tavikSynthPreset",
                               "Preset_Bass_FM Bass.tavikSynthPreset",
                               "preset_Bass_lowercase.tavikSynthPreset",
                               "Preset_User_Shadow.tavikSynthPreset",
                               "Preset_Lead_Mr. X.tavikSynthPreset",
                               "Preset_Acoustic_Oboe.tavikSynthPreset",
                               "PresetList_v1_1_2.xml" });
    const auto catalogue = fakeCatalogue (resources);

    // Categories are sorted, but inside one the table's order stays: "Far Lands" before "FM Bass"
    // and "Zeta" before "Mr". A resource's name ends at its first dot, so "Mr. X" becomes "Mr".
    EXPECT_EQ (namesOf (catalogue), (std::vector<juce::String> { "Oboe", "Far Lands", "FM Bass", "Zeta", "Mr" }));
    ASSERT_EQ (catalogue.categories.size(), 3u);
    EXPECT_EQ (catalogue.categories[1].name, "Bass");
    EXPECT_EQ (catalogue.categories[1].firstPresetIndex, 1);
    EXPECT_EQ (catalogue.categories[1].numPresets, 2);
    EXPECT_EQ (catalogue.categories[1].folder, juce::File());
    expectConsistent (catalogue);

    const auto& oboe = catalogue.presets[0];
    // The pointers themselves are compared: the preset refers to the resource's bytes and holds no
    // copy, so the resource has to stay in memory as long as the preset is used. Entry 7 of the
    // table is Oboe.
    EXPECT_EQ (oboe.data, resources.list[7].data);
    EXPECT_EQ (oboe.dataSize, (juce::int64) resources.list[7].size);
    EXPECT_TRUE (oboe.isFactoryPreset());
    EXPECT_EQ (oboe.presetFile, juce::File());
}

TEST (Presets, UserFoldersFollowTheFactoryPresetsSortedByName)
{
    const auto root = makeTempFolder();
    const auto user = root.getChildFile ("User");
    const auto old = root.getChildFile ("User.old");
    ASSERT_TRUE (user.createDirectory());
    // "A" and "a", like "B" and "b", are separate files only where the file system tells letter
    // cases apart, and the count of five below depends on that.
    for (const auto* name : { "b", "My.Pad", "A", "B", "a" })
        ASSERT_TRUE (user.getChildFile (juce::String (name) + ".tavikSynthPreset").replaceWithText (name));
    ASSERT_TRUE (user.getChildFile ("notes.txt").replaceWithText ("c"));
    // Folders, also behind a link, and other letter cases of the extension are no presets.
    ASSERT_TRUE (user.getChildFile ("Dir.tavikSynthPreset").createDirectory());
    // "Other" does not exist yet when the link is made. Creating C.tavikSynthPreset below also
    // creates that folder, so by the time of the scan the link leads to a directory.
    ASSERT_TRUE (root.getChildFile ("Other").createSymbolicLink (user.getChildFile ("Link.tavikSynthPreset"), true));
    ASSERT_TRUE (user.getChildFile ("Case.TAVIKSYNTHPRESET").create());
    ASSERT_TRUE (old.createDirectory());
    ASSERT_TRUE (old.getChildFile ("Old.tavikSynthPreset").replaceWithText ("d"));
    ASSERT_TRUE (old.getChildFile ("A.tavikSynthPreset").replaceWithText ("e"));
    ASSERT_TRUE (root.getChildFile ("Other/C.tavikSynthPreset").create());
    // "user" differs from "User" in letter case only and must not be scanned, nor may the folder
    // "Other" or a preset lying loose in the root.
    ASSERT_TRUE (root.getChildFile ("user/D.tavikSynthPreset").create());
    ASSERT_TRUE (root.getChildFile ("Loose.tavikSynthPreset").replaceWithText ("e"));

    FakeResources resources (acousticThenBassNames());
    const auto catalogue = fakeCatalogue (resources, root);

    // "User", then "User.old" as a second category named "User"; each sorted by name, letter
    // case aside, whatever order the file system lists them in.
    ASSERT_EQ (catalogue.presets.size(), 42u);
    // The 35 factory presets fill 0 to 34 in two categories, the five of "User" 35 to 39 and the
    // two of "User.old" 40 and 41: 42 presets in 4 categories.
    ASSERT_EQ (catalogue.categories.size(), 4u);
    const auto& first = catalogue.categories[2];
    const auto& second = catalogue.categories[3];
    EXPECT_EQ (first.name, "User");
    EXPECT_EQ (first.folder, user);
    EXPECT_EQ (first.firstPresetIndex, 35);
    EXPECT_EQ (first.numPresets, 5);
    EXPECT_EQ (second.name, "User");
    EXPECT_EQ (second.folder, old);
    EXPECT_EQ (second.firstPresetIndex, 40);
    EXPECT_EQ (second.numPresets, 2);
    expectConsistent (catalogue);

    const auto names = namesOf (catalogue);
    // Names that differ only in letter case still need a fixed order, or their numbers could
    // change between scans: the upper-case one comes first. A dot inside a file name is kept, so
    // "My.Pad" stays whole.
    EXPECT_EQ (std::vector<juce::String> (names.begin() + 35, names.end()),
               (std::vector<juce::String> { "A", "a", "B", "b", "My.Pad", "A", "Old" }));
    for (int i = 35; i < 42; ++i)
    {
        const auto& p = catalogue.presets[(size_t) i];
        EXPECT_EQ (p.presetFile.getParentDirectory(), i < 40 ? user : old);
        EXPECT_FALSE (p.isFactoryPreset());
        EXPECT_EQ (p.data, nullptr);
    }

    // A preset of the second folder is found by its names, a name in both by its number.
    EXPECT_EQ (catalogue.getPresetIndex (-1, "Old", "User"), 41);
    // Both 35 and 40 are "A" in "User". Without a usable number the first match, 35, is returned,
    // while 40 agrees with both names and is kept.
    EXPECT_EQ (catalogue.getPresetIndex (-1, "A", "User"), 35);
    EXPECT_EQ (catalogue.getPresetIndex (40, "A", "User"), 40);

    // Named with its folder, a preset is found in that folder only, whatever its number says.
    EXPECT_EQ (catalogue.getPresetIndex (35, "A", "User", "User.old"), 40);
    EXPECT_EQ (catalogue.getPresetIndex (40, "A", "User", "User"), 35);
    // Number 41 fits both names, but its folder is "User.old". As "User" holds no "Old", the
    // answer is -1 and not the preset of the other folder.
    EXPECT_EQ (catalogue.getPresetIndex (41, "Old", "User", "User"), -1);
    EXPECT_EQ (catalogue.identityOf (40).folder, "User.old");
    EXPECT_EQ (catalogue.identityOf (0).folder, "");

    // An empty user folder is still a category, without presets.
    user.deleteRecursively();
    ASSERT_TRUE (user.createDirectory());
    const auto empty = fakeCatalogue (resources, root);
    ASSERT_EQ (empty.categories.size(), 4u);
    EXPECT_EQ (empty.categories[2].numPresets, 0);
    EXPECT_EQ (empty.categories[2].firstPresetIndex, 35);
    // An empty category takes no places, so the next one begins at the same number, 35. A start
    // index therefore does not identify a category.
    EXPECT_EQ (empty.categories[3].firstPresetIndex, 35);

    root.deleteRecursively();
}

TEST (Presets, GetPresetIndexConfirmsOrFindsByCategoryAndName)
{
    FakeResources resources (acousticThenBassNames());
    const auto catalogue = fakeCatalogue (resources);

    struct Case
    {
        int index;
        const char* name;
        const char* category;
        int expected;
    };
    // With both names given they decide: 5 and 34 are corrected to 33, and names that match no
    // preset give -1 even if the number is valid. Matching heeds letter case, so "aero" is not
    // found. If either name is empty the number alone counts, as long as it is in range: 7 stays
    // 7, while -1 and 35 give -1 in a list of 35.
    for (const auto& c : { Case { 5, "Aero", "Bass", 33 },
                           Case { 33, "Aero", "Bass", 33 },
                           Case { 34, "Aero", "Bass", 33 },
                           Case { 33, "", "Bass", 33 },
                           Case { 7, "Aero", "", 7 },
                           Case { -1, "", "", -1 },
                           Case { 35, "", "", -1 },
                           Case { 5, "aero", "Bass", -1 },
                           Case { 5, "Aero", "Acoustic", -1 },
                           Case { 5, "Aero", "Nope", -1 } })
        EXPECT_EQ (catalogue.getPresetIndex (c.index, c.name, c.category), c.expected)
            << c.index << " " << c.name << " / " << c.category;
}

TEST (Presets, CopiesAndPresetsTakenOutStayValidAfterTheCatalogueGoes)
{
    FakeResources resources (acousticThenBassNames());
    // Held by pointer so that the catalogue can be destroyed at a chosen moment, while a whole
    // copy and a single preset taken from it live on.
    auto original = std::make_unique<Presets> (fakeCatalogue (resources));
    Presets copy = *original;
    auto aero = original->presets[33];
    original.reset();

    // A preset's link to its category must not depend on the catalogue it came from. If it pointed
    // into that object's own list, these reads would touch freed memory.
    ASSERT_NE (aero.category, nullptr);
    EXPECT_EQ (aero.category->name, "Bass");
    EXPECT_EQ (copy.presets[34].category->idx, 1);
    EXPECT_EQ (copy.getPresetIndex (0, "Apocalypse", "Bass"), 34);

    // Appending a category (as a new user folder is added) leaves every link intact.
    copy.categories.push_back ({ 2, "User", {}, 0, (int) copy.presets.size() });
    // Appending and shrinking may both move the categories to new memory, so a link that relied on
    // their address in the vector would break here.
    copy.categories.shrink_to_fit();
    EXPECT_EQ (copy.presets[0].category->name, "Acoustic");
}

TEST (Presets, WriteStoresUserPresetsOnlyAndCreatesMissingFolders)
{
    const auto root = makeTempFolder();
    Presets::Preset user;
    user.name = "Mine";
    // Neither "Presets" nor "User" exists yet, so the write has to create both levels before the
    // file.
    user.presetFile = root.getChildFile ("Presets/User/Mine.tavikSynthPreset");

    juce::MemoryBlock content ("state", 5);
    ASSERT_TRUE (user.write (content));
    juce::MemoryBlock readBack;
    ASSERT_TRUE (user.presetFile.loadFileAsData (readBack));
    EXPECT_EQ (readBack, content);

    // An empty block leaves an empty file rather than none.
    EXPECT_TRUE (user.write ({}));
    EXPECT_TRUE (user.presetFile.existsAsFile());
    EXPECT_EQ (user.presetFile.getSize(), 0);

    const char embedded[] = "factory";
    // This preset has a file path as well as embedded data. The data makes it a factory preset, so
    // the write is refused and the path stays unused.
    Presets::Preset factory;
    factory.presetFile = root.getChildFile ("Factory.tavikSynthPreset");
    factory.data = embedded;
    factory.dataSize = sizeof (embedded);
    EXPECT_FALSE (factory.write (content));
    EXPECT_FALSE (factory.presetFile.exists());

    // A file where the folder should be.
    ASSERT_TRUE (root.getChildFile ("Blocked").replaceWithText ("x"));
    Presets::Preset blocked;
    // "Blocked" is a plain file, so no folder can be created below it and the write has to return
    // false.
    blocked.presetFile = root.getChildFile ("Blocked/User/X.tavikSynthPreset");
    EXPECT_FALSE (blocked.write (content));

    // A default preset has neither data nor a file, so there is nowhere to write to and the call
    // fails.
    EXPECT_FALSE (Presets::Preset().write (content));
    root.deleteRecursively();
}
