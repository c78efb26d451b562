// The embedded factory presets: catalogue order and the older form of the state.
#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace
{
// The data points into the program's embedded resources and is not owned; the size is needed
// because the bytes are binary, not a plain string.
struct FactoryPreset
{
    juce::String fileName;
    const char* data;
    int size;
};

std::vector<FactoryPreset> factoryPresets()
{
    std::vector<FactoryPreset> presets;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // The two resource lists run in parallel: the same index gives the original file name here
        // and the lookup name below.
        juce::String file (BinaryData::originalFilenames[i]);
        // Skipped resources take no place in the result, so the indexes used by the tests count
        // presets only.
        if (! file.startsWith ("Preset_"))
            continue;
        int size = 0;
        // The lookup writes the length into size through a reference.
        auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        presets.push_back ({ file, data, size });
    }
    return presets;
}

juce::String categoryOf (const juce::String& file)
{
    // Takes the text between the first two underscores: "Preset_Bass_Aero.tavikSynthPreset" gives
    // "Bass".
    return file.fromFirstOccurrenceOf ("_", false, false).upToFirstOccurrenceOf ("_", false, false);
}
} // namespace

TEST (FactoryPresetResources, ListsTheCatalogueInOrder)
{
    const auto presets = factoryPresets();
    // Stops the test on a wrong count, before the fixed indexes below could run past the end.
    ASSERT_EQ (presets.size(), 286u);
    EXPECT_EQ (presets[0].fileName, "Preset_Acoustic_Acoustic Bass.tavikSynthPreset");
    // The 33 Acoustic presets fill indexes 0 to 32, so Bass begins at 33.
    EXPECT_EQ (presets[33].fileName, "Preset_Bass_Aero.tavikSynthPreset");
    EXPECT_EQ (presets[285].fileName, "Preset_Voice_Zupp.tavikSynthPreset");

    std::map<juce::String, int> counts;
    for (auto& p : presets)
        ++counts[categoryOf (p.fileName)];
    // These counts add up to the 286 above, and comparing whole maps also catches a category that
    // is not listed.
    const std::map<juce::String, int> expected { { "Acoustic", 33 }, { "Bass", 47 }, { "Chords", 53 }, { "Lead", 55 },
                                                 { "Pads", 20 }, { "Percussive", 20 }, { "Plucked", 38 }, { "Voice", 20 } };
    EXPECT_EQ (counts, expected);

    // Categories are contiguous, in name order.
    for (size_t i = 1; i < presets.size(); ++i)
        EXPECT_LE (categoryOf (presets[i - 1].fileName).compare (categoryOf (presets[i].fileName)), 0) << i;
}

TEST (FactoryPresetResources, EveryPresetIsAStateBlockInTheOlderForm)
{
    const juce::StringArray neverStored { "_masterLevel", "_delayMasterFeedback", "_isDelayBeatRateMode" };
    const juce::StringArray unisonKeys { "unisonEnabled", "unisonAmount", "numUnisonVoices", "unisonType" };
    int withUnison = 0;

    for (auto& p : factoryPresets())
    {
        SCOPED_TRACE (p.fileName);
        // A block has 8 header bytes, the XML text and a closing zero. Anything longer than 9
        // bytes has some text, and the reads below stay inside it.
        ASSERT_GT (p.size, 9);
        // The second header word holds the text length without header and terminator, so a block
        // of 1009 bytes stores 1000.
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (p.data + 4), (juce::uint32) p.size - 9);
        EXPECT_EQ (p.data[p.size - 1], 0);

        auto xml = juce::AudioProcessor::getXmlFromBinary (p.data, p.size);
        // A block whose header is not recognised gives null, so this has to stop the test before
        // the pointer is used.
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("TavikSynthAudioProcessor"));
        for (auto& key : neverStored)
            EXPECT_FALSE (xml->hasAttribute (key)) << key;
        EXPECT_EQ (xml->getChildByName ("CCMap"), nullptr);
        for (auto* lfo : { xml->getChildByName ("lfo1"), xml->getChildByName ("lfo2") })
        {
            ASSERT_NE (lfo, nullptr);
            EXPECT_FALSE (lfo->hasAttribute ("_beatRate"));
        }

        // The unison keys, the sub and noise children and the tunings come all together or not at all.
        const bool full = xml->hasAttribute ("unisonEnabled");
        // This one attribute decides which form the preset has; each later check compares its own
        // item with it, so a partial set fails.
        withUnison += full ? 1 : 0;
        for (auto& key : unisonKeys)
            EXPECT_EQ (xml->hasAttribute (key), full) << key;
        EXPECT_EQ (xml->getChildByName ("subOsc") != nullptr, full);
        EXPECT_EQ (xml->getChildByName ("noiseGen") != nullptr, full);
        for (auto* osc : { xml->getChildByName ("osc1"), xml->getChildByName ("osc2") })
        {
            ASSERT_NE (osc, nullptr);
            // Both oscillators must agree with the flag, not just one of them.
            EXPECT_EQ (osc->hasAttribute ("_semitone_tune"), full);
        }
    }
    // The other 252 presets lack the whole set, so loading has to cope with both forms.
    EXPECT_EQ (withUnison, 34);
}
