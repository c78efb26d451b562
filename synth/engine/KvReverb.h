#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <vector>

namespace juce
{
// The master reverb: the framework's reverb (eight parallel combs and four serial all-passes per
// channel, with its tunings, smoothing and gains), computed with the same operations in the same
// order, so that it gives the framework's output to the bit. Its delay lines wrap by comparison
// instead of a division per line and sample. The dry path has a gain of 2 and the wet path of 3
// (scaled by the width), which the processor compensates after it.
class KvReverb
{
public:
    using Parameters = Reverb::Parameters;

    KvReverb()
    {
        setParameters (Parameters());
        setSampleRate (44100.0);
    }

    const Parameters& getParameters() const noexcept { return parameters; }

    void setParameters (const Parameters& newParams)
    {
        const float wetScaleFactor = 3.0f;
        const float dryScaleFactor = 2.0f;

        const float wet = newParams.wetLevel * wetScaleFactor;
        dryGain.setTargetValue (newParams.dryLevel * dryScaleFactor);
        wetGain1.setTargetValue (0.5f * wet * (1.0f + newParams.width));
        wetGain2.setTargetValue (0.5f * wet * (1.0f - newParams.width));

        gain = isFrozen (newParams.freezeMode) ? 0.0f : 0.015f;
        parameters = newParams;
        updateDamping();
    }

    // Sizes the delay lines for the rate (allocates: not on the audio thread) and clears them
    // and the combs' filter states.
    void setSampleRate (double sampleRate)
    {
        static constexpr short combTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 }; // at 44.1 kHz
        static constexpr short allPassTunings[] = { 556, 441, 341, 225 };
        const int stereoSpread = 23;
        const int intSampleRate = (int) sampleRate;

        for (size_t i = 0; i < numCombs; ++i)
        {
            comb[0][i].setSize ((intSampleRate * combTunings[i]) / 44100);
            comb[1][i].setSize ((intSampleRate * (combTunings[i] + stereoSpread)) / 44100);
        }
        for (size_t i = 0; i < numAllPasses; ++i)
        {
            allPass[0][i].setSize ((intSampleRate * allPassTunings[i]) / 44100);
            allPass[1][i].setSize ((intSampleRate * (allPassTunings[i] + stereoSpread)) / 44100);
        }

        reset(); // the framework clears every line and comb state when it sizes them

        const double smoothTime = 0.01;
        for (auto* s : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
            s->reset (sampleRate, smoothTime);
    }

    void reset() noexcept
    {
        for (auto& channel : comb)
            for (auto& c : channel)
                c.clear();
        for (auto& channel : allPass)
            for (auto& a : channel)
                a.clear();
    }

    void processStereo (float* const left, float* const right, const int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float input = (left[i] + right[i]) * gain;
            float outL = 0, outR = 0;

            const float damp = damping.getNextValue();
            const float feedbck = feedback.getNextValue();

            for (size_t j = 0; j < numCombs; ++j) // the combs in parallel, summed in order
            {
                outL += comb[0][j].process (input, damp, feedbck);
                outR += comb[1][j].process (input, damp, feedbck);
            }
            for (size_t j = 0; j < numAllPasses; ++j) // the all-passes in series
            {
                outL = allPass[0][j].process (outL);
                outR = allPass[1][j].process (outR);
            }

            const float dry = dryGain.getNextValue();
            const float wet1 = wetGain1.getNextValue();
            const float wet2 = wetGain2.getNextValue();

            left[i] = outL * wet1 + outR * wet2 + left[i] * dry;
            right[i] = outR * wet1 + outL * wet2 + right[i] * dry;
        }
    }

private:
    static bool isFrozen (float freezeMode) noexcept { return freezeMode >= 0.5f; }

    void updateDamping() noexcept
    {
        const float roomScaleFactor = 0.28f;
        const float roomOffset = 0.7f;
        const float dampScaleFactor = 0.4f;

        if (isFrozen (parameters.freezeMode))
            setDamping (0.0f, 1.0f);
        else
            setDamping (parameters.damping * dampScaleFactor, parameters.roomSize * roomScaleFactor + roomOffset);
    }

    void setDamping (float dampingToUse, float roomSizeToUse) noexcept
    {
        damping.setTargetValue (dampingToUse);
        feedback.setTargetValue (roomSizeToUse);
    }

    // A delay line of at least one sample whose index steps on and wraps to 0 at its end.
    struct DelayLine
    {
        std::vector<float> buffer = std::vector<float> (1, 0.0f);
        int index = 0;

        // Keeps the index when the size stays; the owner clears the line.
        void setSize (int size)
        {
            size = std::max (size, 1);
            if (size != (int) buffer.size())
            {
                buffer.assign ((size_t) size, 0.0f);
                index = 0;
            }
        }

        void clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }

        void stepOn() noexcept
        {
            if (++index == (int) buffer.size())
                index = 0;
        }
    };

    struct CombFilter : DelayLine
    {
        float last = 0.0f;

        void clear() noexcept
        {
            last = 0.0f;
            DelayLine::clear();
        }

        float process (float input, float damp, float feedbackLevel) noexcept
        {
            const float output = buffer[(size_t) index];
            last = (output * (1.0f - damp)) + (last * damp);
            JUCE_UNDENORMALISE (last);

            float temp = input + (last * feedbackLevel);
            JUCE_UNDENORMALISE (temp);
            buffer[(size_t) index] = temp;
            stepOn();
            return output;
        }
    };

    struct AllPassFilter : DelayLine
    {
        float process (float input) noexcept
        {
            const float bufferedValue = buffer[(size_t) index];
            float temp = input + (bufferedValue * 0.5f);
            JUCE_UNDENORMALISE (temp);
            buffer[(size_t) index] = temp;
            stepOn();
            return bufferedValue - input;
        }
    };

    static constexpr size_t numCombs = 8, numAllPasses = 4;

    Parameters parameters;
    float gain = 0.015f;
    std::array<std::array<CombFilter, numCombs>, 2> comb;
    std::array<std::array<AllPassFilter, numAllPasses>, 2> allPass;
    SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
};
} // namespace juce
