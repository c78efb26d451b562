#pragma once

#include "synth/engine/Drive.h"
#include "synth/engine/KvFilter.h"

#include <juce_dsp/juce_dsp.h>

// One signal path of a voice at the block end: its audio (two channels, processed in place),
// drive, drive fade and filter, whether the noise is routed into it, and whether its oscillator
// is fading out.
struct VoicePath
{
    juce::dsp::AudioBlock<float> audio;
    Drive<float>& drive;
    juce::SmoothedValue<float>& driveFade;
    KvFilter& filter;
    bool takesNoise = false;
    bool oscillatorFadingOut = false;
};

// Both paths of a voice with the noise and sub blocks they take; noiseSilent tells that the
// noise block holds only +0 (a faded-out noise).
struct VoicePathPair
{
    VoicePath& path1;
    VoicePath& path2;
    juce::dsp::AudioBlock<float> noise, sub;
    bool noiseSilent = false;
};

// The block-end helpers of a voice path: one-block crossfades, the drive's on/off fade and the
// filter's on/off and type crossfades. Scratch blocks are passed in, so nothing allocates.
struct VoiceSignalPaths
{
    using Block = juce::dsp::AudioBlock<float>;

    // out[i] = from[i] x (1 - i/N) + to[i] x i/N per channel; out may be either input.
    static void crossfadeBuffers (const Block& from, const Block& to, const Block& out) noexcept;

    // Drive with its 44-sample on/off fade; the fade gain reaches the wet path before the shaper.
    // wetScratch needs the block's channels and length.
    static void processDrive (Drive<float>& drive, juce::SmoothedValue<float>& fade,
                              const Block& block, const Block& wetScratch) noexcept;

    // Filter on/off and type changes crossfade over the block; steady states filter in place.
    // scratch needs the block's channels and length.
    static void processFilter (KvFilter& filter, const Block& block, bool oscillatorFadingOut,
                               const Block& scratch) noexcept;

    // A path in place: drive, the noise if routed, the sub, filter.
    static void processPath (VoicePath& path, const Block& noise, const Block& sub, const Block& scratch) noexcept;

    // Both paths of a voice, each as processPath. While neither path crossfades its drive or
    // filter, the two run side by side in one four-lane loop with the same results. noiseSilent
    // tells that the noise block holds only +0 (a faded-out noise), which saves its lanes.
    static void processPathPair (VoicePath& path1, VoicePath& path2, const Block& noise, const Block& sub,
                                 const Block& scratch, bool noiseSilent = false) noexcept;

    // Two voices' path pairs at once, with the results processPathPair gives each, while both
    // voices are steady and alike (see processVoicePairInLanes); false, with nothing done,
    // otherwise. Two voices go in one loop, twice the lanes, for about the time of one. Given a
    // stereo output (from the block's first sample), the paths are added to it, each voice's
    // path 1 then path 2, first voice first, and their own blocks are left as they were.
    static bool processVoicePair (const VoicePathPair& first, const VoicePathPair& second, float* outputLeft = nullptr,
                                  float* outputRight = nullptr) noexcept;
};
