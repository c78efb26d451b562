#pragma once

#include "synth/engine/WaveUtils.h"

#include <vector>

// A 32-frame wave of noise cycles: every frame and mip table differs, so a reader that takes a
// wrong frame, table or sample shows it.
inline SharedWaveTables noiseWave (int seed)
{
    std::vector<float> cycles ((size_t) arbitraryWaveFrames * waveTableLength);
    juce::Random random (seed);
    for (auto& x : cycles)
        x = random.nextFloat() - 0.5f;
    return makeArbitraryWaveTables (cycles.data(), waveTableLength);
}
