// A voice held at a sustain of 0: its pieces step what later blocks read on, without reading
// tables, computing gains or running the paths.
#include "synth/engine/WavetableVoice.h"

#include "synth/engine/OscillatorRamps.h"
#include "synth/engine/WaveRun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

using namespace oscillatorramps;

bool WavetableVoice::restsAtZero() const noexcept
{
    if (! skipsAtRest || ! wasSounding || isReleased || pathsHeld)
        return false;
    // The envelope holds a sustain of exactly 0, and the next block's parameters keep it there
    // (a non-finite sustain reads as 0).
    const auto nextSustain = std::isfinite (ampParameters.sustain) ? ampParameters.sustain : 0.0f;
    if (ampEnvelope.state != juce::KvADSR::sustain || ampEnvelope.level != 0.0f || ampEnvelope.sustainLevel != 0.0f
        || nextSustain != 0.0f)
        return false;
    // The gain is the envelope plus the modulation gain, whose targets are the modulation times
    // the envelope: both rest at 0, and stay there.
    if (currentGain != 0.0f || outputGain.isSmoothing() || outputGain.getTargetValue() != 0.0f
        || modulationGain.isSmoothing() || modulationGain.getTargetValue() != 0.0f)
        return false;
    // Ramps a render steps sample by sample.
    const auto steady = [] (const KvOsc& osc)
    {
        return isSteady (osc.fade) && isSteady (osc._oscLevel) && isSteady (osc._oscGainL) && isSteady (osc._oscGainR);
    };
    if (! (steady (osc1) && steady (osc2) && steady (subOsc)) || noiseFade.isSmoothing())
        return false;
    for (const auto* copies : { &unisonOsc1, &unisonOsc2 })
        for (const auto& copy : *copies)
            if (copy._oscGainL.isSmoothing() || copy._oscGainR.isSmoothing())
                return false;
    return pathAtRest (drive1, filter1) && pathAtRest (drive2, filter2);
}

void WavetableVoice::restPiece (int numSamples)
{
    // The gain row is written, but held paths never read it; no other buffer is touched, as
    // they may hold another voice's paths. A resting voice is not released, so it runs to
    // the piece's end.
    const auto piece = startPiece();
    stepControls (piece, numSamples, &WavetableVoice::stepOscillatorsAtRest);
    unisonSum1.release();
    unisonSum2.release();
    unisonWasActive = unisonActive;
    settlePathsAtRest();
    ++piecesAtRest;
}

void WavetableVoice::stepOscillatorsAtRest (int from, int to, bool unisonRuns)
{
    const auto n = to - from;
    const auto heard = skipUnheardOscillators (n);
    // The ramps of fade, level and pan rest (restsAtZero): only the sub's skip is left to do.
    if (! heard.sub)
        subOsc._oscLevel.skip (n);

    std::array<WaveTableOsc*, 3 + 2 * maxUnisonCopies> stepped;
    int count = 0;
    for (auto [osc, read] : { std::pair<KvOsc*, bool> { &osc1, heard.osc1 }, { &osc2, heard.osc2 }, { &subOsc, heard.sub } })
        if (read)
            stepped[(size_t) count++] = osc;
    if (unisonRuns)
    {
        const auto copies = std::min ({ unisonOsc1.size(), unisonOsc2.size(), (size_t) maxUnisonCopies });
        for (size_t k = 0; k < copies; ++k)
        {
            stepped[(size_t) count++] = &unisonOsc1[k];
            stepped[(size_t) count++] = &unisonOsc2[k];
        }
    }
    stepWaveRuns (stepped.data(), count, n);

    if (! noiseFadedOut())
        for (int j = 0; j < n; ++j)
        {
            nextNoise();
            noiseFade.getNextValue();
        }
}

bool WavetableVoice::pathAtRest (const Drive<float>& drive, const KvFilter& filter) const noexcept
{
    const auto zero = [] (float x) { return x == 0.0f; };
    const auto& lowPass = drive.lowPass().state;
    // Off and faded out, or on with steady gains and an empty low-pass: silence in, silence out.
    const bool driveRests = drive.enabled ? drive.fadeState == 1 && ! drive.preGain().isSmoothing() && ! drive.postGain().isSmoothing()
                                                && std::all_of (lowPass.begin(), lowPass.end(), zero)
                                          : drive.fadeState != 1;
    if (! driveRests)
        return false;
    if (! filter._active)
        return ! filter.wasActive;
    return filter.wasActive && filter._filterType == filter.previousType
           && std::all_of (filter.filter.channels.begin(), filter.filter.channels.end(),
                           [] (const KvFilter::ChannelFilters::State& s) { return s.s1 == 0.0f && s.s2 == 0.0f; });
}

// What running the paths on silence would change in them, as processPathPair does.
void WavetableVoice::settlePathsAtRest() noexcept
{
    for (auto [drive, fade, filter] : { std::tuple { &drive1, &drive1Fade, &filter1 }, std::tuple { &drive2, &drive2Fade, &filter2 } })
    {
        fade->setTargetValue (drive->enabled ? 1.0f : 0.0f);
        if (filter->_active)
            filter->parameters(); // the coefficients the filter would have taken up
    }
}
