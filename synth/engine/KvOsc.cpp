/*
 * Turns a note's increment and the modulation gathered since the last control tick into the
 * inherited phase increment and table position. The target callbacks add into two sums;
 * applyModulation takes them up, zeroes them and works from the base that setIncrement stored.
 * prepare has to come before modulated pitch, because the clamp works in Hz and divides by the
 * sample rate.
 */
#include "synth/engine/KvOsc.h"

#include <algorithm>
#include <cmath>

KvOsc::KvOsc()
{
    bindTargets();
}

KvOsc::KvOsc (const KvOsc& other)
    : WaveTableOsc (other),
      pitchModulation (other.pitchModulation),
      positionModulation (other.positionModulation),
      baseIncrement (other.baseIncrement),
      modulatedIncrement (other.modulatedIncrement),
      _currentPosition (other._currentPosition),
      sampleRate (other.sampleRate),
      _oscGainL (other._oscGainL),
      _oscGainR (other._oscGainR),
      pan (other.pan),
      _oscLevel (other._oscLevel),
      fade (other.fade),
      _isActive (other._isActive),
      _semitone_tune (other._semitone_tune)
{
    // The callbacks capture this, so copied ones would add into the other oscillator's sums.
    bindTargets();
}

KvOsc& KvOsc::operator= (const KvOsc& other)
{
    if (this == &other)
        return *this;
    WaveTableOsc::operator= (other);
    pitchModulation = other.pitchModulation;
    positionModulation = other.positionModulation;
    baseIncrement = other.baseIncrement;
    modulatedIncrement = other.modulatedIncrement;
    _currentPosition = other._currentPosition;
    sampleRate = other.sampleRate;
    _oscGainL = other._oscGainL;
    _oscGainR = other._oscGainR;
    pan = other.pan;
    _oscLevel = other._oscLevel;
    fade = other.fade;
    _isActive = other._isActive;
    _semitone_tune = other._semitone_tune;
    return *this;  // targets stay bound to this object's accumulators
}

void KvOsc::bindTargets()
{
    // The sum is a fraction of the base frequency: value 0.1 at amount 1 adds 1.5 at audio rate
    // but 0.01 at control rate.
    pitchTarget.callback = [this] (double value, ProcessType type, double amount) {
        if (type == ProcessType::audioRate)
            pitchModulation += value * amount * 15.0;
        else if (type == ProcessType::controlRate)
            pitchModulation += value * amount / 10.0;
    };
    positionTarget.callback = [this] (double value, ProcessType type, double amount) {
        if (type == ProcessType::audioRate || type == ProcessType::controlRate)
            positionModulation += value * amount;
    };
}

void KvOsc::setIncrement (double increment)
{
    // Twelve semitones double the increment; a later change of _semitone_tune needs another call.
    baseIncrement = phaseIncrement = increment * std::pow (2.0, _semitone_tune / 12.0);
    selectTable();
}

void KvOsc::applyModulation()
{
    if (pitchModulation != 0.0)
    {
        const double m = pitchModulation;
        pitchModulation = 0.0;
        const double f = baseIncrement * sampleRate;
        // From a base of 440 Hz, 0.5 gives 660 Hz, while -1 gives 0 and is raised to 20.
        const double modulated = std::clamp (f + f * m, 20.0, 20000.0);
        modulatedIncrement = phaseIncrement = modulated / sampleRate;
    }
    else
    {
        modulatedIncrement = phaseIncrement = baseIncrement;
    }
    selectTable();

    if (positionModulation != 0.0)
    {
        // _currentPosition itself stays put, so offsets do not pile up over ticks: 0.8 plus 0.5
        // ends at 1.
        position.setTargetValue (std::clamp (_currentPosition + positionModulation, 0.0, 1.0));
        positionModulation = 0.0;
    }
}

void KvOsc::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // At 48 kHz this makes 96 samples for position, 2400 for gains and level, and 480 for the
    // fade.
    position.reset ((int) std::floor (0.002 * newSampleRate));
    _oscGainL.reset ((int) std::floor (0.05 * newSampleRate));
    _oscGainR.reset ((int) std::floor (0.05 * newSampleRate));
    _oscLevel.reset ((int) std::floor (0.05 * newSampleRate));
    fade.reset ((int) std::floor (0.01 * newSampleRate));
}

void KvOsc::setActive (bool shouldBeActive)
{
    _isActive = shouldBeActive;
    fade.setTargetValue (shouldBeActive ? 1.0 : 0.0);
}
