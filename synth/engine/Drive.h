#pragma once

#include "synth/engine/FastTanh.h"
#include "synth/engine/KvGain.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The drive's fixed first-order low-pass with one state per channel and the equations of the
// framework's IIR filter (out = in x b0 + s; s = in x b1 - out x a1). The state is open so the
// voice can run both paths' low-passes side by side.
template <typename FloatType>
struct DriveLowPass
{
    FloatType b0 = 0, b1 = 0, a1 = 0;
    std::vector<FloatType> state;

    void setFirstOrderLowPass (double sampleRate, FloatType hz)
    {
        // The framework's design, so the coefficients are those its own filter would use.
        const auto c = juce::dsp::IIR::Coefficients<FloatType>::makeFirstOrderLowPass (sampleRate, hz);
        const auto* raw = c->getRawCoefficients();
        b0 = raw[0];
        b1 = raw[1];
        a1 = raw[2];
    }

    void prepare (const juce::dsp::ProcessSpec& spec) { state.assign (spec.numChannels, (FloatType) 0); }
    void reset() noexcept { std::fill (state.begin(), state.end(), (FloatType) 0); }

    template <typename ProcessContext>
    void process (const ProcessContext& context) noexcept
    {
        auto&& in = context.getInputBlock();
        auto&& out = context.getOutputBlock();
        const auto channels = std::min ({ in.getNumChannels(), out.getNumChannels(), state.size() });
        const auto n = out.getNumSamples();
        for (size_t ch = 0; ch < channels; ++ch)
        {
            const auto* x = in.getChannelPointer (ch);
            auto* y = out.getChannelPointer (ch);
            auto s = state[ch];
            for (size_t i = 0; i < n; ++i)
            {
                const auto input = x[i];
                const auto output = input * b0 + s;
                y[i] = context.isBypassed ? input : output;
                s = input * b1 - output * a1;
            }
            juce::dsp::util::snapToZero (s);
            state[ch] = s;
        }
    }
};

// Saturator of a voice path: a fixed 10 kHz low-pass, a pre-gain, tanh and a post-gain that
// gives back part of the level the pre-gain added.
template <typename FloatType>
class Drive
{
public:
    using LowPass = DriveLowPass<FloatType>;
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
        preGain().setRampDurationSeconds (0.01);
        postGain().setRampDurationSeconds (0.01);
    }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        lowPass().setFirstOrderLowPass (spec.sampleRate, (FloatType) 10000);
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
        // The low-pass has states only for the prepared channels.
        const auto channels = std::min (block.getNumChannels(), preparedChannels);
        if (channels == 0)
            return;
        auto prepared = block.getSubsetChannelBlock (0, channels);
        chain.process (juce::dsp::ProcessContextReplacing<FloatType> (prepared));
    }

    size_t getPreparedChannels() const noexcept { return preparedChannels; }

    LowPass& lowPass() noexcept { return chain.template get<lowPassIndex>(); }
    const LowPass& lowPass() const noexcept { return chain.template get<lowPassIndex>(); }
    KvGain<FloatType>& preGain() noexcept { return chain.template get<preGainIndex>(); }
    KvGain<FloatType>& postGain() noexcept { return chain.template get<postGainIndex>(); }
    const KvGain<FloatType>& preGain() const noexcept { return chain.template get<preGainIndex>(); }
    const KvGain<FloatType>& postGain() const noexcept { return chain.template get<postGainIndex>(); }

private:
    size_t preparedChannels = 0;
};
