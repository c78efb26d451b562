#pragma once

#include "synth/engine/FastTanh.h"
#include "synth/engine/ForceInline.h"
#include "synth/engine/Lanes4.h"
#include "synth/engine/VoiceSignalPaths.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>

// Both signal paths of a voice side by side, as four lanes: path 1 left and right, path 2 left
// and right. The drive's low-pass and the state-variable filter are recursions that wait on the
// previous sample; the four lanes are independent, so one vector step advances all of them
// instead of one channel after another. The steps are written for any even number of lanes:
// two voices' paths go as eight (VoicePairLanes.h), the first voice's four, then the second's.
// Every lane does the scalar code's operations in the scalar code's order, so the results are
// the same to the bit.
namespace pathlanes
{
// Paths in a lane vector: two channels each.
template <typename Lanes>
constexpr int pathsIn = Lanes::width / 2;

// Sample i of each channel as a lane vector, and back.
template <typename Lanes>
TAVIK_FORCE_INLINE Lanes loadColumn (const float* const* channels, size_t i) noexcept
{
    float x[Lanes::width];
    for (int c = 0; c < Lanes::width; ++c)
        x[c] = channels[c][i];
    return Lanes::load (x);
}

template <typename Lanes>
TAVIK_FORCE_INLINE void storeColumn (const Lanes& x, float* const* channels, size_t i) noexcept
{
    float y[Lanes::width];
    x.store (y);
    for (int c = 0; c < Lanes::width; ++c)
        channels[c][i] = y[c];
}

// Columns of the channels at sample i: x[k] is sample i + k of each channel.
template <typename Lanes>
TAVIK_FORCE_INLINE void loadColumns (const float* const* channels, size_t i, Lanes (&x)[4]) noexcept
{
    for (int k = 0; k < 4; ++k)
        x[k] = Lanes::loadRow (channels, k, i);
    Lanes::transpose (x[0], x[1], x[2], x[3]);
}

// The columns back into the channels at sample i; x is left transposed.
template <typename Lanes>
TAVIK_FORCE_INLINE void storeColumns (Lanes (&x)[4], float* const* channels, size_t i) noexcept
{
    Lanes::transpose (x[0], x[1], x[2], x[3]);
    for (int k = 0; k < 4; ++k)
        x[k].storeRow (channels, k, i);
}

// Runs step on every sample of the channels in place: step gets one sample of each channel as a
// lane vector and returns the results. The step and its state are a local copy, so the recursion
// stays in registers (stores to the audio cannot touch it); the copy is returned.
template <typename Lanes, typename Step>
Step forEachSample (float* const* audio, size_t n, Step step) noexcept
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Lanes x[4];
        loadColumns (audio, i, x);
        for (int k = 0; k < 4; ++k)
            x[k] = step (x[k]);
        storeColumns (x, audio, i);
    }
    for (; i < n; ++i)
        storeColumn (step (loadColumn<Lanes> (audio, i)), audio, i);
    return step;
}

// Lanes from a value per path (both of its channels).
template <typename Lanes, typename Value>
Lanes perPath (const Value* values) noexcept
{
    float x[Lanes::width];
    for (int l = 0; l < Lanes::width; ++l)
        x[l] = (float) values[l / 2];
    return Lanes::load (x);
}

template <typename Lanes>
typename Lanes::Mask pathMask (const bool* paths) noexcept
{
    bool on[Lanes::width];
    for (int l = 0; l < Lanes::width; ++l)
        on[l] = paths[l / 2];
    return Lanes::maskOf (on);
}

// The drives' coefficients, gains and low-pass states, lane by lane.
template <int width>
struct DriveValues
{
    float b0[width] {}, b1[width] {}, a1[width] {}, pre[width] {}, post[width] {}, state[width] {};
};

// The filters' coefficients and states lane by lane, and each path's mode (-1 for a dry one).
template <int width>
struct FilterValues
{
    float g[width] {}, r2[width] {}, h[width] {}, s1[width] {}, s2[width] {};
    int mode[width / 2];
};

// The drives of the paths whose drive is on (null for a dry one): low-pass, gain, shaper, gain.
// Compiled for both drives on, no lane is dry and nothing is chosen lane by lane.
template <typename Lanes, bool rampingGains, bool bothOn = false>
struct DriveStep
{
    static constexpr int paths = pathsIn<Lanes>;
    Drive<float>* on[paths];
    Lanes b0, b1, a1, pre, post, state;
    typename Lanes::Mask wet, dry;

