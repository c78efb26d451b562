#include "synth/engine/KvFilter.h"

#include <algorithm>
#include <cmath>

KvFilter::KvFilter()
    : cutoffTarget ([this] (double value, ProcessType type, double amount)
                    {
                        if (type == ProcessType::audioRate || type == ProcessType::controlRate)
                            cutoffModulation += value * amount;
                    })
{
    computeCoefficients (cutoff.getCurrentValue());
}

void KvFilter::ChannelFilters::prepare (const juce::dsp::ProcessSpec& spec)
{
    channels.removeRange ((int) spec.numChannels, channels.size());
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    while (channels.size() < (int) spec.numChannels)
        channels.add (new StateVariable (state));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    reset();
}

void KvFilter::ChannelFilters::reset() noexcept
{
    for (auto* channel : channels)
        channel->reset();
}

void KvFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    filter.prepare (spec);
    sampleRate = spec.sampleRate;
    const auto steps = (int) std::floor (0.03125 * spec.sampleRate * 0.01);
    cutoff.reset (steps);
    modulatedCutoff.reset (steps);
    computeCoefficients (modulatedCutoff.getCurrentValue());
}

void KvFilter::setCutOff (double hz)
{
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
    const auto c = cutoff.getNextValue();
    const auto m = cutoffModulation;
    if (m != 0.0)
    {
        const auto f = juce::jlimit (40.0, 20000.0, c * std::pow (10.0, m));
        modulatedCutoff.setTargetValue (f);
        computeCoefficients (modulatedCutoff.getNextValue());
        cutoffModulation = 0.0;
    }
    else
    {
        modulatedCutoff.setTargetValue (c);
    }
}

void KvFilter::snapToCutoff()
{
    modulatedCutoff.setCurrentAndTargetValue (cutoff.getTargetValue());
    computeCoefficients (modulatedCutoff.getCurrentValue());
}

void KvFilter::computeCoefficients (double hz)
{
    auto& p = *filter.state;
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
    const auto channels = std::min (block.getNumChannels(), (size_t) filter.channels.size());
    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto mono = block.getSingleChannelBlock (ch);
        filter.channels.getUnchecked ((int) ch)->process (juce::dsp::ProcessContextReplacing<float> (mono));
    }
}
