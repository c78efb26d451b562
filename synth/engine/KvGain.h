/*
 * Multiplies samples by a gain that glides linearly to each new target. setGainLinear moves only
 * the target; process, processSample and getNextGain all step the same ramp, so each sample index
 * must be drawn just once. The ramp length comes from the sample rate and the duration together,
 * and setting either one ends a running glide at its target.
 */
#pragma once

#include <juce_dsp/juce_dsp.h>

// A linear gain with a linear ramp: one value per sample index, shared by the channels.
template <typename FloatType>
class KvGain
{
public:
    KvGain() { gain.setCurrentAndTargetValue ((FloatType) 1); }

    void setGainLinear (FloatType newGain) noexcept { gain.setTargetValue (newGain); }
    FloatType getGainLinear() const noexcept { return gain.getTargetValue(); }
    FloatType getCurrentGain() const noexcept { return gain.getCurrentValue(); }
    bool isSmoothing() const noexcept { return gain.isSmoothing(); }

    void setRampDurationSeconds (double seconds) noexcept
    {
        rampDurationSeconds = seconds;
        reset();
    }

    double getRampDurationSeconds() const noexcept { return rampDurationSeconds; }

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = spec.sampleRate;
        reset();
    }

    // Restarts the ramp at its target.
    void reset() noexcept
    {
        // Before prepare the rate is 0, so no step count exists and new targets apply at once.
        // Afterwards 0.5 s at 48000 Hz gives 24000 steps.
        if (sampleRate > 0)
            gain.reset (sampleRate, rampDurationSeconds);
        else
            gain.setCurrentAndTargetValue (gain.getTargetValue());
    }

    FloatType processSample (FloatType x) noexcept { return x * gain.getNextValue(); }

    // The gain for the next sample index, advancing the ramp one step.
    FloatType getNextGain() noexcept { return gain.getNextValue(); }

    template <typename ProcessContext>
    void process (const ProcessContext& context) noexcept
    {
        auto&& in = context.getInputBlock();
        auto&& out = context.getOutputBlock();
        const auto numSamples = out.getNumSamples();
        const auto numChannels = out.getNumChannels();

        if (context.isBypassed)
        {
            // The ramp moves on during bypass, so processing resumes at the gain the elapsed
            // samples call for.
            gain.skip ((int) numSamples);
            if (! context.usesSeparateInputAndOutputBlocks())
                return;
            out.copyFrom (in);
            return;
        }

        if (! gain.isSmoothing())
        {
            out.replaceWithProductOf (in, gain.getCurrentValue());
            return;
        }

        for (size_t i = 0; i < numSamples; ++i)
        {
            // Drawn once per index, outside the channel loop; drawing per channel would run a
            // stereo ramp at twice the speed.
            const auto g = gain.getNextValue();
            for (size_t ch = 0; ch < numChannels; ++ch)
                out.setSample ((int) ch, (int) i, in.getSample ((int) ch, (int) i) * g);
        }
    }

private:
    juce::SmoothedValue<FloatType, juce::ValueSmoothingTypes::Linear> gain;
    double sampleRate = 0;
    double rampDurationSeconds = 0;
};