    using Values = DriveValues<Lanes::width>;

    // Lanes of a dry path get zero coefficients and gains; their results are not selected and
    // their state is not written back.
    static Values valuesOf (Drive<float>* const* drives) noexcept
    {
        Values v;
        for (int k = 0; k < paths; ++k)
            if (auto* d = drives[k])
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto l = 2 * k + ch;
                    const auto& lp = d->lowPass();
                    v.b0[l] = lp.b0;
                    v.b1[l] = lp.b1;
                    v.a1[l] = lp.a1;
                    v.pre[l] = d->preGain().getCurrentGain();
                    v.post[l] = d->postGain().getCurrentGain();
                    v.state[l] = lp.state[(size_t) ch];
                }
        return v;
    }

    // From values alone (on: the paths whose drive is on), for a loop that never touches the
    // drives; writeBack (drives, states) gives them the states it leaves.
    static DriveStep fromValues (const Values& v, const bool* on) noexcept
    {
        bool off[paths];
        for (int k = 0; k < paths; ++k)
            off[k] = ! on[k];
        return { {},
                 Lanes::load (v.b0), Lanes::load (v.b1), Lanes::load (v.a1),
                 Lanes::load (v.pre), Lanes::load (v.post), Lanes::load (v.state),
                 pathMask<Lanes> (on), pathMask<Lanes> (off) };
    }

    static DriveStep make (Drive<float>* const* drives) noexcept
    {
        bool on[paths];
        for (int k = 0; k < paths; ++k)
            on[k] = drives[k] != nullptr;
        auto step = fromValues (valuesOf (drives), on);
        std::copy (drives, drives + paths, step.on);
        return step;
    }

    Lanes operator() (Lanes x) noexcept
    {
        if constexpr (rampingGains)
        {
            // One value per sample index, shared by a path's two channels.
            float g[2][paths] {};
            for (int k = 0; k < paths; ++k)
                if (auto* d = on[k])
                {
                    g[0][k] = d->preGain().getNextGain();
                    g[1][k] = d->postGain().getNextGain();
                }
            pre = perPath<Lanes> (g[0]);
            post = perPath<Lanes> (g[1]);
        }
        const auto shaped = afterShaper (FastTanh::lanes (beforeShaper (x)));
        if constexpr (bothOn)
            return shaped;
        else
            return Lanes::combine (Lanes::onlyWhere (wet, shaped), Lanes::onlyWhere (dry, x));
    }

    // The framework's first-order IIR, then gain, shaper, gain: the parts before and after the
    // shaper, so that several samples' shapers can run at once.
    Lanes beforeShaper (Lanes x) noexcept
    {
        const auto lowPassed = x * b0 + state;
        state = x * b1 - lowPassed * a1;
        return lowPassed * pre;
    }
    Lanes afterShaper (Lanes shaped) const noexcept { return shaped * post; }

    // The states snap to zero at the block end, as the per-channel filter does.
    void writeBack() const noexcept
    {
        float s[Lanes::width];
        state.store (s);
        writeBack (on, s);
    }
    static void writeBack (Drive<float>* const* drives, const float* states) noexcept
    {
        for (int k = 0; k < paths; ++k)
            if (auto* d = drives[k])
                for (int ch = 0; ch < 2; ++ch)
                {
                    auto s = states[2 * k + ch];
                    juce::dsp::util::snapToZero (s);
                    d->lowPass().state[(size_t) ch] = s;
                }
    }
};

// A filter mode chosen lane by lane at run time, rather than compiled in.
constexpr int anyMode = -1;

// The filters of the paths whose filter is on (null for a dry one). Compiled for both filters on
// in known modes (mode1, mode2), each lane simply takes its path's output.
template <typename Lanes, int mode1 = anyMode, int mode2 = anyMode>
struct FilterStep
{
    static constexpr int paths = pathsIn<Lanes>;
    KvFilter* on[paths];
    Lanes g, r2, h, s1, s2;
    typename Lanes::Mask isLow, isBand, isHigh, isDry;

    using Values = FilterValues<Lanes::width>;

