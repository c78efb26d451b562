/*
 * Checks how the plugin model writes its state into a memory block and restores it against a
 * preset catalogue. A current block stores the preset's name and category, which the restore looks
 * up to get the number; a legacy block stores only an old number, which is first translated into
 * names. The fixture supplies models without an engine, hand-built legacy blocks and a small fake
 * catalogue with "Aero" at 33 and "Apocalypse" at 34. Short, damaged and random blocks check that
 * reading stays inside the block and leaves a usable selection.
 */
#include <gtest/gtest.h>

#include "PresetFixtures.h"
#include "shell/PluginProcessor.h"
#include "shell/model/Plugin.h"
#include "shell/model/StringSerializer.h"

namespace
{
class PluginModel : public testing::Test
{
protected:
    // One processor serves the whole suite. It is created before the first test and deleted after
    // the last, so the models of the tests, which are built with a reference to it, never outlive
    // it.
    static void SetUpTestSuite() { processor = new TavikStudioAudioProcessor(); }
    static void TearDownTestSuite()
    {
        delete processor;
        processor = nullptr;
    }

    static std::unique_ptr<model::Plugin> makeModel()
    {
        // The empty weak pointer means there is no engine, so these tests see the model's own
        // state only.
        return std::make_unique<model::Plugin> (std::weak_ptr<sequencer::Sequencer>(), *processor);
    }

    static juce::MemoryBlock bytes (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;
        for (auto v : values)
        {
            const auto b = (juce::uint8) v;
            block.append (&b, 1);
        }
        return block;
    }

    // Builds the old layout of 4 + 1 + 4 + 4 + 1 + 4 + 4 = 22 bytes, with the preset number at
    // offset 9 and no names. The values differ from a new model's defaults, so a field that was
    // not read shows up.
    static juce::MemoryBlock legacyBlock (int presetIndex)
    {
        juce::MemoryBlock block;
        const std::int32_t type = 6, width = 900, height = 500;
        const std::uint8_t muted = 1, reserved = 0;
        const float volume = 0.25f;
        block.append (&type, 4);
        block.append (&muted, 1);
        block.append (&volume, 4);
        block.append (&presetIndex, 4);
        block.append (&reserved, 1);
        block.append (&width, 4);
        block.append (&height, 4);
        return block;
    }

    // Must stay declared before the catalogue: members are initialised in declaration order, and
    // the catalogue is scanned from this table.
    FakeResources resources { acousticThenBassNames() };
    Presets catalogue = fakeCatalogue (resources);

    static inline TavikStudioAudioProcessor* processor = nullptr;
};
} // namespace

TEST_F (PluginModel, BlockHasItsExactBytes)
{
    auto model = makeModel();
    model->select (0, "Acoustic Bass", "Acoustic");

    juce::MemoryBlock block;
    block.append ("xyz", 3); // serialize appends behind what is there
    EXPECT_EQ (model->serialize (block), 63u);

    // Type, mute and volume (0.7) come first. The slot of the legacy preset number then holds -1,
    // followed by four bytes the old layout does not have. A string's length word counts its own 8
    // bytes: 21 = 8 + 13 for the name, 16 = 8 + 8 for the category. One zero byte, width 1060 and
    // height 600 close the block. The total is 17 + 21 + 16 + 9 = 63.
    const auto expected = bytes ({ 6, 0, 0, 0, 0, 0x33, 0x33, 0x33, 0x3f, 0xff, 0xff, 0xff, 0xff, 0xa2, 0x98, 0x08, 0xbd,
                                   21, 0, 0, 0, 0, 0, 0, 0, 'A', 'c', 'o', 'u', 's', 't', 'i', 'c', ' ', 'B', 'a', 's', 's',
                                   16, 0, 0, 0, 0, 0, 0, 0, 'A', 'c', 'o', 'u', 's', 't', 'i', 'c',
                                   0, 0x24, 0x04, 0, 0, 0x58, 0x02, 0, 0 });
    ASSERT_EQ (block.getSize(), 66u);
    // Skips the three bytes that were there before, which also shows that the returned 63 leaves
    // them out.
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (block.getData()) + 3, 63), expected);
}

TEST_F (PluginModel, RestoreFindsThePresetByNamesWhateverIndexWasSelected)
{
    auto saved = makeModel();
    // Number 3 is deliberately wrong. The restore has to find 34 from the names, and the 7
    // selected in the other model must not survive either.
    saved->select (3, "Apocalypse", "Bass");
    saved->mute = true;
    saved->masterVolume = 0.5f;
    saved->editorWidth = 1200;
    juce::MemoryBlock block;
    const auto written = saved->serialize (block);

    auto restored = makeModel();
    restored->select (7, "Other", "Other");
    EXPECT_EQ (restored->unserialize (block, 0, catalogue), written);
    const auto selection = restored->getSelection();
    EXPECT_EQ (selection.program, 34);
    EXPECT_EQ (selection.name, "Apocalypse");
    EXPECT_EQ (selection.category, "Bass");
    EXPECT_TRUE (restored->mute.load());
    EXPECT_FLOAT_EQ (restored->masterVolume.load(), 0.5f);
    EXPECT_EQ (restored->editorWidth.load(), 1200);
    EXPECT_EQ (restored->editorHeight.load(), 600);
}

