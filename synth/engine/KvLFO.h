#pragma once

// Low-frequency oscillator stepped at the control tick: reads the Classic table set at a
// shape's table position and pushes its faded output to its modulation links.

#include "synth/engine/KvADSR.h"
#include "synth/engine/Modulation.h"
#include "synth/engine/WaveTableOsc.h"

enum class Waveform : int
{
    sine = 0,
    triangle = 1,
    square = 2,
    saw = 3
};

class KvLFO : public Source, public WaveTableOsc
{
public:
    // Starts with the shared Classic tables.
    KvLFO();
    ~KvLFO() override = default;

    KvLFO (const KvLFO&) = delete;
    KvLFO& operator= (const KvLFO&) = delete;

    // The rate at which tick() runs (audio rate / 16); the increment follows the stored rate.
    void setSampleRate (double controlRate);

    // Rate in Hz: stored in _baseFrequency and played from the next tick.
    void setFrequency (double hz);

    // Tempo-synced rate as an increment per tick (kept in rateIncrement too).
    void setRateIncrement (double increment);

    // Stores the shape and moves the table position to it; unknown values change nothing else.
    void setWaveform (Waveform newWaveform);

    // One control tick: advance, read, scale by the fade envelope, push to the links at a
    // non-zero amount. Returns the pushed value.
    float tick (juce::KvADSR& fadeEnvelope);

    // A tick for an LFO whose links are all at depth 0: phase, table position and fade move on
    // as in tick(), but nothing is read or pushed.
    void tickUnheard (juce::KvADSR& fadeEnvelope);

    // After all pushes of a tick: takes up the rate modulation sum.
    void applyModulation();

    static double tablePositionFor (Waveform w) noexcept;

    // Tempo mode: Hz for a cycle of beatRate whole notes at bpm (0 for a non-positive beat rate).
    static double frequencyForBeatRate (double beatRate, double bpm) noexcept
    {
        return beatRate > 0.0 ? (1.0 / beatRate) * 0.25 * bpm / 60.0 : 0.0;
    }

    double rateModulation = 0.0;
    double sampleRate = 0.0;
    double rateIncrement = 0.0;
    double _baseFrequency = 1.0;
    double currentFrequency = 0.0;
    double _beatRate = 0.0;
    LambdaTarget rateTarget;
    bool _retrigger = true;
    bool _isHzMode = true;
    Waveform _waveform = Waveform::sine;

private:
    void deriveIncrement();

    double derivedFrequency = 0.0;  // the _baseFrequency the increment was last derived from
};
