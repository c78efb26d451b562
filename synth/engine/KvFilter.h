#pragma once

#include "synth/engine/Modulation.h"

#include <juce_dsp/juce_dsp.h>

#include <limits>
#include <vector>

// The filter mode; the order is that of the state-variable filter's responses.
enum FilterType : int
{
    lowPass = 0,
    bandPass = 1,
    highPass = 2
};

// Resonant state-variable filter of a voice path with a modulatable cutoff. The cutoff ramps
// and the modulation are stepped once per control tick; the audio runs per block.
class KvFilter
{
public:
    using StateVariableParameters = juce::dsp::StateVariableFilter::Parameters<float>;

    static constexpr double defaultResonance = 0.7071067811865475;

    // The framework's state-variable filter (topology-preserving form) per channel, all
    // channels sharing one parameter set {type, g, R2, h}.
    struct ChannelFilters
    {
        struct State
        {
            float s1 = 0.0f, s2 = 0.0f;
        };

        StateVariableParameters::Ptr state { new StateVariableParameters() };
        std::vector<State> channels;

        void prepare (const juce::dsp::ProcessSpec& spec);
        void reset() noexcept;
    };

    ChannelFilters filter;
    LambdaTarget cutoffTarget;
    double sampleRate = 44100.0;
    juce::SmoothedValue<double> cutoff { 1000.0 };
    juce::SmoothedValue<double> modulatedCutoff { 1000.0 };
    double _resonance = defaultResonance;
    int _filterType = lowPass;
    int previousType = 3; // none yet: the first block crossfades into _filterType
    bool _active = true;
    bool wasActive = true;
    double cutoffModulation = 0.0;

    KvFilter();
    KvFilter (const KvFilter&) = delete;
    KvFilter& operator= (const KvFilter&) = delete;

    // Per-channel filters for the spec, state cleared, cutoff ramps of floor(sr x 0.01 / 32)
    // control ticks restarted at their targets.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // The user's cutoff, clamped to 0 .. sr/2 - 1; coefficients follow from the ramp's start.
    void setCutOff (double hz);

    // New resonance (Q) with the coefficients recomputed at once from the present cutoff.
    void setResonance (double q);

    // Once per control tick: steps the cutoff ramp and consumes the modulation sum.
    void computeFreqMod();

    // While the voice is silent: the modulated cutoff jumps to the user's cutoff.
    void snapToCutoff();

    // Coefficients g, R2, h for a cutoff, computed in single precision.
    void computeCoefficients (double hz);

    // Writes a mode 0..2 into the shared parameters; other values keep the present mode.
    void setMode (int type) noexcept;
    int getMode() const noexcept;

    // Filters the block in place with the present mode.
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    void reset() noexcept { filter.reset(); }

    // The coefficients in use, brought up to the last tick's cutoff first.
    StateVariableParameters& parameters() noexcept
    {
        updateCoefficients();
        return *filter.state;
    }

private:
    // Ticks only note the cutoff; the coefficients are read once per block, so the tangent is
    // taken then, from the last cutoff noted.
    void deferCoefficients (double hz) noexcept
    {
        pendingCutoff = hz;
        coefficientsPending = true;
    }
    void updateCoefficients() noexcept
    {
        if (coefficientsPending)
            computeCoefficients (pendingCutoff);
    }

    double pendingCutoff = 0.0;
    bool coefficientsPending = false;
    // What the coefficients in use were computed from: a silent voice snaps to the same cutoff
    // block after block.
    double coefficientsHz = std::numeric_limits<double>::quiet_NaN();
    double coefficientsResonance = 0.0, coefficientsSampleRate = 0.0;
};
