/*
 * Checks how wave resources become a numbered catalogue, and what a lookup answers when nothing
 * matches. The first two tests read the shared library through shipped(), so their tables must
 * change along with the shipped waves. The next three load small in-memory lists through
 * WaveLibrary::load, and the last uses a bare WavePresets. One numbering runs through the
 * expectations: n file waves take ids 1 to n in category order, slot 0 holds no wave, and
 * "Classic" gets n + 2. With 123 shipped files that makes 124 slots and id 125.
 */
#include <gtest/gtest.h>

#include "synth/WaveLibrary.h"
#include "synth/WaveFixtures.h"

namespace
{
const WavePresets& shipped()
{
    return WaveLibrary::getShared()->getPresets();
}

juce::StringArray namesOf (const WaveCategory& category)
{
    juce::StringArray names;
    for (const auto& wave : category.waves)
        names.add (wave.name);
    return names;
}
} // namespace

TEST (WaveCatalogue, ShippedCategoriesAreInNameOrderWithTheirWaves)
{
    // waves lists the names in their expected order, and firstId is the id of the first file wave.
    // Each firstId follows from the category before it: 25 acoustic waves take 1 to 25, so Analog
    // starts at 26, and its 18 files end at 43. Adding a wave therefore moves the ids of all later
    // categories.
    struct Expected { const char* name; const char* waves; int firstId; };
    // Factory presets refer to waves by these names and to ids through the editor menus.
    const Expected expected[] = {
        { "Acoustic", "Balanjo,Bassy,CelloHigh,CelloPizzi,Cellute,Claviano,Conga,Cymbal,Frenchbone,Gong,Hornet,"
                      "Luther,Marimbo,Nylalaika,OboeFlute,Piano,PianoKey,PiccoloFlute,Snare,StringPop,Tabula,"
                      "Timpani,Timpanjo,Tromba,Trompet2", 1 },
        { "Analog", "Classic,Analogy,BassMS,C64,ChunkyBass,ClassicLead,FatBass,Filtering,FilthyBass,Humming,JenSub,"
                    "RawSub,Ringing,Stretch,Subby,SubJaw,SubSquare,Sweeptser,WaveValley", 26 },
        { "Custom", "Analog Strings,Bass Scream,Bass,Bells 1,Bells 2,Brass,Foldering 1,Foldering 2,Grainy,Haa,MG2,"
                    "Numerology,P1,Slap,SQPulse,Str Stack,String Gtr,StringsG,SynthPiano,UseFull,Utility 1,Vintage,"
                    "Vow Mix ,Wood Pluck,Woody,Yaz", 44 },
        { "Digital", "80sLead,80sLead2,80sRhythm,BigLead,Bronze,CrispOA,Dexer,Enrich,FloatingMetal,Hole,InsectVowl,"
                     "Leading,Light,PhaseWrap,PowerBass,RawSharp,Scream,Transformers", 70 },
        { "FM", "FM01,FM02,FM03,FM04,FM05,FM06,FM07,FM08", 88 },
        { "Noise", "Noise01,Noise02,Noise03,Noise04,Noise05,Noise06,Noise07,Noise08,Noise09,Noise10", 96 },
        { "PWM", "PWM01,PWM02,PWM03,PWM04,PWM05,PWM06,PWM07,PWM08", 106 },
        { "Vowel", "Vow01,Vow02,Vow03,Vow04,Vow05,Vow06,Vow07,Vow08,Vow09,Vow10", 114 },
    };

    const auto& categories = shipped().categories;
    // A wrong count has to stop the test here, because the loop indexes expected by the size of
    // categories.
    ASSERT_EQ (categories.size(), std::size (expected));
    for (size_t i = 0; i < categories.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (categories[i].id, (int) i + 1);
        EXPECT_EQ (categories[i].name, expected[i].name);
        // fromTokens does not trim, so the space at the end of "Vow Mix " counts as part of the
        // name.
        EXPECT_EQ (namesOf (categories[i]), juce::StringArray::fromTokens (expected[i].waves, ",", ""));

        // File waves are numbered consecutively; "Classic" sits outside that run.
        int id = expected[i].firstId;
        for (const auto& wave : categories[i].waves)
        {
            if (wave.name == "Classic")
                continue;
            EXPECT_EQ (wave.id, id++) << wave.name;
            EXPECT_NE (wave.data, nullptr);
            EXPECT_GT (wave.size, 44);
        }
    }
    // One slot for each of the 123 files plus slot 0. The id of "Classic", 125, lies past this
    // table.
    EXPECT_EQ (WaveLibrary::getShared()->getNumWaveSlots(), 124);
}

