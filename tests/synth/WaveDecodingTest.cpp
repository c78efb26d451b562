/*
 * Follows wave bytes from a resource to the buffers the library hands out: restoring scrambled
 * data, decoding the first channel, and halving each frame from 2048 to 1024 samples. Some tests
 * call the WaveLoader steps directly, others go through WaveLibrary::load and look the result up
 * by id. The files are built in memory from ramp(), whose values tell which source sample ended up
 * where. Input that can't be read must give an empty result and must not disturb the waves around
 * it.
 */
#include <gtest/gtest.h>

#include "synth/WaveLibrary.h"
#include "synth/WaveFixtures.h"

using wavefixtures::makeWav;
using wavefixtures::resource;

namespace
{
// A ramp that differs on every sample, so a wrong index shows.
float ramp (int i) { return (float) ((i % 1000) - 500) / 1000.0f; }
} // namespace

TEST (WaveDecoding, FileIsDecodedFromItsFirstChannel)
{
    // 6244 samples, and the decoded length must be just that: decoding neither pads nor drops the
    // unfinished frame.
    const int fileSamples = 3 * 2048 + 100; // ends inside the fourth frame
    // Neighbouring ramp values differ by 0.001, far more than the widest tolerance of 0.0000625,
    // so a shift by one sample fails at each depth.
    struct Case { int channels; int bits; float tolerance; };
    for (const auto& c : { Case { 1, 16, 1.0f / 16000.0f }, Case { 2, 24, 1.0e-6f }, Case { 2, 32, 1.0e-7f } })
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels, " + juce::String (c.bits) + " bits");
        // 0.9 lies outside the ramp's range of -0.5 to 0.499, so reading or mixing in the second
        // channel shows up.
        const auto wav = makeWav (c.channels, c.bits, fileSamples,
                                  [] (int ch, int i) { return ch == 0 ? ramp (i) : 0.9f; });
        const auto decoded = WaveLoader::decodeWave (static_cast<const char*> (wav.getData()), (int) wav.getSize(), "");

        ASSERT_EQ (decoded.getNumChannels(), 1);
        ASSERT_EQ (decoded.getNumSamples(), fileSamples);
        // 37 shares no factor with 1000 or 2048, so the samples checked wander through the ramp
        // and through the frames.
        for (int i = 0; i < fileSamples; i += 37)
            ASSERT_NEAR (decoded.getSample (0, i), ramp (i), c.tolerance) << i;
    }

    // A file longer than 256 frames is cut.
    const auto longWav = makeWav (1, 16, 256 * 2048 + 5000, [] (int, int i) { return ramp (i); });
    EXPECT_EQ (WaveLoader::decodeWave (static_cast<const char*> (longWav.getData()), (int) longWav.getSize(), "").getNumSamples(),
               256 * 2048);
}

TEST (WaveDecoding, ReducedBufferTakesEveryOtherSampleOfEachFrameAndIsZeroPastTheFile)
{
    const int fileSamples = 2 * 2048 + 700;
    const auto wav = makeWav (2, 32, fileSamples, [] (int ch, int i) { return ch == 0 ? ramp (i) : 1.0f; });
    const auto library = WaveLibrary::load ({ resource ("Wavetable_A_Ramp.wav", wav) });

    const auto* reduced = library->findWaveBuffer (1);
    ASSERT_NE (reduced, nullptr);
    ASSERT_EQ (reduced->getNumChannels(), 1);
    ASSERT_EQ (reduced->getNumSamples(), 256 * 1024);
    // Reduced sample frame * 1024 + k is file sample frame * 2048 + 2k: { 1, 777 } compares 1801
    // with 3602. { 2, 349 } reaches file sample 4794, the last even one of 4796. Equality is
    // exact, so averaging or filtering neighbours would fail.
    for (const auto [frame, k] : { std::pair { 0, 0 }, { 0, 1 }, { 0, 1023 }, { 1, 0 }, { 1, 777 }, { 2, 349 } })
        EXPECT_EQ (reduced->getSample (0, frame * 1024 + k), ramp (frame * 2048 + 2 * k)) << frame << "/" << k;

    // Frame 2 ends at file sample 700, reduced sample 350; everything after is silent.
    EXPECT_EQ (reduced->getSample (0, 2 * 1024 + 350), 0.0f);
    // The buffer keeps its full 256 frames however short the file is, and the remaining 259746
    // samples must all be zero.
    EXPECT_EQ (reduced->findMinMax (0, 2 * 1024 + 350, 256 * 1024 - (2 * 1024 + 350)), juce::Range<float>());
}