    static Values valuesOf (KvFilter* const* filters) noexcept
    {
        Values v;
        for (int k = 0; k < paths; ++k)
        {
            v.mode[k] = -1;
            if (auto* f = filters[k])
            {
                v.mode[k] = f->getMode();
                const auto& p = f->parameters();
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto l = 2 * k + ch;
                    v.g[l] = p.g;
                    v.r2[l] = p.R2;
                    v.h[l] = p.h;
                    v.s1[l] = f->filter.channels[(size_t) ch].s1;
                    v.s2[l] = f->filter.channels[(size_t) ch].s2;
                }
            }
        }
        return v;
    }

    // From values alone, for a loop that never touches the filters; writeBack (filters, s1, s2)
    // gives them the states it leaves.
    static FilterStep fromValues (const Values& v) noexcept
    {
        bool low[paths], band[paths], high[paths], dry[paths];
        for (int k = 0; k < paths; ++k)
        {
            const int mode = v.mode[k];
            low[k] = mode == lowPass;
            band[k] = mode == bandPass;
            high[k] = mode >= 0 && ! low[k] && ! band[k]; // as KvFilter::process runs other modes
            dry[k] = mode < 0;
        }
        return { {},
                 Lanes::load (v.g), Lanes::load (v.r2), Lanes::load (v.h), Lanes::load (v.s1), Lanes::load (v.s2),
                 pathMask<Lanes> (low), pathMask<Lanes> (band), pathMask<Lanes> (high), pathMask<Lanes> (dry) };
    }

    static FilterStep make (KvFilter* const* filters) noexcept
    {
        auto step = fromValues (valuesOf (filters));
        std::copy (filters, filters + paths, step.on);
        return step;
    }

    Lanes operator() (Lanes x) noexcept
    {
        // The framework's state-variable filter (topology-preserving form).
        const auto high = (x - s1 * r2 - s1 * g - s2) * h;
        const auto band = high * g + s1;
        s1 = high * g + band;
        const auto low = band * g + s2;
        s2 = band * g + low;
        if constexpr (mode1 != anyMode && mode2 != anyMode)
        {
            const auto output = [&] (int mode) { return mode == lowPass ? low : (mode == bandPass ? band : high); };
            if constexpr (mode1 == mode2)
                return output (mode1);
            else
                return Lanes::lowPairThenHighPair (output (mode1), output (mode2));
        }
        // Exactly one mask is on in each lane.
        return Lanes::combine (Lanes::combine (Lanes::onlyWhere (isLow, low), Lanes::onlyWhere (isBand, band)),
                               Lanes::combine (Lanes::onlyWhere (isHigh, high), Lanes::onlyWhere (isDry, x)));
    }

    void writeBack() const noexcept
    {
        float a[Lanes::width], b[Lanes::width];
        s1.store (a);
        s2.store (b);
        writeBack (on, a, b);
    }
    static void writeBack (KvFilter* const* filters, const float* states1, const float* states2) noexcept
    {
        for (int k = 0; k < paths; ++k)
            if (auto* f = filters[k])
                for (int ch = 0; ch < 2; ++ch)
                {
                    auto& s = f->filter.channels[(size_t) ch];
                    s = { states1[2 * k + ch], states2[2 * k + ch] };
                    juce::dsp::util::snapToZero (s.s1);
                    juce::dsp::util::snapToZero (s.s2);
                }
    }
};

// f (mode1, mode2) with each filter mode as a compile-time constant (std::integral_constant):
// low, band, or high for any other mode, as KvFilter::process runs them.
template <typename F>
void withFilterModes (int mode1, int mode2, F&& f) noexcept
{
    const auto withSecond = [&] (auto first)
    {
        switch (mode2)
        {
            case lowPass: return f (first, std::integral_constant<int, lowPass>());
            case bandPass: return f (first, std::integral_constant<int, bandPass>());
            default: return f (first, std::integral_constant<int, highPass>());
        }
    };
    switch (mode1)
    {
        case lowPass: withSecond (std::integral_constant<int, lowPass>()); break;
        case bandPass: withSecond (std::integral_constant<int, bandPass>()); break;
        default: withSecond (std::integral_constant<int, highPass>()); break;
    }
}

// How a pair of paths is compiled: for any settings, or for the usual steady voice (both drives
// on, silent noise or none routed, both filters on in the modes given), where no lane is chosen
// at run time.
template <bool usual = false, int usualMode1 = anyMode, int usualMode2 = anyMode>
struct PathShape
{
    static constexpr bool bothDrivesOn = usual, silentNoise = usual;
    static constexpr int mode1 = usualMode1, mode2 = usualMode2;
};

