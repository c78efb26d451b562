/*
 * Checks that settings and favourites survive the trip to a binary file and back, and that
 * incomplete or damaged data ends in defaults. Objects are turned into trees, trees into bytes,
 * and the bytes are read again, either through the settings class or directly through the two tree
 * readers. Tests that touch the disk share one application data folder, which their fixture
 * empties before and after each of them; the others work in memory. The fuzz tests damage a valid
 * stream with seeded random edits, so a failing round comes back on the next run.
 */
#include <gtest/gtest.h>

#include "shell/model/AppDataFolder.h"
#include "shell/model/SafeValueTreeReader.h"
#include "shell/model/Settings.h"

namespace
{
class SettingsFile : public testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    // Runs on both sides of a test, so leftovers of an aborted run cannot reach the next one. It
    // removes the whole folder that getAppDataFolder names, with whatever is stored there.
    static void clear()
    {
        const auto folder = model::getAppDataFolder();
        // One test puts a plain file at the folder's path, so the path has to be cleared in that
        // form as well.
        if (folder.existsAsFile())
            folder.deleteFile();
        folder.deleteRecursively();
    }

    static juce::MemoryBlock streamOf (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }
};
} // namespace

// Goes through three stages that depend on each other: load with no file present, save changed
// values, then check the result twice. The first check uses JUCE's own reader, which pins the
// stored layout; the second loads a new Settings object, which pins the round trip.
TEST_F (SettingsFile, FreshMachineHasInitialValuesAndSaveCreatesTheFolder)
{
    model::Settings fresh;
    fresh.load();
    EXPECT_FALSE (fresh.useOpenGl);
    EXPECT_FALSE (fresh.isSynchronizedWithDaw);
    EXPECT_EQ (fresh.defaultWidth, 1060);
    EXPECT_EQ (fresh.defaultHeight, 600);
    EXPECT_TRUE (fresh.favoritesPresets.empty());
    EXPECT_TRUE (fresh.favoritesChordsProgression.empty());

    fresh.useOpenGl = true;
    fresh.defaultWidth = 1200;
    fresh.favoritesPresets.push_back ({ "Bass", "Aero" });
    fresh.favoritesPresets.push_back ({ "Lead", "Abalon" });
    // The bytes above 0x7f check that a non-ASCII name comes back unchanged; the comparison with
    // the reloaded object at the end covers it.
    fresh.favoritesChordsProgression.push_back ({ "\xe5\x92\x8c\xe5\xbc\xa6", "I-V-vi-IV" });
    ASSERT_TRUE (fresh.save());
    ASSERT_TRUE (model::Settings::getDefaultSettingsFile().existsAsFile());

    // The file is the binary stream form with the keys in their places.
    juce::MemoryBlock raw;
    ASSERT_TRUE (model::Settings::getDefaultSettingsFile().loadFileAsData (raw));
    const auto root = juce::ValueTree::readFromData (raw.getData(), raw.getSize());
    ASSERT_TRUE (root.hasType ("RootSettings"));
    const auto settings = root.getChild (0);
    ASSERT_TRUE (settings.hasType ("Settings"));
    // Positions are checked as well as names, so reordering the written properties fails here even
    // if loading by name would still work.
    EXPECT_EQ (settings.getPropertyName (0).toString(), "useOpenGl");
    EXPECT_EQ (settings.getPropertyName (3).toString(), "defaultHeight");
    const auto favourites = settings.getChild (0);
    ASSERT_TRUE (favourites.hasType ("FavoritesPresets"));
    // A favourite is spread over two numbered keys, cn for the first half of the pair and on for
    // the second. Two favourites therefore give size 2 and the keys cn0, on0, cn1 and on1.
    EXPECT_EQ ((int) favourites.getProperty ("size"), 2);
    EXPECT_EQ (favourites.getProperty ("cn0").toString(), "Bass");
    EXPECT_EQ (favourites.getProperty ("on0").toString(), "Aero");
    EXPECT_EQ (favourites.getProperty ("cn1").toString(), "Lead");
    EXPECT_EQ (favourites.getProperty ("on1").toString(), "Abalon");
    EXPECT_TRUE (settings.getChild (1).hasType ("FavoritesChordsProgression"));

    model::Settings reloaded;
    reloaded.load();
    EXPECT_TRUE (reloaded.useOpenGl);
    EXPECT_EQ (reloaded.defaultWidth, 1200);
    EXPECT_EQ (reloaded.favoritesPresets, fresh.favoritesPresets);
    EXPECT_EQ (reloaded.favoritesChordsProgression, fresh.favoritesChordsProgression);
}

