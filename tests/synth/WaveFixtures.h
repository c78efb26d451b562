#pragma once

// Small WAV files and resource lists for the wave-loading tests.

#include "synth/EmbeddedResources.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace wavefixtures
{
// A WAV file of numSamples samples per channel; sample(channel, index) gives the values.
inline juce::MemoryBlock makeWav (int numChannels, int bits, int numSamples,
                                  const std::function<float (int, int)>& sample)
{
    juce::MemoryBlock block;
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            new juce::MemoryOutputStream (block, false), 44100.0, (unsigned int) numChannels, bits, {}, 0));
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, sample (ch, i));
        writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
    }
    return block;
}

// The scrambled form of a file: 12 zero bytes, then every byte raised by the key.
inline juce::MemoryBlock scramble (const juce::MemoryBlock& plain, const std::string& key)
{
    juce::MemoryBlock out (12, true);
    out.append (plain.getData(), plain.getSize());
    auto* bytes = static_cast<juce::uint8*> (out.getData()) + 12;
    for (size_t i = 0; i < plain.getSize(); ++i)
        bytes[i] = (juce::uint8) (bytes[i] + (juce::uint8) key[i % key.size()]);
    return out;
}

inline EmbeddedResource resource (const juce::String& fileName, const juce::MemoryBlock& bytes)
{
    return { fileName, static_cast<const char*> (bytes.getData()), (int) bytes.getSize() };
}
} // namespace wavefixtures