// The project's sound plays whatever the catalogue holds now: a named preset that is gone
// keeps its names, without a number, so nothing names another preset's sound.
TEST_F (PluginModel, AGoneOrCaseChangedPresetKeepsItsNamesWithoutANumber)
{
    struct Case { const char* name; const char* category; int program; const char* restoredName; const char* restoredCategory; };
    // Name and category both have to match exactly, case included. If either one is empty the
    // preset does not count as named, and the restore falls back to the first catalogue entry; the
    // 5 selected before saving plays no part.
    for (const auto& c : { Case { "Deleted", "User", -1, "Deleted", "User" },
                           Case { "apocalypse", "Bass", -1, "apocalypse", "Bass" },
                           Case { "Apocalypse", "bass", -1, "Apocalypse", "bass" },
                           Case { "", "", 0, "Acoustic Bass", "Acoustic" },
                           Case { "Apocalypse", "", 0, "Acoustic Bass", "Acoustic" } })
    {
        auto saved = makeModel();
        saved->select (5, c.name, c.category);
        juce::MemoryBlock block;
        saved->serialize (block);

        auto restored = makeModel();
        restored->unserialize (block, 0, catalogue);
        const auto selection = restored->getSelection();
        EXPECT_EQ (selection.program, c.program) << c.name;
        EXPECT_EQ (selection.name, c.restoredName) << c.name;
        EXPECT_EQ (selection.category, c.restoredCategory) << c.name;
    }

    // An empty catalogue changes nothing.
    auto saved = makeModel();
    saved->select (5, "Missing", "Gone");
    juce::MemoryBlock block;
    saved->serialize (block);
    auto restored = makeModel();
    restored->unserialize (block, 0, Presets (false));
    EXPECT_EQ (restored->getSelection().name, "Missing");
}

TEST_F (PluginModel, NonAsciiNamesSurviveASaveAndRestore)
{
    const auto chinese = juce::String (juce::CharPointer_UTF8 ("\xe6\x88\x91\xe7\x9a\x84\xe9\x9f\xb3\xe8\x89\xb2"));
    // The table has one preset per category, Acoustic before Lead, so the Chinese name is expected
    // at position 1.
    FakeResources withChinese ({ "Preset_Acoustic_Acoustic Bass.tavikSynthPreset",
                                 "Preset_Lead_" + chinese.toStdString() + ".tavikSynthPreset" });
    const auto chineseCatalogue = fakeCatalogue (withChinese);

    auto saved = makeModel();
    saved->select (1, chinese, "Lead");
    juce::MemoryBlock block;
    // The fixed part is 42 bytes: 17 before the strings, 2 * 8 for the length words and 9 after
    // them. The length word must count UTF-8 bytes, not characters, or the category behind the
    // name would be read from the wrong place.
    EXPECT_EQ (saved->serialize (block), 42u + 12u + 4u); // four characters, twelve UTF-8 bytes

    auto restored = makeModel();
    restored->unserialize (block, 0, chineseCatalogue);
    EXPECT_EQ (restored->getSelection().name, chinese);
    EXPECT_EQ (restored->getSelection().program, 1);
}

TEST_F (PluginModel, LegacyBlockResolvesThroughTheOldNumbering)
{
    auto model = makeModel();
    // Old number 29 becomes "Bass" and "Apocalypse", and those names sit at 34 in the fixture's
    // catalogue. The legacy number is never used as a position in the new one.
    EXPECT_EQ (model->unserialize (legacyBlock (29), 0, catalogue), 22u);
    auto selection = model->getSelection();
    EXPECT_EQ (selection.category, "Bass");
    EXPECT_EQ (selection.name, "Apocalypse");
    EXPECT_EQ (selection.program, 34);
    EXPECT_TRUE (model->mute.load());
    EXPECT_FLOAT_EQ (model->masterVolume.load(), 0.25f);
    EXPECT_EQ (model->editorWidth.load(), 900);
    EXPECT_EQ (model->editorHeight.load(), 500);

    // Numbers outside the old list keep the names the model had.
    for (const int outside : { 220, -1 })
    {
        auto kept = makeModel();
        // The kept names are still looked up, which is why 33 replaces the 9 given here.
        kept->select (9, "Aero", "Bass");
        kept->unserialize (legacyBlock (outside), 0, catalogue);
        EXPECT_EQ (kept->getSelection().name, "Aero") << outside;
        EXPECT_EQ (kept->getSelection().program, 33) << outside;
    }
}

