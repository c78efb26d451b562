#pragma once

#include <algorithm>
#include <cmath>

// The tool bar's master volume (0..1) and the synthesizer's linear output gain, over the
// synthesizer's decibel range.
namespace masterlevel
{
// v = 0 is silence, not the range's lowest level. A value outside 0..1 (or not a number)
// cannot come from the knob; it is held to the knob's range so the output stays finite.
inline float volumeToGain (float volume, float minDb, float maxDb)
{
    const float v = std::isfinite (volume) ? std::clamp (volume, 0.0f, 1.0f) : 0.0f;
    const float dB = minDb + (maxDb - minDb) * v;
    return dB > minDb ? std::pow (10.0f, dB / 20.0f) : 0.0f;
}

inline float gainToVolume (float gain, float minDb, float maxDb)
{
    if (! (gain > 0.0f) || ! std::isfinite (gain) || ! (maxDb > minDb))
        return 0.0f;
    return (std::max (20.0f * std::log10 (gain), minDb) - minDb) / (maxDb - minDb);
}
} // namespace masterlevel
