/*
 * Steps a table oscillator at control rate and sends its faded value to the linked targets. Pushes
 * aimed at its own rate gather in rateModulation; applyModulation, called after the pushes of a
 * tick, turns the sum into the increment for the next advance and clears it.
 */
#include "synth/engine/KvLFO.h"

#include "synth/engine/WaveUtils.h"

#include <algorithm>

KvLFO::KvLFO()
{
    setTables (classicWaveTables());
    rateTarget.callback = [this] (double value, ProcessType type, double amount) {
        if (type == ProcessType::audioRate || type == ProcessType::controlRate)
            rateModulation += value * amount;
    };
}

double KvLFO::tablePositionFor (Waveform w) noexcept
{
    switch (w)
    {
        case Waveform::sine: return 0.0;
        case Waveform::triangle: return 0.33;
        case Waveform::square: return 1.0;
        case Waveform::saw: return 0.66;
    }
    // Lies outside the table positions, which run from 0 to 1, so setWaveform leaves its target
    // alone.
    return -1.0;
}

void KvLFO::deriveIncrement()
{
    // Recorded even without a sample rate, as setSampleRate derives the increment again.
    derivedFrequency = _baseFrequency;
    if (sampleRate > 0.0)
    {
        phaseIncrement = _baseFrequency / sampleRate;
        selectTable();
    }
}

void KvLFO::setSampleRate (double controlRate)
{
    sampleRate = controlRate;
    deriveIncrement();
}

void KvLFO::setFrequency (double hz)
{
    _baseFrequency = hz;
    deriveIncrement();
}

void KvLFO::setRateIncrement (double increment)
{
    rateIncrement = increment;
    phaseIncrement = increment;
    selectTable();
    // Hz are worked back from the increment so that modulation scales a tempo rate too; the
    // matching derivedFrequency keeps applyModulation from deriving it anew.
    _baseFrequency = increment * sampleRate;
    derivedFrequency = _baseFrequency;
}

void KvLFO::setWaveform (Waveform newWaveform)
{
    _waveform = newWaveform;
    const double target = tablePositionFor (newWaveform);
    if (target >= 0.0)
        position.setTargetValue (target);
}

float KvLFO::tick (juce::KvADSR& fadeEnvelope)
{
    advance();
    const float value = GetOutput() * fadeEnvelope.getNextSample();
    sendToLinked (value, ProcessType::controlRate);
    return value;
}

void KvLFO::tickUnheard (juce::KvADSR& fadeEnvelope)
{
    advance();
    position.getNextValue(); // what reading the table would step
    fadeEnvelope.getNextSample();
}

void KvLFO::applyModulation()
{
    if (rateModulation != 0.0)
    {
        const double m = rateModulation;
        rateModulation = 0.0;
        // A base of 2 Hz with m = 0.5 plays at 3 Hz; m = -1 gives 0, raised to 0.1. _baseFrequency
        // stays unchanged, so modulation does not compound.
        currentFrequency = std::clamp (_baseFrequency + _baseFrequency * m, 0.1, 30.0);
        if (sampleRate > 0.0)
        {
            phaseIncrement = currentFrequency / sampleRate;
            selectTable();
        }
        return;
    }

    currentFrequency = _baseFrequency;
    // A rate written straight into _baseFrequency (a loaded state) is played from here.
    if (_baseFrequency != derivedFrequency)
        deriveIncrement();
}