TEST_F (PluginModel, ShortBlockSetsWhatFitsAndUsesTheCurrentProgramAsLegacyIndex)
{
    auto model = makeModel();
    model->select (29, "", "");
    model->editorWidth = 777;
    // Nine bytes hold type 9, mute on and volume 1.0, and end just before the preset number. The
    // model's current program, 29, then takes its place and leads to "Apocalypse", while the
    // editor width stays at 777.
    const auto block = bytes ({ 9, 0, 0, 0, 1, 0, 0, 0x80, 0x3f });
    EXPECT_EQ (model->unserialize (block, 0, catalogue), 9u);
    EXPECT_EQ (model->pluginType.load(), 9);
    EXPECT_TRUE (model->mute.load());
    EXPECT_FLOAT_EQ (model->masterVolume.load(), 1.0f);
    EXPECT_EQ (model->editorWidth.load(), 777);
    EXPECT_EQ (model->getSelection().name, "Apocalypse");

    // An offset past the end reads nothing at all.
    EXPECT_EQ (model->unserialize (block, 50, catalogue), 0u);
}

TEST (StringSerializer, ReadsEveryLengthWordWithoutLeavingTheBlock)
{
    struct Case
    {
        const char* label;
        std::vector<juce::uint8> block;
        size_t offset;
        size_t expectedReturn;
        juce::String expected;
    };
    // Writes the length word with its lowest byte first and puts the tail behind it, without
    // checking that the two agree. This lets the cases state lengths that are wrong.
    const auto le = [] (juce::uint64 v, std::vector<juce::uint8> tail)
    {
        std::vector<juce::uint8> out;
        for (int i = 0; i < 8; ++i)
            out.push_back ((juce::uint8) (v >> (8 * i)));
        out.insert (out.end(), tail.begin(), tail.end());
        return out;
    };

    // The return value is the number of bytes consumed from the offset, not an end position. A
    // length of 11 takes 8 + 3 bytes and leaves the 'z' alone. A length that is too long or below
    // 8 clears the string and consumes the rest of the block, so 13 with two bytes behind the word
    // returns 10. If the word itself does not fit, nothing is consumed and the target keeps its
    // value.
    const Case cases[] = {
        { "empty string", le (8, { 'x' }), 0, 8, "" },
        { "plain", le (11, { 'A', 'b', 'c', 'z' }), 0, 11, "Abc" },
        { "zero bytes add nothing", le (12, { 'A', 0, 0, 'b' }), 0, 12, "Ab" },
        { "old one-byte form", le (12, { 'C', 'a', 'f', 0xe9 }), 0, 12, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")) },
        { "length past the end", le (13, { 'A', 'b' }), 0, 10, "" },
        { "huge length", le (~0ull, { 'A' }), 0, 9, "" },
        { "length below the word", le (3, { 'A', 'b' }), 0, 10, "" },
        { "at an offset", std::vector<juce::uint8> { 1, 2, 3, 9, 0, 0, 0, 0, 0, 0, 0, 'Q' }, 3, 9, "Q" },
        { "word does not fit", std::vector<juce::uint8> { 9, 0, 0, 0 }, 0, 0, "unchanged" },
        { "offset past the end", le (8, {}), 20, 0, "unchanged" },
    };

    for (const auto& c : cases)
    {
        juce::String target ("unchanged");
        juce::MemoryBlock block (c.block.data(), c.block.size());
        EXPECT_EQ (model::StringSerializer<juce::String> (target).load (block, c.offset), c.expectedReturn) << c.label;
        EXPECT_EQ (target, c.expected) << c.label;
    }
}

TEST_F (PluginModel, FuzzedBlocksNeverReadPastTheirEnd)
{
    auto source = makeModel();
    source->select (0, "Acoustic Bass", "Acoustic");
    juce::MemoryBlock golden;
    source->serialize (golden);
    const auto legacy = legacyBlock (40);

    // One model lives through all the rounds, so a damaged block also meets whatever the rounds
    // before it left behind.
    auto model = makeModel();
    // The fixed seed repeats the same blocks on each run, so a failure can be reproduced.
    juce::Random random (0x90de1);
    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock block (round % 3 == 0 ? legacy : golden);
        auto* data = static_cast<juce::uint8*> (block.getData());
        // Counting down to 0 inclusive gives one to five changes per block.
        for (int e = random.nextInt (5); e >= 0; --e)
        {
            const auto at = (size_t) random.nextInt ((int) block.getSize());
            switch (random.nextInt (3))
            {
                case 0: data[at] = (juce::uint8) random.nextInt (256); break;
                case 1: data[at] = 0xff; break;
                // Cutting to at + 1 keeps at least one byte, which nextInt needs as a positive
                // range. The pointer is fetched again because resizing may move the data.
                default: block.setSize (at + 1); data = static_cast<juce::uint8*> (block.getData()); break;
            }
        }

        // Offsets run from 0 to one past the end, so both borders are tried.
        const auto offset = (size_t) random.nextInt ((int) block.getSize() + 2);
        const auto consumed = model->unserialize (block, offset, catalogue);
        // For an offset beyond the block the limit is the offset itself, so nothing may be
        // consumed there.
        EXPECT_LE (offset + consumed, juce::jmax (offset, block.getSize()));
        // A preset of the catalogue, or no number for a named preset it does not hold.
        const auto selection = model->getSelection();
        if (selection.program == -1)
            EXPECT_TRUE (selection.name.isNotEmpty() && selection.category.isNotEmpty());
        else
            EXPECT_TRUE (selection.program >= 0 && selection.program < (int) catalogue.presets.size()) << selection.program;
    }
}
