/*
 * Filters audio blocks through a resonant state-variable filter whose cutoff moves at control
 * rate. Modulation links add into cutoffModulation; computeFreqMod takes that sum once per tick,
 * steps the ramps and merely notes the resulting cutoff. process then fetches the shared
 * coefficients through parameters(), which brings them up to the last cutoff noted, while the
 * setters compute at once. prepare must run before process, because until then there are no
 * channel states to filter with.
 */
#include "synth/engine/KvFilter.h"

#include <algorithm>
#include <cmath>

KvFilter::KvFilter()
    : cutoffTarget ([this] (double value, ProcessType type, double amount)
                    {
                        // Pushes add up, so several sources in one tick sum their offsets, in
                        // decades of cutoff.
                        if (type == ProcessType::audioRate || type == ProcessType::controlRate)
                            cutoffModulation += value * amount;
                    })
{
    computeCoefficients (cutoff.getCurrentValue());
}

namespace
{
template <int type>
void runStateVariable (float* x, size_t n, KvFilter::ChannelFilters::State& state,
                       const KvFilter::StateVariableParameters& p) noexcept
{
    const auto g = p.g, r2 = p.R2, h = p.h;
    auto s1 = state.s1, s2 = state.s2;
    for (size_t i = 0; i < n; ++i)
    {
        // Solves the feedback loop for the high response directly, h being 1 / (g x g + R2 x g +
        // 1), so no one-sample delay is needed in it. With g = 1, R2 = 1, h = 1/3, zero states and
        // an input of 1, high, band and low are each 1/3 and both states become 2/3.
        const auto high = (x[i] - s1 * r2 - s1 * g - s2) * h;
        const auto band = high * g + s1;
        s1 = high * g + band;
        const auto low = band * g + s2;
        s2 = band * g + low;
        x[i] = type == lowPass ? low : (type == bandPass ? band : high);
    }
    // Tiny leftovers are zeroed once per block, so a decaying tail does not linger in denormal
    // arithmetic.
    juce::dsp::util::snapToZero (s1);
    juce::dsp::util::snapToZero (s2);
    state.s1 = s1;
    state.s2 = s2;
}
// Both channels in one loop: their recursions are independent, so they overlap.
template <int type>
void runStateVariableStereo (float* x0, float* x1, size_t n, KvFilter::ChannelFilters::State& state0,
                             KvFilter::ChannelFilters::State& state1, const KvFilter::StateVariableParameters& p) noexcept
{
    const auto g = p.g, r2 = p.R2, h = p.h;
    auto a1 = state0.s1, a2 = state0.s2, b1 = state1.s1, b2 = state1.s2;
    for (size_t i = 0; i < n; ++i)
    {
        // The same arithmetic as runStateVariable: change both together, or stereo and mono would
        // differ.
        const auto highA = (x0[i] - a1 * r2 - a1 * g - a2) * h;
        const auto highB = (x1[i] - b1 * r2 - b1 * g - b2) * h;
        const auto bandA = highA * g + a1;
        const auto bandB = highB * g + b1;
        a1 = highA * g + bandA;
        b1 = highB * g + bandB;
        const auto lowA = bandA * g + a2;
        const auto lowB = bandB * g + b2;
        a2 = bandA * g + lowA;
        b2 = bandB * g + lowB;
        x0[i] = type == lowPass ? lowA : (type == bandPass ? bandA : highA);
        x1[i] = type == lowPass ? lowB : (type == bandPass ? bandB : highB);
    }
    for (auto* s : { &a1, &a2, &b1, &b2 })
        juce::dsp::util::snapToZero (*s);
    state0 = { a1, a2 };
    state1 = { b1, b2 };
}
} // namespace

void KvFilter::ChannelFilters::prepare (const juce::dsp::ProcessSpec& spec)
{
    channels.assign (spec.numChannels, {});
}

void KvFilter::ChannelFilters::reset() noexcept
{
    for (auto& channel : channels)
        channel = {};
}

void KvFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    filter.prepare (spec);
    filter.reset();
    sampleRate = spec.sampleRate;
    // At 44100 Hz this is 13.78, floored to 13 ticks.
    const auto steps = (int) std::floor (0.03125 * spec.sampleRate * 0.01);
    cutoff.reset (steps);
    modulatedCutoff.reset (steps);
    computeCoefficients (modulatedCutoff.getCurrentValue());
}