// The whole path: drive, the noise where routed, the sub, filter.
template <typename Lanes, bool rampingGains, typename Shape = PathShape<>>
struct PathStep
{
    DriveStep<Lanes, rampingGains, Shape::bothDrivesOn> drive;
    FilterStep<Lanes, Shape::mode1, Shape::mode2> filter;
    typename Lanes::Mask takesNoise;
    Lanes noNoise; // -0 where the noise is not routed: adding it changes nothing, not even a zero's sign

    // Both drives on with steady gains: every lane is low-pass, gain, shaper, gain.
    static constexpr bool steadyDrives = Shape::bothDrivesOn && ! rampingGains;

    // After the drive: the noise where routed, the sub and the filter. noiseAndSub holds noise
    // left and right, sub left and right.
    Lanes afterDrive (Lanes x, Lanes noiseAndSub) noexcept
    {
        // Silent noise is +0 where routed, so what is added is noNoise itself.
        if constexpr (Shape::silentNoise)
            x = x + noNoise;
        else
            x = x + Lanes::combine (Lanes::onlyWhere (takesNoise, Lanes::lowPairTwice (noiseAndSub)), noNoise);
        return filter (x + Lanes::highPairTwice (noiseAndSub));
    }
};

// A voice's four channel pointers, or false when a path is not a 2-channel block of the common
// length.
inline bool laneChannels (const VoicePath& p1, const VoicePath& p2, float** audio) noexcept
{
    if (p1.audio.getNumChannels() != 2 || p2.audio.getNumChannels() != 2
        || p1.audio.getNumSamples() != p2.audio.getNumSamples())
        return false;
    for (size_t ch = 0; ch < 2; ++ch)
    {
        audio[ch] = p1.audio.getChannelPointer (ch);
        audio[ch + 2] = p2.audio.getChannelPointer (ch);
    }
    return true;
}

// A voice's drives that are on, when neither drive is fading and at least one is on.
inline bool laneDrives (VoicePath* const (&paths)[2], Drive<float>** on, bool& ramping) noexcept
{
    ramping = false;
    for (int k = 0; k < 2; ++k)
    {
        auto& d = paths[k]->drive;
        on[k] = nullptr;
        if (d.enabled && d.fadeState == 1 && d.getPreparedChannels() >= 2 && d.lowPass().state.size() >= 2)
        {
            on[k] = &d;
            ramping = ramping || d.preGain().isSmoothing() || d.postGain().isSmoothing();
        }
        else if (d.enabled || d.fadeState == 1)
            return false; // fading in or out, or unprepared
    }
    return on[0] != nullptr || on[1] != nullptr;
}

// A voice's filters that are on, when neither filter is crossfading and at least one is on.
inline bool laneFilters (VoicePath* const (&paths)[2], KvFilter** on) noexcept
{
    for (int k = 0; k < 2; ++k)
    {
        auto& f = paths[k]->filter;
        on[k] = nullptr;
        if (f._active && f.wasActive && f._filterType == f.previousType && f.filter.channels.size() >= 2)
            on[k] = &f;
        else if (f._active || f.wasActive)
            return false; // switching on, off or type, or unprepared
    }
    return on[0] != nullptr || on[1] != nullptr;
}

template <typename Lanes, bool rampingGains>
void runDrives (float* const* audio, size_t n, Drive<float>* const* on) noexcept
{
    forEachSample<Lanes> (audio, n, DriveStep<Lanes, rampingGains>::make (on)).writeBack();
}

template <typename Lanes>
void runFilters (float* const* audio, size_t n, KvFilter* const* on) noexcept
{
    forEachSample<Lanes> (audio, n, FilterStep<Lanes>::make (on)).writeBack();
}

// Where the path loop's results go: back into the paths' channels, in place.
template <typename Lanes>
struct IntoChannels
{
    float* audio[Lanes::width];

    explicit IntoChannels (float* const* channels) noexcept
    {
        for (int c = 0; c < Lanes::width; ++c)
            audio[c] = channels[c];
    }
    TAVIK_FORCE_INLINE void columns (Lanes (&x)[4], size_t at) noexcept { storeColumns (x, audio, at); }
    TAVIK_FORCE_INLINE void column (const Lanes& x, size_t i) noexcept { storeColumn (x, audio, i); }
};

