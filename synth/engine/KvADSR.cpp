/*
 * Controls a linear attack, decay, sustain and release envelope through a state and one per-sample
 * rate for each moving stage. Parameters are cleaned of non-finite values and turned into rates
 * while the envelope is idle; a change during a note goes through the skip rules instead. noteOn()
 * and noteOff() then choose the stage from those rates.
 */
#include "synth/engine/KvADSR.h"

#include <cmath>

namespace juce
{
namespace
{
// Damaged presets may carry non-finite times or levels; they must not reach the audio.
float finiteOrZero (float v)
{
    return std::isfinite (v) ? v : 0.0f;
}
} // namespace

KvADSR::KvADSR()
{
    sustainLevel = parameters.sustain;
    recalculateRates();
}

void KvADSR::setParameters (const Parameters& newParameters)
{
    parameters = { finiteOrZero (newParameters.attack), finiteOrZero (newParameters.decay),
                   finiteOrZero (newParameters.sustain), finiteOrZero (newParameters.release) };
    sustainLevel = parameters.sustain;
    if (state != idle)
        applySkipRules();
    else if (! ratesAreFor (parameters))
        recalculateRates();
}

void KvADSR::setSampleRate (double newSampleRate)
{
    // The negated comparison also rejects NaN, which would pass a plain test for <= 0.
    if (! (newSampleRate > 0.0) || ! std::isfinite (newSampleRate))
        return;
    sampleRate = newSampleRate;
    if (state == idle)
        recalculateRates();
}

void KvADSR::recalculateRates() noexcept
{
    ratesParameters = parameters;
    ratesSampleRate = sampleRate;
    const double sr = sampleRate;
    // A rate is distance over samples: 0.01 s of attack at 48000 Hz gives 1/480. -1 marks a stage
    // without length. A sustain of 1 makes the decay rate 0, which also skips decay.
    attackRate = parameters.attack > 0.0f ? (float) (1.0 / (parameters.attack * sr)) : -1.0f;
    decayRate = parameters.decay > 0.0f ? (float) ((1.0 - parameters.sustain) / (parameters.decay * sr)) : -1.0f;
    releaseRate = parameters.release > 0.0f ? (float) (parameters.sustain / (parameters.release * sr)) : -1.0f;
    // Copies of the rates as computed, since noteOff() may overwrite releaseRate.
    computedRates[0] = attackRate;
    computedRates[1] = decayRate;
    computedRates[2] = releaseRate;
}

void KvADSR::applySkipRules() noexcept
{
    if (state == attack && attackRate <= 0.0f)
        state = decayRate > 0.0f ? decay : sustain;
    else if (state == decay && decayRate <= 0.0f)
        state = sustain;
    else if (state == release && releaseRate <= 0.0f)
    {
        level = 0.0f;
        state = idle;
    }
}

void KvADSR::noteOn() noexcept
{
    // The level is not reset, so a retriggered note goes on from where it is.
    if (attackRate > 0.0f)
        state = attack;
    else if (decayRate > 0.0f)
        state = decay;
    else
        state = sustain;
}

void KvADSR::noteOff() noexcept
{
    if (state == idle)
        return;

    // Release time 0 (or one changed to 0 mid-note): a 5 ms fade instead of a click.
    const auto shortFade = [this] { return (float) (level / (0.005 * sampleRate)); };
    if (releaseRate >= 0.0f)
    {
        // The stored rate assumes a start at the sustain level. From any other stage it is rebuilt
        // from the present level, so the fade still takes the full release time.
        if (state != sustain)
        {
            releaseRate = (float) (level / (parameters.release * sampleRate));
            if (! std::isfinite (releaseRate))
                releaseRate = shortFade();
        }
    }
    else
    {
        releaseRate = shortFade();
    }
    state = release;
}

void KvADSR::reset() noexcept
{
    level = 0.0f;
    state = idle;
}
} // namespace juce