void KvFilter::setCutOff (double hz)
{
    // The ceiling, 22049 at 44100 Hz, keeps the cutoff below half the sample rate, towards which
    // the tangent in computeCoefficients grows without bound.
    cutoff.setTargetValue (juce::jlimit (0.0, sampleRate / 2.0 - 1.0, hz));
    computeCoefficients (cutoff.getCurrentValue());
}

void KvFilter::setResonance (double q)
{
    _resonance = q;
    computeCoefficients (cutoff.getCurrentValue());
}

void KvFilter::computeFreqMod()
{
    // A held note follows the cutoff knob even with no modulation: while the ramp moves,
    // each tick recomputes the coefficients from its value.
    const auto knobMoving = cutoff.isSmoothing();
    // knobMoving is read before this step because the last step ends the smoothing; asked
    // afterwards, an unmodulated voice would miss the ramp's final value.
    const auto c = cutoff.getNextValue();
    const auto m = cutoffModulation;
    if (m != 0.0)
    {
        // 10^m as e^(m ln 10): the same to rounding, at a fraction of pow's cost.
        const auto f = juce::jlimit (40.0, 20000.0, c * std::exp (m * 2.302585092994045684));
        modulatedCutoff.setTargetValue (f);
        deferCoefficients (modulatedCutoff.getNextValue());
        // Each push counts for one tick; left standing, the sum would grow from tick to tick.
        cutoffModulation = 0.0;
    }
    else
    {
        modulatedCutoff.setTargetValue (c);
        if (knobMoving)
            deferCoefficients (c);
    }
}

void KvFilter::snapToCutoff()
{
    cutoff.setCurrentAndTargetValue (cutoff.getTargetValue());
    modulatedCutoff.setCurrentAndTargetValue (cutoff.getTargetValue());
    computeCoefficients (modulatedCutoff.getCurrentValue());
}

void KvFilter::computeCoefficients (double hz)
{
    // Cleared ahead of the early return, since a cutoff noted earlier would otherwise replace this
    // one at the next parameters() call.
    coefficientsPending = false;
    // coefficientsHz starts as NaN, which equals nothing, so the first call always computes.
    if (hz == coefficientsHz && _resonance == coefficientsResonance && sampleRate == coefficientsSampleRate)
        return;
    coefficientsHz = hz;
    coefficientsResonance = _resonance;
    coefficientsSampleRate = sampleRate;
    auto& p = *filter.state;
    // At a quarter of the sample rate g = tan (pi / 4) = 1; with the default Q, R2 is about 1.414
    // and h about 0.293. Q must not be zero, as R2 is its reciprocal.
    const auto g = std::tan (juce::MathConstants<float>::pi * (float) hz / (float) sampleRate);
    const auto r2 = 1.0f / (float) _resonance;
    p.g = g;
    p.R2 = r2;
    p.h = 1.0f / (g * g + r2 * g + 1.0f);
}

void KvFilter::setMode (int type) noexcept
{
    if (type >= lowPass && type <= highPass)
        filter.state->type = static_cast<StateVariableParameters::Type> (type);
}

int KvFilter::getMode() const noexcept
{
    return static_cast<int> (filter.state->type);
}

void KvFilter::process (juce::dsp::AudioBlock<float> block) noexcept
{
    // Filters exist only for the prepared channels.
    const auto channels = std::min (block.getNumChannels(), filter.channels.size());
    const auto& p = parameters();
    if (channels == 2)
    {
        auto* x0 = block.getChannelPointer (0);
        auto* x1 = block.getChannelPointer (1);
        const auto n = block.getNumSamples();
        auto& s0 = filter.channels[0];
        auto& s1 = filter.channels[1];
        switch (getMode())
        {
            case lowPass: runStateVariableStereo<lowPass> (x0, x1, n, s0, s1, p); break;
            case bandPass: runStateVariableStereo<bandPass> (x0, x1, n, s0, s1, p); break;
            default: runStateVariableStereo<highPass> (x0, x1, n, s0, s1, p); break;
        }
        return;
    }
    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* x = block.getChannelPointer (ch);
        const auto n = block.getNumSamples();
        switch (getMode())
        {
            case lowPass: runStateVariable<lowPass> (x, n, filter.channels[ch], p); break;
            case bandPass: runStateVariable<bandPass> (x, n, filter.channels[ch], p); break;
            default: runStateVariable<highPass> (x, n, filter.channels[ch], p); break;
        }
    }
}