// Drive, noise, sub and filter in one loop. The drive of the next four samples is written next
// to the filter of the present four: the filter's recursion waits on each sample, and the drive's
// independent work fills those waits. noiseAndSub holds each voice's noise left and right, then
// its sub left and right; the results go to emit (IntoChannels, or another with its columns()
// and column()). The step is a local copy, so its state stays in registers; the copy is returned.
template <typename Lanes, typename Step, typename Emit>
Step runPathSteps (const float* const* channels, const float* const* noiseAndSubChannels, size_t n, Step path, Emit emit) noexcept
{
    // Local copies of the channel pointers: the compiler knows that no store to the audio
    // changes them, and keeps them in registers.
    const float* in[Lanes::width];
    const float* noiseAndSub[Lanes::width];
    for (int c = 0; c < Lanes::width; ++c)
    {
        in[c] = channels[c];
        noiseAndSub[c] = noiseAndSubChannels[c];
    }
    const auto filterColumns = [&noiseAndSub, &emit] (Step& p, Lanes (&driven)[4], size_t at) noexcept
    {
        Lanes e[4];
        loadColumns (noiseAndSub, at, e);
        for (int k = 0; k < 4; ++k)
            driven[k] = p.afterDrive (driven[k], e[k]);
        emit.columns (driven, at);
    };

    Lanes driven[4];
    size_t i = 0;
    if (n >= 4)
    {
        loadColumns (in, 0, driven);
        for (int k = 0; k < 4; ++k)
            driven[k] = path.drive (driven[k]);
        i = 4;
    }
    if constexpr (Step::steadyDrives)
    {
        // The drive's low-pass runs one group of four ahead, so the shaper's four inputs are ready
        // together; the shaper takes all four at once in stages, between the filter steps of the
        // group before. The filter's recursion and the shaper's four chains wait on their own
        // previous steps only, and fill each other's waits.
        Lanes lowPassed[4];
        const auto lowPass = [&] (size_t at) noexcept
        {
            loadColumns (in, at, lowPassed);
            for (int k = 0; k < 4; ++k)
                lowPassed[k] = path.drive.beforeShaper (lowPassed[k]);
        };
        if (i + 4 <= n)
            lowPass (i);
        for (; i + 4 <= n; i += 4)
        {
            Lanes next[4], e[4];
            for (int k = 0; k < 4; ++k)
                next[k] = lowPassed[k];
            if (i + 8 <= n)
                lowPass (i + 4);
            loadColumns (noiseAndSub, i - 4, e);
            FastTanh::Staged<Lanes, 4> shaper (next);
            driven[0] = path.afterDrive (driven[0], e[0]);
            shaper.second();
            driven[1] = path.afterDrive (driven[1], e[1]);
            shaper.third();
            driven[2] = path.afterDrive (driven[2], e[2]);
            shaper.last (next);
            driven[3] = path.afterDrive (driven[3], e[3]);
            emit.columns (driven, i - 4);
            for (int k = 0; k < 4; ++k)
                driven[k] = path.drive.afterShaper (next[k]);
        }
    }
    else
    {
        for (; i + 4 <= n; i += 4)
        {
            // Sample k of the next four through the drive, next to sample k of the present four
            // through the filter: neither recursion waits on the other.
            Lanes next[4], e[4];
            loadColumns (in, i, next);
            loadColumns (noiseAndSub, i - 4, e);
            for (int k = 0; k < 4; ++k)
            {
                next[k] = path.drive (next[k]);
                driven[k] = path.afterDrive (driven[k], e[k]);
            }
            emit.columns (driven, i - 4);
            for (int k = 0; k < 4; ++k)
                driven[k] = next[k];
        }
    }
    if (i > 0)
        filterColumns (path, driven, i - 4);
    for (; i < n; ++i)
        emit.column (path.afterDrive (path.drive (loadColumn<Lanes> (in, i)), loadColumn<Lanes> (noiseAndSub, i)), i);
    return path;
}

// The noise lanes of the paths: where each path takes the noise, and -0 where it does not.
template <typename Lanes, typename Step>
void routeNoise (Step& path, const bool* takesNoise) noexcept
{
    float unrouted[pathsIn<Lanes>];
    for (int k = 0; k < pathsIn<Lanes>; ++k)
        unrouted[k] = takesNoise[k] ? 0.0f : -0.0f;
    path.takesNoise = pathMask<Lanes> (takesNoise);
    path.noNoise = perPath<Lanes> (unrouted);
}

