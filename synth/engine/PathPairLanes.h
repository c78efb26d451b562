#pragma once

#include "synth/engine/FastTanh.h"
#include "synth/engine/Lanes4.h"
#include "synth/engine/VoiceSignalPaths.h"

#include <juce_dsp/juce_dsp.h>

#include <cstddef>
#include <type_traits>

// Both signal paths of a voice side by side, as four lanes: path 1 left and right, path 2 left
// and right. The drive's low-pass and the state-variable filter are recursions that wait on the
// previous sample; the four lanes are independent, so one vector step advances all of them
// instead of one channel after another. Every lane does the scalar code's operations in the
// scalar code's order, so the results are the same to the bit.
namespace pathlanes
{
// Runs step on every sample of the four channels in place: step gets one sample of each channel
// as a lane vector and returns the four results. The step and its state are a local copy, so the
// recursion stays in registers (stores to the audio cannot touch it); the copy is returned.
template <typename Lanes, typename Step>
Step forEachSample (float* const (&audio)[4], size_t n, Step step) noexcept
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Lanes x[4];
        for (int k = 0; k < 4; ++k)
            x[k] = Lanes::load (audio[k] + i);
        Lanes::transpose (x[0], x[1], x[2], x[3]); // x[k] is now sample i + k of each channel
        for (int k = 0; k < 4; ++k)
            x[k] = step (x[k]);
        Lanes::transpose (x[0], x[1], x[2], x[3]);
        for (int k = 0; k < 4; ++k)
            x[k].store (audio[k] + i);
    }
    for (; i < n; ++i)
    {
        const auto x = Lanes::set (audio[0][i], audio[1][i], audio[2][i], audio[3][i]);
        float y[4];
        step (x).store (y);
        for (int k = 0; k < 4; ++k)
            audio[k][i] = y[k];
    }
    return step;
}

template <typename Lanes>
typename Lanes::Mask pathMask (bool path1, bool path2) noexcept
{
    return Lanes::mask (path1, path1, path2, path2);
}

// The drives of the paths whose drive is on (null for a dry one): low-pass, gain, shaper, gain.
// Compiled for both drives on, no lane is dry and nothing is chosen lane by lane.
template <typename Lanes, bool rampingGains, bool bothOn = false>
struct DriveStep
{
    Drive<float>* on[2];
    Lanes b0, b1, a1, pre, post, state;
    typename Lanes::Mask wet, dry;