TEST (WaveCatalogue, LookupsByIdNameAndCategory)
{
    const auto& presets = shipped();

    // No file stands behind "Classic", so code that reads a wave's data must allow for a null
    // pointer and size 0.
    const auto classic = presets.getWave (125);
    EXPECT_EQ (classic.name, "Classic");
    EXPECT_EQ (classic.data, nullptr);
    EXPECT_EQ (classic.size, 0);
    EXPECT_EQ (presets.categories[1].waves.front().id, 125);

    // 124 falls in the gap between the last file wave and "Classic". Like zero, negative and too
    // large ids it is answered with "Classic", not with an error.
    const std::pair<int, const char*> byId[] = {
        { 1, "Balanjo" }, { 26, "Analogy" }, { 123, "Vow10" },
        { 124, "Classic" }, { 0, "Classic" }, { -1, "Classic" }, { 1000, "Classic" },
    };
    for (const auto& [id, name] : byId)
        EXPECT_EQ (presets.getWave (id).name, name) << id;

    // Names must match exactly, in case and spaces: "Vow Mix" without its last space misses id 66
    // and falls back to 125, as does "classic".
    const std::pair<const char*, int> byName[] = {
        { "Vow Mix ", 66 }, { "Vow Mix", 125 }, { "classic", 125 }, { "Saw", 125 }, { "", 125 }, { "Yaz", 69 },
    };
    for (const auto& [name, id] : byName)
        EXPECT_EQ (presets.getWave (juce::String (name)).id, id) << "'" << name << "'";

    EXPECT_EQ (presets.getCategoryId (125), 2);
    EXPECT_EQ (presets.getCategoryId (1), 1);
    EXPECT_EQ (presets.getCategoryId (88), 5);
    // An unknown id gets category 1, while getWave answers the same id with "Classic", which sits
    // in category 2. The two fallbacks do not agree, so a caller can't combine them for a bad id.
    EXPECT_EQ (presets.getCategoryId (0), 1);
    EXPECT_EQ (presets.getCategoryId (124), 1);
}

