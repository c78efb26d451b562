#pragma once

#include "synth/EmbeddedResources.h"
#include "synth/WavePresets.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

// Sizes of the wave buffers: frames as stored in the files, and as kept after reduction.
struct WaveGeometry
{
    int tableLength = 1024;     // samples per frame after reduction
    int fileFrameLength = 2048; // samples per frame as decoded from a file
    int numFileFrames = 256;    // frames kept per wave
};

// The steps that turn embedded wave files into the catalogue and its sample buffers.
struct WaveLoader
{
    static constexpr int waveKeyLength = 29;
    static constexpr const char* resourcePrefix = "Wavetable_";

    // The fixed key of the scrambled-data step, assembled at run time.
    static std::string makeWaveKey();

    // A block whose first three 32-bit words are all zero carries scrambled data: drop
    // those 12 bytes and subtract the key from every remaining byte. Others pass unchanged.
    static void descrambleWaveData (juce::MemoryBlock& block, const std::string& key);

    // Fills the catalogue from the resources named "Wavetable_<category>_<name>.wav" and adds
    // "Classic" to "Analog". Returns the number of buffer slots (file waves + 1).
    static int buildCatalogue (const std::vector<EmbeddedResource>& resources, WavePresets& presets);

    // Frames before the first one whose samples are all exactly 0 (NaN counts as not 0): the
    // frames a wave actually plays. The frame count when no frame is silent.
    static int countPlayingFrames (const float* samples, int frames, int length);

    // The file's first channel as floats, at most numFileFrames x fileFrameLength samples
    // (a longer file is cut; what a shorter one lacks counts as zero). Empty (no channels)
    // when the bytes are no readable WAV file.
    static juce::AudioBuffer<float> decodeWave (const char* data, int size, const std::string& key,
                                                const WaveGeometry& geometry = {});

    // The reduction: sample k of frame f is sample 2k of frame f of the decoded wave. Writes
    // only the frames the decoded wave reaches into a zeroed destination of
    // numFileFrames x tableLength samples.
    static void reduceWave (const juce::AudioBuffer<float>& decoded, float* destination,
                            const WaveGeometry& geometry = {});
};