TEST_F (SettingsFile, SaveReportsAFolderThatCannotBeCreated)
{
    // A file where the folder should be.
    const auto folder = model::getAppDataFolder();
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    // With an ordinary file at this path the directory cannot be made, so save has to report false
    // rather than claim success.
    ASSERT_TRUE (folder.create());
    EXPECT_FALSE (model::Settings().save());
}

// Separates two kinds of missing data. If the Settings child exists but lacks its keys, the load
// succeeds and useOpenGl becomes true, although a new object starts with false. If the child
// itself is missing, the load fails and the object keeps its initial values.
TEST_F (SettingsFile, SettingsChildWithoutKeysMeansOpenGlOnAndAnyRootTypeIsAccepted)
{
    juce::ValueTree root ("SomethingElse");
    // Placed in front of Settings, so a loader that took the first child instead of searching by
    // type would fail.
    root.appendChild (juce::ValueTree ("Other"), nullptr);
    root.appendChild (juce::ValueTree ("Settings"), nullptr);
    const auto data = streamOf (root);

    model::Settings s;
    ASSERT_TRUE (s.loadFromData (data.getData(), data.getSize()));
    EXPECT_TRUE (s.useOpenGl);
    EXPECT_FALSE (s.isSynchronizedWithDaw);
    EXPECT_EQ (s.defaultWidth, 1060);
    EXPECT_EQ (s.defaultHeight, 600);

    model::Settings noSettingsChild;
    const auto other = streamOf (juce::ValueTree ("RootSettings"));
    EXPECT_FALSE (noSettingsChild.loadFromData (other.getData(), other.getSize()));
    EXPECT_FALSE (noSettingsChild.useOpenGl);
}

