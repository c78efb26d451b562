/*
 * Catalogues embedded wave files by the parts of their names and turns a file's bytes into a table
 * of fixed-length frames. The catalogue keeps pointers to the embedded bytes, not copies, so those
 * bytes must outlive it. Decoding restores scrambled data in a private copy first, and its buffer
 * is what the reduction takes as input. A failed decode yields a buffer without channels, on which
 * the reduction leaves its destination untouched, so a bad file ends as silence in a zeroed table.
 * No state is kept between calls.
 */
#include "synth/WaveLoading.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <memory>

std::string WaveLoader::makeWaveKey()
{
    // Kept out of the binary's string table; any fixed text of this length serves.
    std::string key;
    key.reserve (waveKeyLength);
    // The remainder stays below 90, so each character lies between '!' and 'z' and none is a
    // terminating zero.
    for (int i = 0; i < waveKeyLength; ++i)
        key.push_back ((char) ('!' + (i * 37 + 11) % 90));
    return key;
}

namespace
{
juce::uint32 wordAt (const juce::MemoryBlock& block, size_t index)
{
    // A word that does not fit wholly in the block reads as 0. In a 6-byte block, word 1 would
    // need bytes 4 to 7, so it counts as zero whatever bytes 4 and 5 hold.
    const auto offset = index * 4;
    if (offset + 4 > block.getSize())
        return 0;
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
}
} // namespace

void WaveLoader::descrambleWaveData (juce::MemoryBlock& block, const std::string& key)
{
    if (wordAt (block, 0) != 0 || wordAt (block, 1) != 0 || wordAt (block, 2) != 0)
        return;

    // Nothing follows the marker, or the block is too short to hold one, so the result is empty.
    if (block.getSize() <= 12)
    {
        block.reset();
        return;
    }

    block.removeSection (0, 12);
    if (key.empty())
        return;

    // The key restarts at the first byte after the marker and repeats. The subtraction wraps
    // modulo 256: byte 10 less key byte 50 gives 216.
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    for (size_t i = 0; i < block.getSize(); ++i)
        bytes[i] = (juce::uint8) (bytes[i] - (juce::uint8) key[i % key.size()]);
}

int WaveLoader::buildCatalogue (const std::vector<EmbeddedResource>& resources, WavePresets& presets)
{
    std::map<juce::String, std::vector<WavePresets::WaveTuple>> byCategory;

    for (const auto& resource : resources)
    {
        const auto& fileName = resource.fileName;
        if (! fileName.startsWith (resourcePrefix))
            continue;

        // "Wavetable_Digital_Hard_Sync.wav" gives category "Digital" and name "Hard_Sync": only
        // the first two underscores split, and the name ends at the first dot. Without a second
        // underscore the whole remainder becomes the category and the name is empty.
        const auto afterPrefix = fileName.fromFirstOccurrenceOf ("_", false, false);
        const auto category = afterPrefix.upToFirstOccurrenceOf ("_", false, false);
        const auto rest = afterPrefix.fromFirstOccurrenceOf ("_", false, false);
        const auto waveName = rest.upToFirstOccurrenceOf (".", false, false);
        byCategory[category].emplace_back (resource.data, resource.size, waveName);
    }

    presets.wavesByCategory = std::move (byCategory);
    presets.categories.clear();

    // Wave ids run on across categories. With three file waves they are 1 to 3, waveId ends at 4,
    // "Classic" gets 5 and 4 is returned.
    int categoryId = 1;
    int waveId = 1;
    for (const auto& [categoryName, waves] : presets.wavesByCategory)
    {
        WaveCategory category { categoryId, categoryName, {} };
        for (const auto& [data, size, name] : waves)
            category.addPreset ({ data, size, name, waveId++ });

        presets.categories.push_back (std::move (category));
        ++categoryId;
    }

    // "Classic" takes the id two above the last file wave (w + 1), as saved states expect.
    const WaveData classic { nullptr, 0, WavePresets::classicName, waveId + 1 };
    auto analog = std::find_if (presets.categories.begin(), presets.categories.end(),
                                [] (const WaveCategory& c) { return c.name == "Analog"; });
    if (analog != presets.categories.end())
        analog->waves.insert (analog->waves.begin(), classic);
    else
        presets.categories.push_back ({ categoryId, "Analog", { classic } });

    return waveId;
}

juce::AudioBuffer<float> WaveLoader::decodeWave (const char* data, int size, const std::string& key,
                                                 const WaveGeometry& geometry)
{
    if (data == nullptr || size <= 0)
        return {};

    // Only a scrambled file needs a private copy to restore; others are read in place.
    juce::MemoryBlock restored;
    // The size test comes first so that a file under 12 bytes is never read past its end.
    const bool mayBeScrambled = size < 12 || std::all_of (data, data + 12, [] (char c) { return c == 0; });
    if (mayBeScrambled)
    {
        restored.append (data, (size_t) size);
        descrambleWaveData (restored, key);
        data = static_cast<const char*> (restored.getData());
        size = (int) restored.getSize();
    }

    // The stream reads the bytes without copying them, so `restored` must outlive the reader;
    // declaring it earlier ensures that.
    juce::WavAudioFormat wavFormat;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wavFormat.createReaderFor (new juce::MemoryInputStream (data, (size_t) size, false), true));
    if (reader == nullptr)
        return {};

    // The product is formed in 64 bits. The default geometry allows 256 * 2048 = 524288 samples.
    const auto capacity = (juce::int64) geometry.numFileFrames * geometry.fileFrameLength;
    const int length = (int) juce::jlimit ((juce::int64) 0, capacity, reader->lengthInSamples);
    juce::AudioBuffer<float> buffer (1, length);
    buffer.clear();
    // With one destination channel the reader delivers the file's first channel only.
    reader->read (&buffer, 0, length, 0, true, true);
    return buffer;
}

void WaveLoader::reduceWave (const juce::AudioBuffer<float>& decoded, float* destination,
                             const WaveGeometry& geometry)
{
    const int inLength = geometry.fileFrameLength;
    const int outLength = geometry.tableLength;
    // The last sample read in a frame is 2 * (outLength - 1), which must lie inside that frame:
    // 2046 of 2048 by default.
    if (decoded.getNumChannels() == 0 || 2 * (outLength - 1) >= inLength)
        return;

    const float* in = decoded.getReadPointer (0);
    // With 3000 decoded samples, frame 0 is full and frame 1 gets 476 values, from inputs 2048 to
    // 2998.
    const int available = std::min (decoded.getNumSamples(), geometry.numFileFrames * inLength);
    for (int f = 0; f * inLength < available; ++f)
        for (int k = 0; k < outLength && f * inLength + 2 * k < available; ++k)
            destination[f * outLength + k] = in[f * inLength + 2 * k];
}

int WaveLoader::countPlayingFrames (const float* samples, int frames, int length)
{
    // Counting ends at the first silent frame, even if later ones sound. A silent frame 0 gives 0.
    for (int f = 0; f < frames; ++f)
    {
        const float* frame = samples + (size_t) f * (size_t) length;
        bool silent = true;
        for (int k = 0; k < length && silent; ++k)
            silent = frame[k] == 0.0f;
        if (silent)
            return f;
    }
    return frames;
}