TEST (WaveCatalogue, ResourceNamesAreSplitIntoCategoryAndWave)
{
    using wavefixtures::resource;
    const auto wav = wavefixtures::makeWav (1, 16, 2048, [] (int, int i) { return std::sin (0.01f * (float) i); });

    // Five of the seven names carry the prefix and become waves. The next underscore ends the
    // category and the first dot after that ends the wave name: "Beta_Two.Parts.wav" gives Beta
    // and Two, while "Beta_First_Extra.wav" keeps its second underscore. "X.wav" has no
    // underscore, so all of it becomes the category and the wave name stays empty.
    const auto library = WaveLibrary::load ({
        resource ("Wavetable_Zeta_Last.wav", wav),
        resource ("icon.svg", wav),
        resource ("wavetable_Analog_Lower.wav", wav),   // the prefix is case-sensitive
        resource ("Wavetable_X.wav", wav),
        resource ("Wavetable_Beta_Two.Parts.wav", wav),
        resource ("Wavetable_Beta_First_Extra.wav", wav),
        resource ("Wavetable_Zeta_Early.wav", wav),
    });
    const auto& presets = library->getPresets();

    // Keys sort by code point ("X.wav" after "Beta"; "Zeta" last), waves keep resource order,
    // and with no "Analog" among them "Classic" gets a category of its own at the end.
    ASSERT_EQ (presets.categories.size(), 4u);
    const std::tuple<const char*, const char*> expected[] = {
        { "Beta", "Two,First_Extra" }, { "X.wav", "" }, { "Zeta", "Last,Early" }, { "Analog", "Classic" },
    };
    for (size_t i = 0; i < presets.categories.size(); ++i)
    {
        EXPECT_EQ (presets.categories[i].id, (int) i + 1);
        EXPECT_EQ (presets.categories[i].name, std::get<0> (expected[i]));
        // Joining gives "" for a single empty name as well as for no names; the wavesByCategory
        // check below shows that "X.wav" does have an entry.
        EXPECT_EQ (namesOf (presets.categories[i]).joinIntoString (","), std::get<1> (expected[i]));
    }
    // Beta takes ids 1 and 2, X.wav 3, and Zeta 4 and 5, so "Classic" comes out at 5 + 2.
    EXPECT_EQ (presets.getWave ("Early").id, 5);
    EXPECT_EQ (presets.getWave ("Classic").id, 7);
    EXPECT_EQ (library->getNumWaveSlots(), 6);
    // The map holds the three categories made from resources; the one added for "Classic" is not
    // in it.
    EXPECT_EQ (presets.wavesByCategory.size(), 3u);
    EXPECT_EQ (std::get<2> (presets.wavesByCategory.at ("X.wav").front()), "");

    // Id 3, the wave with the empty name, has its audio loaded like the others.
    for (int id = 1; id <= 5; ++id)
        EXPECT_NE (library->findWaveBuffer (id), nullptr) << id;
}

TEST (WaveCatalogue, WithoutWaveResourcesOnlyClassicRemains)
{
    const auto library = WaveLibrary::load ({});
    const auto& presets = library->getPresets();

    ASSERT_EQ (presets.categories.size(), 1u);
    EXPECT_EQ (presets.categories[0].id, 1);
    EXPECT_EQ (presets.categories[0].name, "Analog");
    ASSERT_EQ (presets.categories[0].waves.size(), 1u);
    EXPECT_EQ (presets.categories[0].waves[0].id, 2);
    EXPECT_EQ (library->getNumWaveSlots(), 1);
    // Slot 0 exists even without files, as a buffer with no channels, so ids can index the table
    // directly.
    ASSERT_EQ (library->getWaveBuffers().size(), 1u);
    EXPECT_EQ (library->getWaveBuffers()[0].getNumChannels(), 0);
    EXPECT_EQ (presets.getWave (1).name, "Classic");
}

TEST (WaveCatalogue, ClassicJoinsAnExistingAnalogCategoryAtTheFront)
{
    const auto wav = wavefixtures::makeWav (1, 16, 2048, [] (int, int i) { return i % 7 == 0 ? 0.5f : -0.1f; });
    const auto library = WaveLibrary::load ({ wavefixtures::resource ("Wavetable_Analog_Saw.wav", wav),
                                              wavefixtures::resource ("Wavetable_Acoustic_Harp.wav", wav) });
    // Acoustic sorts before Analog although its resource comes second, so Harp takes id 1 and Saw
    // id 2, and Analog is at index 1.
    const auto& analog = library->getPresets().categories.at (1);
    EXPECT_EQ (analog.name, "Analog");
    EXPECT_EQ (namesOf (analog).joinIntoString (","), "Classic,Saw");
    EXPECT_EQ (analog.waves[0].id, 4);
    EXPECT_EQ (analog.waves[1].id, 2);
}

TEST (WaveCatalogue, AnEmptyCatalogueAnswersWithTheDefaultWave)
{
    // A default-constructed catalogue lacks even "Classic", so the usual fallback has nothing to
    // return and a wave with id 0 stands in.
    const WavePresets empty;
    const auto wave = empty.getWave ("Classic");
    EXPECT_EQ (wave.name, "default");
    EXPECT_EQ (wave.id, 0);
    EXPECT_EQ (empty.getWave (3).name, "default");
    EXPECT_EQ (empty.getCategoryId (3), 1);
}
