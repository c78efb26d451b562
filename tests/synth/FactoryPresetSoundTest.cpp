// Every factory preset loads and plays a usable, distinct sound.
#include "shell/presets/Presets.h"
#include "synth/SynthTestSupport.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

using namespace synthtest;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int phraseSamples = 44100; // one second

// Sanitizer builds run many times slower; they play a sample of the presets, the release
// run plays them all.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
constexpr int playEvery = 6;
#else
constexpr int playEvery = 1;
#endif

// A chord, then a higher note over its release.
juce::MidiBuffer phraseMidi()
{
    juce::MidiBuffer midi;
    for (int note : { 60, 64, 67 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 17640);
    }
    midi.addEvent (juce::MidiMessage::noteOn (1, 72, 0.9f), 19845);
    midi.addEvent (juce::MidiMessage::noteOff (1, 72), 35280);
    return midi;
}

juce::AudioBuffer<float> playPhrase (TavikSynthAudioProcessor& synth)
{
    const auto midi = phraseMidi();
    juce::AudioBuffer<float> out (2, phraseSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    for (int start = 0; start < phraseSamples; start += blockSize)
    {
        const int n = std::min (blockSize, phraseSamples - start);
        block.setSize (2, n, false, false, true);
        block.clear();
        juce::MidiBuffer chunk;
        chunk.addEvents (midi, start, n, -start);
        synth.processBlock (block, chunk);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, start, block, c, 0, n);
    }
    return out;
}

// A coarse picture of a sound that random detune and noise hardly move: for every frame of
// 2048 samples, the level in dB of eight octave-wide bands of both channels.
std::vector<float> fingerprint (const juce::AudioBuffer<float>& audio)
{
    constexpr int order = 11, size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::hann);
    std::vector<float> print, frame ((size_t) size * 2);
    const float edges[] = { 0.0f, 150.0f, 300.0f, 600.0f, 1200.0f, 2400.0f, 4800.0f, 9600.0f, 22050.0f };

    for (int start = 0; start + size <= audio.getNumSamples(); start += size)
    {
        std::array<float, 8> energy {};
        for (int c = 0; c < 2; ++c)
        {
            std::fill (frame.begin(), frame.end(), 0.0f);
            std::copy_n (audio.getReadPointer (c, start), size, frame.begin());
            window.multiplyWithWindowingTable (frame.data(), (size_t) size);
            fft.performFrequencyOnlyForwardTransform (frame.data());
            for (int bin = 1; bin < size / 2; ++bin)
            {
                const auto hz = (float) (bin * sampleRate / size);
                for (size_t b = 0; b < energy.size(); ++b)
                    if (hz >= edges[b] && hz < edges[b + 1])
                        energy[b] += frame[(size_t) bin] * frame[(size_t) bin];
            }
        }
        for (auto e : energy)
            print.push_back (10.0f * std::log10 (e + 1.0f));
    }
    return print;
}

// Mean band-level difference in dB. Two renders of one preset stay below about 0.8 dB
// (random detune and noise); two presets of a category must differ by more.
constexpr float distinctDb = 1.0f;

float distance (const std::vector<float>& a, const std::vector<float>& b)
{
    float sum = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs (a[i] - b[i]);
    return sum / (float) a.size();
}

class FactoryPresetSound : public testing::TestWithParam<const char*> {};
} // namespace

TEST_P (FactoryPresetSound, EachPresetPlaysAUsableDistinctSound)
{
    const Presets catalogue (true);
    const juce::String category = GetParam();
    struct Heard { juce::String name; std::vector<float> print; };
    std::vector<Heard> heard;

    int index = 0;
    for (auto& preset : catalogue.presets)
    {
        if (preset.category == nullptr || preset.category->name != category || preset.dataSize == 0)
            continue;
        if (index++ % playEvery != 0)
            continue;
        SCOPED_TRACE (preset.name);
        TavikSynthAudioProcessor synth;
        synth.prepareToPlay (sampleRate, blockSize);
        ASSERT_TRUE (synth.setState (preset.data, (int) preset.dataSize, false));

        const auto audio = playPhrase (synth);
        ASSERT_TRUE (allFinite (audio));
        const auto level = peak (audio);
        EXPECT_LT (level, 1.0f) << "peak " << juce::Decibels::gainToDecibels (level) << " dBFS";
        EXPECT_GT (level, 0.01f) << "peak " << juce::Decibels::gainToDecibels (level) << " dBFS";
        heard.push_back ({ preset.name, fingerprint (audio) });
    }
    ASSERT_FALSE (heard.empty());

    for (size_t i = 0; i < heard.size(); ++i)
        for (size_t j = i + 1; j < heard.size(); ++j)
            EXPECT_GT (distance (heard[i].print, heard[j].print), distinctDb) << heard[i].name << " and " << heard[j].name;
}

INSTANTIATE_TEST_SUITE_P (Categories, FactoryPresetSound,
                          testing::Values ("Acoustic", "Bass", "Chords", "Lead", "Pads", "Percussive", "Plucked", "Voice"));