// Treats the stored size as an upper limit for the index, not as the number of entries to produce.
// With size 3 the indices 0, 1 and 2 count; 1 is absent, so two pairs are loaded. With the largest
// int, index 5 is reached too, while 3 is dropped for lack of its second half. Zero and negative
// sizes give an empty list.
TEST (Favorites, LoadsOnlyPresentEntriesWhateverTheStoredSize)
{
    struct Case
    {
        int size;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // Stored keys: entries 0, 2 and 5 complete, 3 without its object name, 1 and 4 missing.
    for (const auto& c : { Case { 3, { { "Bass", "Aero" }, { "Pads", "Beam" } } },
                           Case { std::numeric_limits<int>::max(), { { "Bass", "Aero" }, { "Pads", "Beam" }, { "Lead", "Solo" } } },
                           Case { -7, {} },
                           Case { 0, {} } })
    {
        juce::ValueTree parentTree ("Settings");
        juce::ValueTree child ("FavoritesPresets");
        child.setProperty ("size", c.size, nullptr);
        // Entry 5 is stored first but expected last: the result follows the index, not the order
        // of the properties.
        child.setProperty ("cn5", "Lead", nullptr);
        child.setProperty ("on5", "Solo", nullptr);
        child.setProperty ("cn0", "Bass", nullptr);
        child.setProperty ("on0", "Aero", nullptr);
        child.setProperty ("cn2", "Pads", nullptr);
        child.setProperty ("on2", "Beam", nullptr);
        child.setProperty ("cn3", "Pads", nullptr);
        // Read as a number, 02 would also mean entry 2. Only the exact key cn2 may count, so
        // "Bogus" must not show up in the result.
        child.setProperty ("cn02", "Bogus", nullptr);
        child.setProperty ("on02", "Bogus", nullptr);
        parentTree.appendChild (child, nullptr);
        juce::MemoryOutputStream stream;
        parentTree.writeToStream (stream);
        const auto parent = model::readPlainValueTreeSafely (stream.getData(), stream.getDataSize());
        ASSERT_TRUE (parent.has_value());

        model::Favorites list;
        // Load has to replace what the list held, even when the stored size yields nothing.
        list.push_back ({ "stale", "entry" });
        list.load (*parent, "FavoritesPresets");
        const std::vector<std::pair<std::string, std::string>> loaded (list.begin(), list.end());
        EXPECT_EQ (loaded, c.expected) << "size " << c.size;
    }
}

TEST (Favorites, FindIsExactAndCaseSensitive)
{
    model::Favorites list;
    EXPECT_EQ (list.find ("Bass", "Aero"), -1);
    list.push_back ({ "Bass", "Aero" });
    list.push_back ({ "Lead", "Abalon" });
    // The same pair is added a second time; find still answers with the lowest index, 0.
    list.push_back ({ "Bass", "Aero" });
    EXPECT_EQ (list.find ("Bass", "Aero"), 0);
    EXPECT_EQ (list.find ("Lead", "Abalon"), 1);
    EXPECT_EQ (list.find ("bass", "Aero"), -1);
    EXPECT_EQ (list.find ("Bass", "aero"), -1);
}

// Each damaged input must give an invalid tree instead of a huge allocation or a stack overflow.
// The valid tree at the end shows that the limits leave ordinary data alone.
TEST (SafeValueTreeReader, RejectsCountsTheDataCannotHold)
{
    // Root "R" claiming 0x7fffffff children: JUCE's own reader would reserve them all.
    const juce::uint8 hugeChildren[] = { 'R', 0, 0, 0x04, 0xff, 0xff, 0xff, 0x7f };
    // The whole input is 8 bytes long, far too short for the children it announces.
    EXPECT_FALSE (model::readValueTreeSafely (hugeChildren, sizeof (hugeChildren)).isValid());

    // A binary property claiming 2 GB.
    const juce::uint8 hugeBinary[] = { 'R', 0, 0x01, 1, 'p', 0, 0x04, 0xff, 0xff, 0xff, 0x7f, 8, 1, 2 };
    EXPECT_FALSE (model::readValueTreeSafely (hugeBinary, sizeof (hugeBinary)).isValid());

    // An array var claiming 2^31 elements.
    const juce::uint8 hugeArray[] = { 'R', 0, 0x01, 1, 'p', 0, 0x01, 5, 7, 0x04, 0xff, 0xff, 0xff, 0x7f, 0 };
    EXPECT_FALSE (model::readValueTreeSafely (hugeArray, sizeof (hugeArray)).isValid());

    // Deep nesting that would exhaust the stack.
    // (A stream grows its buffer in steps; a block appended to would be copied at every level.)
    juce::MemoryOutputStream deep;
    // At 5 bytes a level this makes 500,000 bytes, so a reader that recursed without a limit would
    // go 100,000 calls deep before running out of data.
    for (int i = 0; i < 100000; ++i)
    {
        const juce::uint8 level[] = { 'R', 0, 0, 0x01, 1 };
        deep.write (level, sizeof (level));
    }
    EXPECT_FALSE (model::readValueTreeSafely (deep.getData(), deep.getDataSize()).isValid());

    juce::ValueTree good ("R");
    // Mixes an int, a string and a double in an array, so the nested values have to pass the
    // reader's checks too.
    good.setProperty ("p", juce::var (juce::Array<juce::var> { 1, "two", 3.0 }), nullptr);
    good.appendChild (juce::ValueTree ("C"), nullptr);
    juce::MemoryOutputStream out;
    good.writeToStream (out);
    EXPECT_TRUE (model::readValueTreeSafely (out.getData(), out.getDataSize()).isEquivalentTo (good));
}

TEST (SettingsFuzz, DamagedFilesGiveValuesOrInitialOnesNeverACrash)
{
    model::Settings source;
    source.useOpenGl = true;
    for (int i = 0; i < 6; ++i)
        source.favoritesPresets.push_back ({ "Category " + std::to_string (i), "Preset " + std::to_string (i) });
    juce::MemoryOutputStream out;
    source.toValueTree().writeToStream (out);
    const auto original = out.getMemoryBlock();

    // A fixed seed gives the same sequence of edits on each run.
    juce::Random random (0x5e771);
    for (int round = 0; round < 4000; ++round)
    {
        // Starts from the intact bytes in each round, so damage does not build up from one round
        // to the next.
        juce::MemoryBlock data (original);
        const int edits = 1 + random.nextInt (6);
        for (int e = 0; e < edits; ++e)
        {
            // Fetched again for each edit, because a setSize in the previous one may have moved
            // the block.
            auto* bytes = static_cast<juce::uint8*> (data.getData());
            switch (random.nextInt (4))
            {
                case 0: bytes[random.nextInt ((int) data.getSize())] = (juce::uint8) random.nextInt (256); break;
                case 1: bytes[random.nextInt ((int) data.getSize())] ^= (juce::uint8) (1 << random.nextInt (8)); break;
                // nextInt (n) gives 0 to n - 1, so the new size lies between 1 and the current
                // one. It never reaches 0, which keeps the range passed to nextInt in the other
                // cases positive.
                case 2: data.setSize ((size_t) random.nextInt ((int) data.getSize()) + 1); break;
                default: bytes[random.nextInt ((int) data.getSize())] = random.nextBool() ? 0xff : 0x7f; break;
            }
        }

        model::Settings s;
        // A refused file must leave the object as it was constructed, not half filled.
        if (! s.loadFromData (data.getData(), data.getSize()))
        {
            EXPECT_FALSE (s.useOpenGl);
            EXPECT_TRUE (s.favoritesPresets.empty());
        }
        // Holds for accepted files too: a damaged size field must not produce more favourites than
        // the file has bytes.
        EXPECT_LE (s.favoritesPresets.size(), data.getSize());
    }
}

TEST_F (SettingsFile, ServiceAddressesAreStoredOnlyWhenChangedAndTakenOnlyWhenHttps)
{
    model::Settings defaults;
    const auto tree = defaults.toValueTree().getChildWithName ("Settings");
    // Default addresses are left out of the file, so a file saved with them does not pin their
    // present values.
    EXPECT_FALSE (tree.hasProperty ("serviceBaseUrl"));
    EXPECT_FALSE (tree.hasProperty ("internetProbeUrl"));

    model::Settings changed;
    changed.serviceBaseUrl = "https://mirror.example.org/service/";
    ASSERT_TRUE (changed.save());
    model::Settings reloaded;
    reloaded.load();
    EXPECT_EQ (reloaded.serviceBaseUrl, "https://mirror.example.org/service/");
    EXPECT_EQ (reloaded.internetProbeUrl, model::Settings::defaultInternetProbeUrl);

    struct Case
    {
        const char* base;
        const char* probe;
        bool taken;
    };
    // Both addresses of a row share one verdict. The rows try plain http, a base without its final
    // slash beside a file address, a base containing a space beside a scheme without a host, and a
    // valid pair.
    for (const auto& c : { Case { "http://plain.example/", "http://plain.example/", false },
                           Case { "https://no-slash.example", "file:///etc/passwd", false },
                           Case { "https://ok.example/ x/", "https://", false },
                           Case { "https://ok.example/", "https://probe.example/", true } })
    {
        juce::ValueTree root ("RootSettings");
        juce::ValueTree settings ("Settings");
        settings.setProperty ("serviceBaseUrl", c.base, nullptr);
        settings.setProperty ("internetProbeUrl", c.probe, nullptr);
        root.appendChild (settings, nullptr);

        model::Settings s;
        // A bad address does not fail the load; that one field falls back to its default.
        ASSERT_TRUE (s.loadFromValueTree (root));
        EXPECT_EQ (s.serviceBaseUrl, c.taken ? juce::String (c.base) : juce::String (model::Settings::defaultServiceBaseUrl)) << c.base;
        EXPECT_EQ (s.internetProbeUrl, c.taken ? juce::String (c.probe) : juce::String (model::Settings::defaultInternetProbeUrl)) << c.probe;
    }
}

namespace
{
// The plain reader must see exactly the tree JUCE's own reader builds (a name stored
// twice counts with its last value).
bool sameTree (const model::PlainValueTree& plain, const juce::ValueTree& tree)
{
    // Comparing the child counts first keeps the indexing in the recursive loop below in range.
    if (plain.type != tree.getType().toString() || plain.children.size() != (size_t) tree.getNumChildren())
        return false;

    // The plain tree can hold a name twice where a ValueTree holds it once, so distinct names are
    // counted. With p stored twice, both sides count 1.
    juce::StringArray names;
    for (const auto& p : plain.properties)
        names.addIfNotAlreadyThere (p.first);
    if (names.size() != tree.getNumProperties())
        return false;
    // The type must match as well as the value: an int 1 and a double 1.0 count as different.
    for (const auto& name : names)
        if (! tree.hasProperty (name) || ! plain.getProperty (name).equalsWithSameType (tree.getProperty (name)))
            return false;

    for (int i = 0; i < tree.getNumChildren(); ++i)
        if (! sameTree (plain.children[(size_t) i], tree.getChild (i)))
            return false;
    return true;
}
} // namespace

// Feeds the same bytes to both readers and requires the same verdict and, on acceptance, the same
// tree. Rounds cycle through three inputs by round % 3: 0 is random bytes, 1 a truncated file, 2 a
// truncated file with one byte overwritten.
TEST (SettingsFuzz, RandomBytesAndTruncationsReadAsJuceReadsThemOrNotAtAll)
{
    model::Settings source;
    source.useOpenGl = true;
    source.serviceBaseUrl = "https://mirror.example.org/";
    for (int i = 0; i < 5; ++i)
        source.favoritesPresets.push_back ({ "Category " + std::to_string (i), "Preset " + std::to_string (i) });
    juce::MemoryOutputStream out;
    source.toPlainTree().writeToStream (out);
    const auto valid = out.getMemoryBlock();

    juce::Random random (0x7a1c);
    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock data;
        if (round % 3 == 0)
        {
            // Random bytes, often behind a valid start.
            data.setSize ((size_t) random.nextInt (400) + 1);
            random.fillBitsRandomly (data.getData(), data.getSize());
            // In about half of these rounds the start is overwritten with the beginning of the
            // valid file, which takes the readers further in before the noise begins. The length
            // is capped at the buffer: a 300-byte piece for a 120-byte buffer copies 120 bytes.
            if (random.nextBool())
                data.copyFrom (valid.getData(), 0, juce::jmin (data.getSize(), (size_t) random.nextInt ((int) valid.getSize())));
        }
        else
        {
            data = valid;
            data.setSize ((size_t) random.nextInt ((int) valid.getSize()) + 1); // a truncation
            if (round % 3 == 2)
                static_cast<juce::uint8*> (data.getData())[random.nextInt ((int) data.getSize())] = (juce::uint8) random.nextInt (256);
        }

        const auto plain = model::readPlainValueTreeSafely (data.getData(), data.getSize());
        const auto tree = model::readValueTreeSafely (data.getData(), data.getSize());
        ASSERT_EQ (plain.has_value(), tree.isValid()) << "round " << round;
        if (plain.has_value())
            ASSERT_TRUE (sameTree (*plain, tree)) << "round " << round;

        model::Settings s;
        // The result does not matter here; the call only has to come back, whatever the bytes are.
        s.loadFromData (data.getData(), data.getSize());
    }

    // The whole file reads back as it was written.
    model::Settings back;
    ASSERT_TRUE (back.loadFromData (valid.getData(), valid.getSize()));
    EXPECT_EQ (back.favoritesPresets, source.favoritesPresets);
    EXPECT_EQ (back.serviceBaseUrl, source.serviceBaseUrl);
    EXPECT_TRUE (back.useOpenGl);
}
