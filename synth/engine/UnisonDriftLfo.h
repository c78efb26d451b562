#pragma once

#include <juce_dsp/juce_dsp.h>

// The slow sine that drifts one unison copy's pitch. It steps exactly as the framework's
// oscillator with a 128-point sine table does (phase, 50 ms frequency ramp, table over -pi..pi),
// without the function wrapper around the table, and with one table for every copy of every voice.
class UnisonDriftLfo
{
public:
    UnisonDriftLfo() { sineTable(); } // built here, never first on the audio thread

    void setFrequency (double hz, bool force = false) noexcept
    {
        if (force)
            frequency.setCurrentAndTargetValue (hz);
        else
            frequency.setTargetValue (hz);
    }

    double getFrequency() const noexcept { return frequency.getTargetValue(); }

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = spec.sampleRate;
        reset();
    }

    void reset() noexcept
    {
        phase.reset();
        if (sampleRate > 0)
            frequency.reset (sampleRate, 0.05);
    }

    double processSample (double input) noexcept
    {
        return input + sineTable() (phase.advance (nextIncrement()) - juce::MathConstants<double>::pi);
    }

    // processSample (0.0) of each of n drift sines, written to out: the table is looked up once,
    // and out, unlike a member array, cannot be taken for one of the sines' own fields.
    static void stepEach (UnisonDriftLfo* lfos, int n, double* out) noexcept
    {
        const auto& table = sineTable();
        for (int k = 0; k < n; ++k)
        {
            auto& lfo = lfos[k];
            out[k] = 0.0 + table (lfo.phase.advance (lfo.nextIncrement()) - juce::MathConstants<double>::pi);
        }
    }

    static const juce::dsp::LookupTableTransform<double>& sineTable()
    {
        static const juce::dsp::LookupTableTransform<double> table ([] (double x) { return std::sin (x); },
                                                                    -juce::MathConstants<double>::pi,
                                                                    juce::MathConstants<double>::pi, 128);
        return table;
    }

private:
    // The phase step for the next sample; a frequency at rest keeps the step it last gave.
    double nextIncrement() noexcept
    {
        if (! frequency.isSmoothing() && frequency.getTargetValue() == steadyFrequency && sampleRate == steadyRate)
            return steadyIncrement;
        const auto hz = frequency.getNextValue();
        const auto increment = juce::MathConstants<double>::twoPi * hz / sampleRate;
        steadyFrequency = hz;
        steadyRate = sampleRate;
        steadyIncrement = increment;
        return increment;
    }

    juce::dsp::Phase<double> phase;
    double steadyFrequency = -1.0, steadyRate = 0.0, steadyIncrement = 0.0;
    juce::SmoothedValue<double> frequency { 440.0 };
    double sampleRate = 48000.0;
};