template <typename Lanes, bool rampingGains, typename Shape = PathShape<>>
void runPaths (float* const* audio, const float* const* noiseAndSub, size_t n, Drive<float>* const* drives,
               KvFilter* const* filters, const bool* takesNoise) noexcept
{
    using Step = PathStep<Lanes, rampingGains, Shape>;
    Step path { decltype (Step::drive)::make (drives), decltype (Step::filter)::make (filters), {}, {} };
    routeNoise<Lanes> (path, takesNoise);
    const auto after = runPathSteps<Lanes> (audio, noiseAndSub, n, path, IntoChannels<Lanes> (audio));
    after.drive.writeBack();
    after.filter.writeBack();
}

// The usual steady voice (both drives and filters on, no noise heard: silent, all +0, or routed
// nowhere) compiled for its pair of filter modes; false, with nothing done, for any other.
template <typename Lanes>
bool runUsualPaths (float* const* audio, const float* const* noiseAndSub, size_t n, Drive<float>* const* drives,
                    KvFilter* const* filters, const bool* takesNoise, bool noNoiseHeard) noexcept
{
    if (! noNoiseHeard)
        return false;
    for (int k = 0; k < pathsIn<Lanes>; ++k)
        if (drives[k] == nullptr || filters[k] == nullptr)
            return false;
    withFilterModes (filters[0]->getMode(), filters[1]->getMode(), [&] (auto mode1, auto mode2)
    {
        runPaths<Lanes, false, PathShape<true, decltype (mode1)::value, decltype (mode2)::value>> (audio, noiseAndSub, n, drives,
                                                                                                  filters, takesNoise);
    });
    return true;
}
} // namespace pathlanes

// Which stages ran side by side in a processPathPairInLanes call.
struct PathPairLaneUse
{
    bool drives = false;
    bool filters = false;
};

// Both paths of a voice as VoiceSignalPaths::processPath on each. Drives and filters that are
// steady (no fade or crossfade in either path) run side by side, in one loop when both are.
// noiseSilent: the caller knows the noise block holds only +0.
template <typename Lanes>
PathPairLaneUse processPathPairInLanes (VoicePath& path1, VoicePath& path2, const juce::dsp::AudioBlock<float>& noise,
                                        const juce::dsp::AudioBlock<float>& sub,
                                        const juce::dsp::AudioBlock<float>& scratch, bool noiseSilent = false) noexcept
{
    static_assert (Lanes::width == 4, "one voice's two paths");
    using namespace pathlanes;
    VoicePath* const paths[] = { &path1, &path2 };
    float* audio[4];
    const bool lanes = laneChannels (path1, path2, audio);
    Drive<float>* drives[2] = {};
    KvFilter* filters[2] = {};
    bool ramping = false;
    const PathPairLaneUse use { lanes && laneDrives (paths, drives, ramping), lanes && laneFilters (paths, filters) };
    const auto n = path1.audio.getNumSamples();

    if (use.drives)
        for (auto* p : paths)
            p->driveFade.setTargetValue (p->drive.enabled ? 1.0f : 0.0f);

    if (use.drives && use.filters && noise.getNumChannels() >= 2 && sub.getNumChannels() >= 2
        && noise.getNumSamples() >= n && sub.getNumSamples() >= n)
    {
        const float* const noiseAndSub[] = { noise.getChannelPointer (0), noise.getChannelPointer (1),
                                             sub.getChannelPointer (0), sub.getChannelPointer (1) };
        const bool takesNoise[] = { path1.takesNoise, path2.takesNoise };
        const bool noNoiseHeard = noiseSilent || (! path1.takesNoise && ! path2.takesNoise);
        if (ramping)
            runPaths<Lanes, true> (audio, noiseAndSub, n, drives, filters, takesNoise);
        else if (! runUsualPaths<Lanes> (audio, noiseAndSub, n, drives, filters, takesNoise, noNoiseHeard))
            runPaths<Lanes, false> (audio, noiseAndSub, n, drives, filters, takesNoise);
        return use;
    }

    if (use.drives && ramping)
        runDrives<Lanes, true> (audio, n, drives);
    else if (use.drives)
        runDrives<Lanes, false> (audio, n, drives);
    else
        for (auto* p : paths)
            VoiceSignalPaths::processDrive (p->drive, p->driveFade, p->audio, scratch);

    for (auto* p : paths)
    {
        if (p->takesNoise)
            p->audio.add (noise);
        p->audio.add (sub);
    }

    if (use.filters)
        runFilters<Lanes> (audio, n, filters);
    else
        for (auto* p : paths)
            VoiceSignalPaths::processFilter (p->filter, p->audio, p->oscillatorFadingOut, scratch);
    return use;
}
