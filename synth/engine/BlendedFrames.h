#pragma once

#include "synth/engine/WaveTableSet.h"

#include <vector>

// Two frames of one table mixed once at a fixed weight. Interpolating the mix gives what
// interpolating both frames and mixing the results gives, to within float rounding, at half
// the table reads: unison copies that rest at one table position all read it. The mix is kept
// until the frames, the weight or the set's generation change. Sized once, off the audio thread.
class BlendedFrames
{
public:
    explicit BlendedFrames (int maxLength) : samples ((size_t) maxLength + 1) {}

    // The mix of a and b (length + 1 samples each) at the weight, or nullptr when it does not fit.
    // A weight of 0 reads a itself, which is exact.
    const float* get (const WaveTableSet* set, const float* a, const float* b, float weight, int length) noexcept
    {
        if (weight == 0.0f)
            return a;
        if (length < 1 || (size_t) length + 1 > samples.size())
            return nullptr;
        if (set != keySet || set->generation != keyGeneration || a != keyA || b != keyB || weight != keyWeight
            || length != keyLength)
        {
            for (int i = 0; i <= length; ++i)
                samples[(size_t) i] = a[i] + (b[i] - a[i]) * weight;
            keySet = set;
            keyGeneration = set->generation;
            keyA = a;
            keyB = b;
            keyWeight = weight;
            keyLength = length;
        }
        return samples.data();
    }

private:
    std::vector<float> samples;
    const WaveTableSet* keySet = nullptr;
    std::uint64_t keyGeneration = 0;
    const float* keyA = nullptr;
    const float* keyB = nullptr;
    float keyWeight = 0.0f;
    int keyLength = 0;
};
