#pragma once

#include "synth/WaveLoading.h"

#include <memory>

// The loaded wave tables: the catalogue and one reduced sample buffer per file wave, at
// index = wave id (entry 0, "Classic" and unreadable files have empty buffers). Immutable
// once built, so one library serves every plug-in instance of the process.
//
// The processor's loading is a thin layer over the shared library:
//     int TavikSynthAudioProcessor::readAndStoreWaves()
//     {
//         waveLibrary = WaveLibrary::getShared();     // std::shared_ptr<const WaveLibrary>
//         wavePresets = waveLibrary->getPresets();    // small: names and ids, shares the bytes
//         return waveLibrary->getNumWaveSlots();
//     }
// The buffers come already reduced, so the construction's reduction step has nothing left
// to do; frames are read through findWaveBuffer (id), which answers null for a slot without
// samples (fall back to the "Classic" tables then).
//
// Each buffer holds numFileFrames x tableLength samples, but most waves fill only a few
// frames: the buffers live in one zero-initialised block whose silent frames are never
// written, so the system can leave them unbacked. Read the buffers by reference: copying
// one makes a full private copy.
class WaveLibrary
{
public:
    // Loads a library from any resource list (tests feed lists of their own).
    static std::shared_ptr<const WaveLibrary> load (const std::vector<EmbeddedResource>& resources,
                                                    const std::string& key = WaveLoader::makeWaveKey(),
                                                    const WaveGeometry& geometry = {});

    // The library of the embedded wave tables, built once per process on first use; safe
    // to call from any thread (a second caller waits for the first to finish loading).
    static std::shared_ptr<const WaveLibrary> getShared();

    const WavePresets& getPresets() const { return presets; }

    // File waves + 1: the size of the buffer table.
    int getNumWaveSlots() const { return numWaveSlots; }

    const std::vector<juce::AudioBuffer<float>>& getWaveBuffers() const { return waveBuffers; }

    // The reduced buffer of a file wave, or null when the id has no samples (out of range,
    // "Classic", or a file that could not be read); callers then fall back to "Classic".
    const juce::AudioBuffer<float>* findWaveBuffer (int id) const;

    const WaveGeometry& getGeometry() const { return geometry; }

private:
    WaveLibrary() = default;

    struct FreeSamples { void operator() (float* p) const; };

    WavePresets presets;
    std::unique_ptr<float, FreeSamples> samples;        // one slot per wave id
    std::vector<juce::AudioBuffer<float>> waveBuffers;  // refer into samples
    int numWaveSlots = 0;
    WaveGeometry geometry;
};
