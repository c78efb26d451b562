#include <gtest/gtest.h>

#include "SynthTestSupport.h"

#include <limits>

using namespace synthtest;

namespace
{
constexpr int length = 4;
constexpr int sourceFrames = 256;

// A wave whose first `playing` frames hold the constant k + 1 and whose rest is silent.
std::vector<float> steppedWave (int playing)
{
    std::vector<float> s ((size_t) sourceFrames * length, 0.0f);
    for (int k = 0; k < playing; ++k)
        std::fill_n (s.begin() + k * length, length, (float) (k + 1));
    return s;
}

float frameValue (const std::vector<float>& f, int j) { return f[(size_t) j * length + 1]; }
} // namespace

TEST (SynthWaveTables, FrameSelectionSpreadsCopiesOrInterpolates)
{
    struct Case { int playing; bool acoustic; int frame; float expected; };
    const Case cases[] = {
        { 1, false, 0, 1.0f },    { 1, false, 31, 1.0f },      // one frame everywhere
        { 3, false, 16, 2.0f },   { 3, false, 31, 2.9375f },   // x = j * 2/32
        { 32, false, 31, 31.03125f },                          // interpolated, not copied
        { 7, true, 31, 1.0f + 6.0f * 31.0f / 32.0f },          // few acoustic frames interpolate too
        { 33, false, 31, 32.0f },                              // step 1
        { 256, false, 1, 9.0f },  { 256, false, 31, 249.0f },  // step 8
        { 125, false, 31, 94.0f },                             // step 3
        { 128, true, 31, 32.0f }, { 256, true, 5, 6.0f },      // acoustic: the first 32
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.playing) + " frames, frame " + juce::String (c.frame));
        const auto source = steppedWave (c.playing);
        const auto f = TavikSynthAudioProcessor::selectWaveFrames (source.data(), sourceFrames, length, c.acoustic);
        ASSERT_EQ (f.size(), (size_t) 32 * length);
        EXPECT_FLOAT_EQ (frameValue (f, c.frame), c.expected);
    }
}

TEST (SynthWaveTables, ANaNSampleMakesAFramePlaying)
{
    auto source = steppedWave (2);
    source[2 * length + 3] = std::numeric_limits<float>::quiet_NaN(); // frame 2: zeros and one NaN
    const auto f = TavikSynthAudioProcessor::selectWaveFrames (source.data(), sourceFrames, length, false);
    EXPECT_FLOAT_EQ (frameValue (f, 16), 2.0f); // three playing frames: frame 16 is source frame 1
}

TEST (SynthWaveTables, AWaveChangeReachesEveryVoiceAndEveryUnisonCopyInUseOrPending)
{
    auto synth = makeSynth();
    // A new unison count waits in the pending copies until each voice is silent.
    synth->forEachVoiceLocked ([] (WavetableVoice& v) { v.setNumUnisonVoices (8); });
    const auto classic = synth->getVoice (0)->osc2.getTables();

    const auto wave = synth->wavePresets.getWave ("Yaz");
    ASSERT_EQ (wave.name, "Yaz");
    synth->setOsc1WaveFile (wave);
    EXPECT_EQ (synth->osc1Wave.name, "Yaz");

    const auto tables = synth->getVoice (0)->osc1.getTables();
    ASSERT_NE (tables, nullptr);
    EXPECT_EQ (tables->numFrames, 32);
    EXPECT_NE (tables, classic);
    int checked = 0;
    synth->forEachVoice ([&] (WavetableVoice& v) {
        EXPECT_EQ (v.osc1.getTables(), tables);
        EXPECT_EQ (v.osc2.getTables(), classic);
        ASSERT_EQ (v.pendingUnisonOsc1.size(), 8u);
        for (auto* copies : { &v.unisonOsc1, &v.pendingUnisonOsc1 })
            for (auto& copy : *copies)
            {
                EXPECT_EQ (copy.getTables(), tables);
                ++checked;
            }
        for (auto& copy : v.pendingUnisonOsc2)
            EXPECT_EQ (copy.getTables(), classic);
    });
    EXPECT_EQ (checked, 16 * (4 + 8));

    // The pending copies, once taken over by a silent voice, play the new wave.
    render (*synth, 512);
    synth->forEachVoice ([&] (WavetableVoice& v) {
        ASSERT_EQ (v.unisonOsc1.size(), 8u);
        EXPECT_EQ (v.unisonOsc1[7].getTables(), tables);
    });

    synth->setOsc1WaveFile (synth->wavePresets.getWave ("Classic"));
    EXPECT_EQ (synth->getNumWaveformsOsc1(), 4);
    EXPECT_EQ (synth->getVoice (9)->osc1.getTables(), classic);

    // An unknown name arrives as "Classic" from the catalogue.
    synth->setOsc2WaveFile (synth->wavePresets.getWave ("no such wave"));
    EXPECT_EQ (synth->osc2Wave.name, "Classic");
    EXPECT_EQ (synth->getNumWaveformsOsc2(), 4);
}