    static DriveStep make (Drive<float>* const (&drives)[2]) noexcept
    {
        // Lanes of a dry path get zero coefficients and gains; their results are not selected
        // and their state is not written back.
        float v[6][4] {}; // b0, b1, a1, pre, post, state
        for (int k = 0; k < 2; ++k)
            if (auto* d = drives[k])
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto l = 2 * k + ch;
                    const auto& lp = d->lowPass();
                    v[0][l] = lp.b0;
                    v[1][l] = lp.b1;
                    v[2][l] = lp.a1;
                    v[3][l] = d->preGain().getCurrentGain();
                    v[4][l] = d->postGain().getCurrentGain();
                    v[5][l] = lp.state[(size_t) ch];
                }
        return { { drives[0], drives[1] },
                 Lanes::load (v[0]), Lanes::load (v[1]), Lanes::load (v[2]),
                 Lanes::load (v[3]), Lanes::load (v[4]), Lanes::load (v[5]),
                 pathMask<Lanes> (drives[0] != nullptr, drives[1] != nullptr),
                 pathMask<Lanes> (drives[0] == nullptr, drives[1] == nullptr) };
    }

    Lanes operator() (Lanes x) noexcept
    {
        if constexpr (rampingGains)
        {
            // One value per sample index, shared by a path's two channels.
            float g[2][2] {};
            for (int k = 0; k < 2; ++k)
                if (auto* d = on[k])
                {
                    g[k][0] = d->preGain().getNextGain();
                    g[k][1] = d->postGain().getNextGain();
                }
            pre = Lanes::set (g[0][0], g[0][0], g[1][0], g[1][0]);
            post = Lanes::set (g[0][1], g[0][1], g[1][1], g[1][1]);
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
        float s[4];
        state.store (s);
        for (int k = 0; k < 2; ++k)
            if (auto* d = on[k])
                for (int ch = 0; ch < 2; ++ch)
                {
                    juce::dsp::util::snapToZero (s[2 * k + ch]);
                    d->lowPass().state[(size_t) ch] = s[2 * k + ch];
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
    KvFilter* on[2];
    Lanes g, r2, h, s1, s2;
    typename Lanes::Mask isLow, isBand, isHigh, isDry;

    static FilterStep make (KvFilter* const (&filters)[2]) noexcept
    {
        float v[5][4] {}; // g, R2, h, s1, s2
        int mode[2] = { -1, -1 };
        for (int k = 0; k < 2; ++k)
            if (auto* f = filters[k])
            {
                mode[k] = f->getMode();
                const auto& p = f->parameters();
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto l = 2 * k + ch;
                    v[0][l] = p.g;
                    v[1][l] = p.R2;
                    v[2][l] = p.h;
                    v[3][l] = f->filter.channels[(size_t) ch].s1;
                    v[4][l] = f->filter.channels[(size_t) ch].s2;
                }
            }
        // Any mode other than low and band runs as high-pass, as KvFilter::process does.
        const auto isHighMode = [] (int m) { return m >= 0 && m != lowPass && m != bandPass; };
        return { { filters[0], filters[1] },
                 Lanes::load (v[0]), Lanes::load (v[1]), Lanes::load (v[2]), Lanes::load (v[3]), Lanes::load (v[4]),
                 pathMask<Lanes> (mode[0] == lowPass, mode[1] == lowPass),
                 pathMask<Lanes> (mode[0] == bandPass, mode[1] == bandPass),
                 pathMask<Lanes> (isHighMode (mode[0]), isHighMode (mode[1])),
                 pathMask<Lanes> (mode[0] < 0, mode[1] < 0) };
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
        float a[4], b[4];
        s1.store (a);
        s2.store (b);
        for (int k = 0; k < 2; ++k)
            if (auto* f = on[k])
                for (int ch = 0; ch < 2; ++ch)
                {
                    auto& s = f->filter.channels[(size_t) ch];
                    s = { a[2 * k + ch], b[2 * k + ch] };
                    juce::dsp::util::snapToZero (s.s1);
                    juce::dsp::util::snapToZero (s.s2);
                }
    }
};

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

// The four channel pointers, or false when a path is not a 2-channel block of the common length.
inline bool laneChannels (const VoicePath& p1, const VoicePath& p2, float* (&audio)[4]) noexcept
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

// The drives that are on, when neither drive is fading and at least one is on.
inline bool laneDrives (VoicePath* const (&paths)[2], Drive<float>* (&on)[2], bool& ramping) noexcept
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

// The filters that are on, when neither filter is crossfading and at least one is on.
inline bool laneFilters (VoicePath* const (&paths)[2], KvFilter* (&on)[2]) noexcept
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
void runDrives (float* const (&audio)[4], size_t n, Drive<float>* const (&on)[2]) noexcept
{
    forEachSample<Lanes> (audio, n, DriveStep<Lanes, rampingGains>::make (on)).writeBack();
}

template <typename Lanes>
void runFilters (float* const (&audio)[4], size_t n, KvFilter* const (&on)[2]) noexcept
{
    forEachSample<Lanes> (audio, n, FilterStep<Lanes>::make (on)).writeBack();
}

// Columns of four channels at sample i: x[k] is sample i + k of each channel.
template <typename Lanes>
void loadColumns (const float* const (&channels)[4], size_t i, Lanes (&x)[4]) noexcept
{
    for (int k = 0; k < 4; ++k)
        x[k] = Lanes::load (channels[k] + i);
    Lanes::transpose (x[0], x[1], x[2], x[3]);
}

// Drive, noise, sub and filter in one loop. The drive of the next four samples is written next
// to the filter of the present four: the filter's recursion waits on each sample, and the drive's
// independent work fills those waits.
template <typename Lanes, bool rampingGains, typename Shape = PathShape<>>
void runPaths (float* const (&audio)[4], const float* const (&noiseAndSub)[4], size_t n, Drive<float>* const (&drives)[2],
               KvFilter* const (&filters)[2], bool noise1, bool noise2) noexcept
{
    using Step = PathStep<Lanes, rampingGains, Shape>;
    const auto z1 = noise1 ? 0.0f : -0.0f, z2 = noise2 ? 0.0f : -0.0f;
    Step path { decltype (Step::drive)::make (drives), decltype (Step::filter)::make (filters), pathMask<Lanes> (noise1, noise2),
                Lanes::set (z1, z1, z2, z2) };
    const float* const in[] = { audio[0], audio[1], audio[2], audio[3] };
    const auto filterColumns = [&noiseAndSub] (Step& p, Lanes (&driven)[4], size_t at, float* const (&out)[4]) noexcept
    {
        Lanes e[4];
        loadColumns (noiseAndSub, at, e);
        for (int k = 0; k < 4; ++k)
            driven[k] = p.afterDrive (driven[k], e[k]);
        Lanes::transpose (driven[0], driven[1], driven[2], driven[3]);
        for (int k = 0; k < 4; ++k)
            driven[k].store (out[k] + at);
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
            Lanes::transpose (driven[0], driven[1], driven[2], driven[3]);
            for (int k = 0; k < 4; ++k)
            {
                driven[k].store (audio[k] + i - 4);
                driven[k] = path.drive.afterShaper (next[k]);
            }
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
            Lanes::transpose (driven[0], driven[1], driven[2], driven[3]);
            for (int k = 0; k < 4; ++k)
            {
                driven[k].store (audio[k] + i - 4);
                driven[k] = next[k];
            }
        }
    }
    if (i > 0)
        filterColumns (path, driven, i - 4, audio);
    for (; i < n; ++i)
    {
        const auto x = Lanes::set (audio[0][i], audio[1][i], audio[2][i], audio[3][i]);
        const auto e = Lanes::set (noiseAndSub[0][i], noiseAndSub[1][i], noiseAndSub[2][i], noiseAndSub[3][i]);
        float y[4];
        path.afterDrive (path.drive (x), e).store (y);
        for (int k = 0; k < 4; ++k)
            audio[k][i] = y[k];
    }
    path.drive.writeBack();
    path.filter.writeBack();
}

