#pragma once

#include "synth/engine/FastTanh.h"
#include "synth/engine/Lanes4.h"
#include "synth/engine/VoiceSignalPaths.h"

#include <juce_dsp/juce_dsp.h>

#include <cstddef>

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
        for (auto& column : x)
            column = step (column);
        Lanes::transpose (x[0], x[1], x[2], x[3]);
        for (int k = 0; k < 4; ++k)
            x[k].store (audio[k] + i);
    }
    for (; i < n; ++i)
    {
        float y[4];
        step (Lanes::set (audio[0][i], audio[1][i], audio[2][i], audio[3][i])).store (y);
        for (int k = 0; k < 4; ++k)
            audio[k][i] = y[k];
    }
    return step;
}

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

template <typename Lanes>
typename Lanes::Mask pathMask (bool path1, bool path2) noexcept
{
    return Lanes::mask (path1, path1, path2, path2);
}

template <typename Lanes, bool rampingGains>
struct DriveStep
{
    Drive<float>* on[2];
    Lanes b0, b1, a1, pre, post, state;
    typename Lanes::Mask wet;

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
        // The framework's first-order IIR, then gain, shaper, gain.
        const auto lowPassed = x * b0 + state;
        state = x * b1 - lowPassed * a1;
        return Lanes::select (wet, FastTanh::lanes (lowPassed * pre) * post, x);
    }
};

template <typename Lanes, bool rampingGains>
void runDrives (float* const (&audio)[4], size_t n, Drive<float>* const (&on)[2]) noexcept
{
    // Lanes of a dry path get zero coefficients and gains; their results are not selected and
    // their state is not written back.
    float b0[4] {}, b1[4] {}, a1[4] {}, state[4] {}, pre[4] {}, post[4] {};
    for (int k = 0; k < 2; ++k)
        if (auto* d = on[k])
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto l = 2 * k + ch;
                const auto& lp = d->lowPass();
                b0[l] = lp.b0;
                b1[l] = lp.b1;
                a1[l] = lp.a1;
                state[l] = lp.state[(size_t) ch];
                pre[l] = d->preGain().getCurrentGain();
                post[l] = d->postGain().getCurrentGain();
            }
    const DriveStep<Lanes, rampingGains> step { { on[0], on[1] }, Lanes::load (b0), Lanes::load (b1), Lanes::load (a1),
                                                Lanes::load (pre), Lanes::load (post), Lanes::load (state),
                                                pathMask<Lanes> (on[0] != nullptr, on[1] != nullptr) };
    forEachSample<Lanes> (audio, n, step).state.store (state);
    for (int k = 0; k < 2; ++k)
        if (auto* d = on[k])
            for (int ch = 0; ch < 2; ++ch)
            {
                auto v = state[2 * k + ch];
                juce::dsp::util::snapToZero (v); // at the block end, as the per-channel filter does
                d->lowPass().state[(size_t) ch] = v;
            }
}

template <typename Lanes>
struct FilterStep
{
    Lanes g, r2, h, s1, s2;
    typename Lanes::Mask isLow, isBand, isHigh;

    Lanes operator() (Lanes x) noexcept
    {
        // The framework's state-variable filter (topology-preserving form).
        const auto high = (x - s1 * r2 - s1 * g - s2) * h;
        const auto band = high * g + s1;
        s1 = high * g + band;
        const auto low = band * g + s2;
        s2 = band * g + low;
        return Lanes::select (isLow, low, Lanes::select (isBand, band, Lanes::select (isHigh, high, x)));
    }
};

template <typename Lanes>
void runFilters (float* const (&audio)[4], size_t n, KvFilter* const (&on)[2]) noexcept
{
    float g[4] {}, r2[4] {}, h[4] {}, state1[4] {}, state2[4] {};
    int mode[2] = { -1, -1 };
    for (int k = 0; k < 2; ++k)
        if (auto* f = on[k])
        {
            mode[k] = f->getMode();
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto l = 2 * k + ch;
                const auto& p = f->parameters();
                g[l] = p.g;
                r2[l] = p.R2;
                h[l] = p.h;
                state1[l] = f->filter.channels[(size_t) ch].s1;
                state2[l] = f->filter.channels[(size_t) ch].s2;
            }
        }
    const FilterStep<Lanes> step {
        Lanes::load (g), Lanes::load (r2), Lanes::load (h), Lanes::load (state1), Lanes::load (state2),
        pathMask<Lanes> (mode[0] == lowPass, mode[1] == lowPass),
        pathMask<Lanes> (mode[0] == bandPass, mode[1] == bandPass),
        // Any other mode runs as high-pass, as KvFilter::process does.
        pathMask<Lanes> (mode[0] >= 0 && mode[0] != lowPass && mode[0] != bandPass,
                         mode[1] >= 0 && mode[1] != lowPass && mode[1] != bandPass)
    };
    const auto done = forEachSample<Lanes> (audio, n, step);
    done.s1.store (state1);
    done.s2.store (state2);
    for (int k = 0; k < 2; ++k)
        if (auto* f = on[k])
            for (int ch = 0; ch < 2; ++ch)
            {
                auto a = state1[2 * k + ch], b = state2[2 * k + ch];
                juce::dsp::util::snapToZero (a);
                juce::dsp::util::snapToZero (b);
                f->filter.channels[(size_t) ch] = { a, b };
            }
}

