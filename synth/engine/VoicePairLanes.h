#pragma once

#include "synth/engine/PairedLanes.h"
#include "synth/engine/PathPairLanes.h"

// Two voices' paths in one loop: eight lanes, the first voice's four (as in PathPairLanes.h) then
// the second's. Only for two voices in the usual steady state with the same filter modes, the
// common case of a held chord; the loop runs where wide vectors make it pay (PathPairWide.h).

// Two voices' usual steady paths as plain values: all that their loop needs, so that a loop
// compiled apart for wider vectors calls nothing on the drives and filters themselves.
struct VoicePairRun
{
    static constexpr int width = 8;
    float* audio[width];
    const float* noiseAndSub[width]; // each voice's noise left and right, then its sub left and right
    size_t n = 0;
    bool takesNoise[width / 2];
    // Set: the paths are added to this stereo output (from the block's first sample), each voice's
    // path 1 then path 2, first voice first, instead of written back to their channels.
    float* output[2] = {};
    pathlanes::DriveValues<width> drives;
    pathlanes::FilterValues<width> filters;
};

namespace pathlanes
{
// Eight lanes without vectors: the width of a run, for gathering its values and writing them back.
using EightPlainLanes = PairedLanes<ScalarLanes4>;

// The run of two voices in the usual steady state (every drive and filter on with steady gains,
// no noise heard) with the same pair of filter modes and the same length, and their drives and
// filters; false for any other.
inline bool gatherVoicePair (const VoicePathPair& first, const VoicePathPair& second, VoicePairRun& run,
                             Drive<float>* (&drives)[4], KvFilter* (&filters)[4]) noexcept
{
    const VoicePathPair* const voices[] = { &first, &second };
    run.n = first.path1.audio.getNumSamples();
    for (int v = 0; v < 2; ++v)
    {
        const auto& voice = *voices[v];
        VoicePath* const paths[] = { &voice.path1, &voice.path2 };
        bool ramping = false;
        if (voice.path1.audio.getNumSamples() != run.n || ! laneChannels (voice.path1, voice.path2, run.audio + 4 * v)
            || ! laneDrives (paths, drives + 2 * v, ramping) || ramping || ! laneFilters (paths, filters + 2 * v)
            || voice.noise.getNumChannels() < 2 || voice.sub.getNumChannels() < 2
            || voice.noise.getNumSamples() < run.n || voice.sub.getNumSamples() < run.n
            || ! (voice.noiseSilent || (! voice.path1.takesNoise && ! voice.path2.takesNoise)))
            return false;
        for (size_t ch = 0; ch < 2; ++ch)
        {
            run.noiseAndSub[4 * v + (int) ch] = voice.noise.getChannelPointer (ch);
            run.noiseAndSub[4 * v + 2 + (int) ch] = voice.sub.getChannelPointer (ch);
        }
        run.takesNoise[2 * v] = voice.path1.takesNoise;
        run.takesNoise[2 * v + 1] = voice.path2.takesNoise;
    }
    for (int k = 0; k < 4; ++k)
        if (drives[k] == nullptr || filters[k] == nullptr)
            return false;
    run.drives = DriveStep<EightPlainLanes, false>::valuesOf (drives);
    run.filters = FilterStep<EightPlainLanes>::valuesOf (filters);
    // Any mode other than low and band runs as high-pass, as KvFilter::process does.
    for (auto& mode : run.filters.mode)
        mode = mode == lowPass || mode == bandPass ? mode : (int) highPass;
    for (int k = 2; k < 4; ++k)
        if (run.filters.mode[k] != run.filters.mode[k % 2])
            return false;
    return true;
}

// Two voices' paths added to a stereo output, as each voice adding its path 1 then its path 2,
// one voice after the other, does it: per sample, the same sums in the same order.
template <typename Lanes>
struct OntoOutput
{
    float* left;
    float* right;

    TAVIK_FORCE_INLINE void columns (Lanes (&x)[4], size_t at) noexcept
    {
        // Rows: each voice's path 1 left and right, path 2 left and right.
        Lanes::transpose (x[0], x[1], x[2], x[3]);
        Lanes::addHalvesTo (left + at, x[0], x[2]);
        Lanes::addHalvesTo (right + at, x[1], x[3]);
    }
    TAVIK_FORCE_INLINE void column (const Lanes& x, size_t i) noexcept
    {
        float y[Lanes::width];
        x.store (y);
        left[i] = (((left[i] + y[0]) + y[2]) + y[4]) + y[6];
        right[i] = (((right[i] + y[1]) + y[3]) + y[5]) + y[7];
    }
};

// The loop of a gathered run, compiled for its pair of filter modes; the states it leaves go
// back to the run's values.
template <typename Lanes>
void runVoicePair (VoicePairRun& run) noexcept
{
    static_assert (Lanes::width == VoicePairRun::width, "two voices' paths");
    withFilterModes (run.filters.mode[0], run.filters.mode[1], [&run] (auto mode1, auto mode2)
    {
        using Step = PathStep<Lanes, false, PathShape<true, decltype (mode1)::value, decltype (mode2)::value>>;
        const bool on[] = { true, true, true, true };
        Step path { decltype (Step::drive)::fromValues (run.drives, on), decltype (Step::filter)::fromValues (run.filters), {}, {} };
        routeNoise<Lanes> (path, run.takesNoise);
        const auto after = run.output[0] != nullptr && run.output[1] != nullptr
                               ? runPathSteps<Lanes> (run.audio, run.noiseAndSub, run.n, path, OntoOutput<Lanes> { run.output[0], run.output[1] })
                               : runPathSteps<Lanes> (run.audio, run.noiseAndSub, run.n, path, IntoChannels<Lanes> (run.audio));
        after.drive.state.store (run.drives.state);
        after.filter.s1.store (run.filters.s1);
        after.filter.s2.store (run.filters.s2);
    });
}

// Two voices' paths, each voice as processPathPairInLanes does it, through runVoicePair (a run):
// false, with nothing done, unless gatherVoicePair takes them. Given a stereo output, the paths
// are added to it (see VoicePairRun::output).
template <typename RunVoicePair>
bool processVoicePairWith (const VoicePathPair& first, const VoicePathPair& second, RunVoicePair&& runVoicePair,
                           float* outputLeft = nullptr, float* outputRight = nullptr) noexcept
{
    VoicePairRun run;
    run.output[0] = outputLeft;
    run.output[1] = outputRight;
    Drive<float>* drives[4] = {};
    KvFilter* filters[4] = {};
    if (! gatherVoicePair (first, second, run, drives, filters))
        return false;
    runVoicePair (run);
    DriveStep<EightPlainLanes, false>::writeBack (drives, run.drives.state);
    FilterStep<EightPlainLanes>::writeBack (filters, run.filters.s1, run.filters.s2);
    for (const auto* voice : { &first, &second })
        for (auto* p : { &voice->path1, &voice->path2 })
            p->driveFade.setTargetValue (1.0f); // every drive is on
    return true;
}
} // namespace pathlanes

// Two voices' paths at once, each voice as processPathPairInLanes does it, in eight lanes (two
// voices' four), while both are in the usual steady state with the same filter modes. False,
// with nothing done, for any other. Given a stereo output, the paths are added to it instead.
template <typename Lanes>
bool processVoicePairInLanes (const VoicePathPair& first, const VoicePathPair& second, float* outputLeft = nullptr,
                              float* outputRight = nullptr) noexcept
{
    return pathlanes::processVoicePairWith (
        first, second, [] (VoicePairRun& run) { pathlanes::runVoicePair<Lanes> (run); }, outputLeft, outputRight);
}