TEST (WaveDecoding, ScrambledFilesAreRestoredWithTheKey)
{
    const auto key = WaveLoader::makeWaveKey();
    ASSERT_EQ (key.size(), 29u);

    const auto plain = makeWav (1, 16, 4096, [] (int, int i) { return ramp (i); });
    const auto scrambled = wavefixtures::scramble (plain, key);

    // Descrambling works in place, so it gets a copy; the scrambled form is loaded again below.
    juce::MemoryBlock block (scrambled);
    WaveLoader::descrambleWaveData (block, key);
    // Equality covers the size too, so the 12 marker bytes must be gone and the key must start
    // over at the first byte after them.
    EXPECT_EQ (block, plain);

    // The loader restores it on the way: both forms decode alike.
    const auto library = WaveLibrary::load ({ resource ("Wavetable_A_Plain.wav", plain),
                                              resource ("Wavetable_A_Hidden.wav", scrambled) }, key);
    const auto* a = library->findWaveBuffer (1);
    const auto* b = library->findWaveBuffer (2);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    // 2048 reduced samples cover the whole 4096-sample file.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (a->getSample (0, i), b->getSample (0, i)) << i;
    // Two silent buffers would also be equal; this sample comes from file sample 200, where the
    // ramp is -0.3.
    EXPECT_NE (a->getSample (0, 100), 0.0f);
}

TEST (WaveDecoding, ScrambleMarkerNeedsThreeZeroWords)
{
    // With every key byte 1, restoring lowers each byte after the marker by one, so { 5, 1 }
    // becomes { 4, 0 }. Without 12 leading zero bytes the block stays as it is, even if only the
    // twelfth differs.
    const std::string key (29, '\x01');
    struct Case { std::vector<juce::uint8> in; std::vector<juce::uint8> out; };
    const Case cases[] = {
        { {}, {} },                                                    // nothing is all zeros: emptied
        { { 0, 0, 0, 0, 0 }, {} },                                     // words past the end count as 0
        { std::vector<juce::uint8> (12, 0), {} },
        { { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 1 }, { 4, 0 } },
        { { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5 }, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5 } },
        { { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 9 }, { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 9 } },
    };
    const auto blockOf = [] (const std::vector<juce::uint8>& bytes)
    {
        juce::MemoryBlock block;
        // data() of an empty vector may be null, so nothing is appended and the block stays empty.
        if (! bytes.empty())
            block.append (bytes.data(), bytes.size());
        return block;
    };
    for (const auto& c : cases)
    {
        auto block = blockOf (c.in);
        WaveLoader::descrambleWaveData (block, key);
        const auto* bytes = static_cast<const juce::uint8*> (block.getData());
        EXPECT_EQ (std::vector<juce::uint8> (bytes, bytes + block.getSize()), c.out) << c.in.size() << " bytes";
    }
}

TEST (WaveDecoding, UnreadableFilesLeaveAnEmptySlotAndTheRestLoads)
{
    const auto good = makeWav (1, 16, 2048, [] (int, int i) { return ramp (i); });
    juce::MemoryBlock truncatedHeader (good.getData(), 20);
    const juce::MemoryBlock text ("not a wave file at all", 22);

    // All four share category A, so ids 1 to 4 follow the order of this list. A file that fails
    // still uses up its id, which keeps "Good" at 2.
    const auto library = WaveLibrary::load ({ resource ("Wavetable_A_Bad.wav", text),
                                              resource ("Wavetable_A_Good.wav", good),
                                              resource ("Wavetable_A_Cut.wav", truncatedHeader),
                                              { "Wavetable_A_Null.wav", nullptr, 0 } });
    EXPECT_EQ (library->getNumWaveSlots(), 5);
    EXPECT_EQ (library->findWaveBuffer (1), nullptr);
    EXPECT_NE (library->findWaveBuffer (2), nullptr);
    EXPECT_EQ (library->findWaveBuffer (3), nullptr);
    EXPECT_EQ (library->findWaveBuffer (4), nullptr);
    EXPECT_EQ (library->findWaveBuffer (5), nullptr);  // past the table
    EXPECT_EQ (library->findWaveBuffer (0), nullptr);
    // The catalogue still lists the unreadable waves: saved states keep their names.
    EXPECT_EQ (library->getPresets().getWave ("Bad").id, 1);
}

TEST (WaveDecoding, DamagedFilesNeverCrashTheReader)
{
    const auto good = makeWav (2, 24, 3000, [] (int ch, int i) { return ch == 0 ? ramp (i) : -ramp (i); });
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    juce::Random random (7);
    for (int round = 0; round < 200; ++round)
    {
        juce::MemoryBlock damaged (good);
        // Even rounds also cut the file, down to nothing at the shortest; odd rounds keep its full
        // length, so that damaged header fields meet complete data.
        if (round % 2 == 0)
            damaged.setSize ((size_t) random.nextInt ((int) good.getSize()));
        // Fetched after setSize, which may move the data.
        auto* bytes = static_cast<juce::uint8*> (damaged.getData());
        // The size check keeps nextInt from being called with 0, which it does not accept.
        for (int n = 0; n < 8 && damaged.getSize() > 0; ++n)
            bytes[random.nextInt ((int) damaged.getSize())] = (juce::uint8) random.nextInt (256);

        const auto decoded = WaveLoader::decodeWave (static_cast<const char*> (damaged.getData()), (int) damaged.getSize(), "");
        // Either outcome is accepted, no channels or some audio, but the limit of 256 frames must
        // hold whatever length a damaged header claims.
        if (decoded.getNumChannels() > 0)
            ASSERT_LE (decoded.getNumSamples(), 256 * 2048);
    }
}