// Both drives in lanes when neither is fading and at least one is on; false changes nothing.
template <typename Lanes>
bool drivesInLanes (VoicePath& p1, VoicePath& p2) noexcept
{
    float* audio[4];
    if (! laneChannels (p1, p2, audio))
        return false;
    VoicePath* paths[] = { &p1, &p2 };
    Drive<float>* on[2] = {};
    bool ramping = false;
    for (int k = 0; k < 2; ++k)
    {
        auto& d = paths[k]->drive;
        if (d.enabled && d.fadeState == 1 && d.getPreparedChannels() >= 2 && d.lowPass().state.size() >= 2)
        {
            on[k] = &d;
            ramping = ramping || d.preGain().isSmoothing() || d.postGain().isSmoothing();
        }
        else if (d.enabled || d.fadeState == 1)
            return false; // fading in or out, or unprepared
    }
    if (on[0] == nullptr && on[1] == nullptr)
        return false;

    for (auto* path : paths)
        path->driveFade.setTargetValue (path->drive.enabled ? 1.0f : 0.0f);
    const auto n = p1.audio.getNumSamples();
    if (ramping)
        runDrives<Lanes, true> (audio, n, on);
    else
        runDrives<Lanes, false> (audio, n, on);
    return true;
}

// Both filters in lanes when neither is crossfading and at least one is on; false changes nothing.
template <typename Lanes>
bool filtersInLanes (VoicePath& p1, VoicePath& p2) noexcept
{
    float* audio[4];
    if (! laneChannels (p1, p2, audio))
        return false;
    VoicePath* paths[] = { &p1, &p2 };
    KvFilter* on[2] = {};
    for (int k = 0; k < 2; ++k)
    {
        auto& f = paths[k]->filter;
        if (f._active && f.wasActive && f._filterType == f.previousType && f.filter.channels.size() >= 2)
            on[k] = &f;
        else if (f._active || f.wasActive)
            return false; // switching on, off or type, or unprepared
    }
    if (on[0] == nullptr && on[1] == nullptr)
        return false;
    runFilters<Lanes> (audio, p1.audio.getNumSamples(), on);
    return true;
}
} // namespace pathlanes

// Which stages ran side by side in the last processPathPairInLanes call.
struct PathPairLaneUse
{
    bool drives = false;
    bool filters = false;
};

// Both paths of a voice as VoiceSignalPaths::processPath on each: drives side by side unless one
// is fading, the noise and sub, then the filters side by side unless one is crossfading.
template <typename Lanes>
PathPairLaneUse processPathPairInLanes (VoicePath& path1, VoicePath& path2, const juce::dsp::AudioBlock<float>& noise,
                                        const juce::dsp::AudioBlock<float>& sub,
                                        const juce::dsp::AudioBlock<float>& scratch) noexcept
{
    PathPairLaneUse use;
    VoicePath* paths[] = { &path1, &path2 };
    use.drives = pathlanes::drivesInLanes<Lanes> (path1, path2);
    if (! use.drives)
        for (auto* p : paths)
            VoiceSignalPaths::processDrive (p->drive, p->driveFade, p->audio, scratch);
    for (auto* p : paths)
    {
        if (p->takesNoise)
            p->audio.add (noise);
        p->audio.add (sub);
    }
    use.filters = pathlanes::filtersInLanes<Lanes> (path1, path2);
    if (! use.filters)
        for (auto* p : paths)
            VoiceSignalPaths::processFilter (p->filter, p->audio, p->oscillatorFadingOut, scratch);
    return use;
}
