/*
 * Checks the embedded list that translates old preset numbers into category and preset names, and
 * the parser that reads such lists from XML. The list carries names only, without sound data or
 * files, and a preset's position in it is its old number. Categories claim presets by a start
 * position and a count, which is how a preset gets its category pointer. The first test pins known
 * positions of the embedded list, the second feeds the parser odd input and expects defaults or an
 * empty list.
 */
#include <gtest/gtest.h>

#include "shell/presets/Presets.h"

namespace
{
std::pair<juce::String, juce::String> namesAt (const Presets& list, int number)
{
    // Out-of-range numbers give an empty pair, so a failed lookup shows up as a mismatch, not as a
    // bad access.
    if (number < 0 || number >= (int) list.presets.size())
        return {};
    const auto& p = list.presets[(size_t) number];
    return { p.category != nullptr ? p.category->name : juce::String(), p.name };
}
} // namespace

TEST (LegacyPresetList, EmbeddedListHoldsTheOldNumbering)
{
    const auto& list = Presets::getLegacyPresetList();
    ASSERT_EQ (list.categories.size(), 8u);
    ASSERT_EQ (list.presets.size(), 220u);

    using Names = std::pair<juce::String, juce::String>;
    EXPECT_EQ (namesAt (list, 0), (Names { "Acoustic", "Acoustic Bass" }));
    EXPECT_EQ (namesAt (list, 29), (Names { "Bass", "Apocalypse" }));
    EXPECT_EQ (namesAt (list, 128), (Names { "Pads", "Beam" }));
    EXPECT_EQ (namesAt (list, 134), (Names { "Pads", "King's Hall" }));
    EXPECT_EQ (namesAt (list, 205), (Names { "Voice", "JA! JA!" }));
    EXPECT_EQ (namesAt (list, 219), (Names { "Voice", "Zupp" }));
    EXPECT_EQ (namesAt (list, 220), Names());

    // The counts add up to 220 and fix where a category starts: 28 + 32 + 36 + 32 = 128, the
    // position of "Beam" above.
    const int counts[] = { 28, 32, 36, 32, 20, 20, 32, 20 };
    for (size_t c = 0; c < 8; ++c)
    {
        EXPECT_EQ (list.categories[c].numPresets, counts[c]);
        EXPECT_EQ (list.categories[c].folder, juce::File());
    }
    for (const auto& p : list.presets)
    {
        EXPECT_EQ (p.dataSize, 0);
        EXPECT_EQ (p.presetFile, juce::File());
    }
}

TEST (LegacyPresetList, PositionsDecideCoverageAndOddTreesDegradeQuietly)
{
    // An unknown element still takes up a position, with default values, so the entries behind it
    // keep their numbers. "B" claims positions 1 to 5, of which only 1 and 2 exist; position 0
    // stays without a category.
    const auto list = Presets::parseLegacyPresetList (R"(<Presets>
        <VCategory>
          <Junk/>
          <Category idx="7" name="B" folder="relative/path" firstPresetIndex="1" numPresets="5"/>
        </VCategory>
        <VPreset>
          <Preset idx="3" name="zero" presetFile=""/>
          <Preset name="one"/>
          <Other name="ignored"/>
        </VPreset>
      </Presets>)");

    ASSERT_EQ (list.categories.size(), 2u);
    EXPECT_EQ (list.categories[0].idx, -1);
    EXPECT_TRUE (list.categories[0].name.isEmpty());
    EXPECT_EQ (list.categories[1].idx, 7);
    EXPECT_EQ (list.categories[1].folder, juce::File());

    ASSERT_EQ (list.presets.size(), 3u);
    EXPECT_EQ (list.presets[0].category, nullptr);
    EXPECT_EQ (list.presets[1].idx, -1);
    ASSERT_NE (list.presets[1].category, nullptr);
    EXPECT_EQ (list.presets[1].category->name, "B");
    EXPECT_TRUE (list.presets[2].name.isEmpty());
    ASSERT_NE (list.presets[2].category, nullptr); // the range is cut at the list's end

    for (const auto* text : { "<NotPresets><VCategory><Category name=\"A\" numPresets=\"1\"/></VCategory></NotPresets>",
                              "not xml at all", "" })
    {
        const auto empty = Presets::parseLegacyPresetList (text);
        EXPECT_TRUE (empty.categories.empty()) << text;
        EXPECT_TRUE (empty.presets.empty()) << text;
    }
}