// The usual steady voice (both drives and both filters on, the noise silent or routed nowhere)
// compiled for its pair of filter modes; false, with nothing done, for any other. Silent noise is
// all +0.
template <typename Lanes>
bool runUsualPaths (float* const (&audio)[4], const float* const (&noiseAndSub)[4], size_t n,
                    Drive<float>* const (&drives)[2], KvFilter* const (&filters)[2], bool noise1, bool noise2,
                    bool noiseSilent) noexcept
{
    if (drives[0] == nullptr || drives[1] == nullptr || filters[0] == nullptr || filters[1] == nullptr
        || ! (noiseSilent || (! noise1 && ! noise2)))
        return false;
    // Any mode other than low and band runs as high-pass, as KvFilter::process does.
    const auto known = [] (int mode) { return mode == lowPass || mode == bandPass ? mode : (int) highPass; };
    const auto run = [&] (auto mode1, auto mode2)
    {
        runPaths<Lanes, false, PathShape<true, decltype (mode1)::value, decltype (mode2)::value>> (audio, noiseAndSub, n, drives,
                                                                                                  filters, noise1, noise2);
    };
    const auto withSecond = [&] (auto mode1)
    {
        switch (known (filters[1]->getMode()))
        {
            case lowPass: return run (mode1, std::integral_constant<int, lowPass>());
            case bandPass: return run (mode1, std::integral_constant<int, bandPass>());
            default: return run (mode1, std::integral_constant<int, highPass>());
        }
    };
    switch (known (filters[0]->getMode()))
    {
        case lowPass: withSecond (std::integral_constant<int, lowPass>()); break;
        case bandPass: withSecond (std::integral_constant<int, bandPass>()); break;
        default: withSecond (std::integral_constant<int, highPass>()); break;
    }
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
        if (ramping)
            runPaths<Lanes, true> (audio, noiseAndSub, n, drives, filters, path1.takesNoise, path2.takesNoise);
        else if (! runUsualPaths<Lanes> (audio, noiseAndSub, n, drives, filters, path1.takesNoise, path2.takesNoise, noiseSilent))
            runPaths<Lanes, false> (audio, noiseAndSub, n, drives, filters, path1.takesNoise, path2.takesNoise);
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
