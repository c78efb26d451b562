#pragma once

#include "synth/engine/FastTanh.h"
#include "synth/engine/KvGain.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

// Saturator of a voice path: a fixed 10 kHz low-pass, a pre-gain, tanh and a post-gain that
// gives back part of the level the pre-gain added.
template <typename FloatType>
class Drive
{
public:
    using LowPass = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<FloatType>,
                                                   juce::dsp::IIR::Coefficients<FloatType>>;
    using Shaper = juce::dsp::WaveShaper<FloatType, FastTanh>;

    enum { lowPassIndex, preGainIndex, shaperIndex, postGainIndex };

    juce::dsp::ProcessorChain<LowPass, KvGain<FloatType>, Shaper, KvGain<FloatType>> chain;
    bool enabled = false;
    float pre_gain_dB = 0.0f;
    int fadeState = 0; // 0 dry, 1 wet
    float maxCompensationDb = 21.0f;
    float dbPerUnit = 42.0f;

    Drive()
    {
        chain.template get<lowPassIndex>().state = new juce::dsp::IIR::Coefficients<FloatType> (0, 0, 1, 0);
        preGain().setRampDurationSeconds (0.01);
        postGain().setRampDurationSeconds (0.01);
    }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        // Filters made by an earlier prepare share this state object, so it is changed in place.
        *chain.template get<lowPassIndex>().state =
            *juce::dsp::IIR::Coefficients<FloatType>::makeFirstOrderLowPass (spec.sampleRate, (FloatType) 10000);
        chain.prepare (spec);
        preparedChannels = spec.numChannels;
    }

    void reset() noexcept { chain.reset(); }

    void setDrive (float amount) noexcept
    {
        pre_gain_dB = amount * dbPerUnit;
        preGain().setGainLinear (pre_gain_dB > -100.0f ? std::pow (10.0f, 0.05f * pre_gain_dB) : 0.0f);
        const auto compensation = std::min (maxCompensationDb, 0.75f * pre_gain_dB);
        postGain().setGainLinear (compensation < 100.0f ? std::pow (10.0f, -0.05f * compensation) : 0.0f);
    }

    // Runs the chain in place on a block.
    void process (juce::dsp::AudioBlock<FloatType> block) noexcept
    {
        // The duplicated filters exist only for the prepared channels.
        const auto channels = std::min (block.getNumChannels(), preparedChannels);
        if (channels == 0)
            return;
        auto prepared = block.getSubsetChannelBlock (0, channels);
        chain.process (juce::dsp::ProcessContextReplacing<FloatType> (prepared));
    }

    KvGain<FloatType>& preGain() noexcept { return chain.template get<preGainIndex>(); }
    KvGain<FloatType>& postGain() noexcept { return chain.template get<postGainIndex>(); }
    const KvGain<FloatType>& preGain() const noexcept { return chain.template get<preGainIndex>(); }
    const KvGain<FloatType>& postGain() const noexcept { return chain.template get<postGainIndex>(); }

private:
    size_t preparedChannels = 0;
};
