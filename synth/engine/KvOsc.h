#pragma once

// Voice oscillator: a WaveTableOsc with the note's increment, level, pan gains, on/off fade,
// semitone offset and two modulation targets (pitch and table position).

#include "synth/engine/Modulation.h"
#include "synth/engine/WaveTableOsc.h"

class KvOsc : public WaveTableOsc
{
public:
    using Smoothed = juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>;

    KvOsc();
    // Copies share the immutable tables and get targets bound to their own accumulators.
    KvOsc (const KvOsc& other);
    KvOsc& operator= (const KvOsc& other);

    // Note start and pitch bend: frequency / sample rate, before the semitone offset.
    void setIncrement (double increment);

    // Once per control tick: takes up the pitch and position modulation sums.
    void applyModulation();

    // Stores the sample rate and sets the ramp lengths, each ramp restarted at its target.
    void prepare (double newSampleRate);

    // Switches the oscillator on or off; the fade ramps the change.
    void setActive (bool shouldBeActive);

    double pitchModulation = 0.0;
    double positionModulation = 0.0;
    double baseIncrement = 0.0;
    double modulatedIncrement = 0.0;
    double _currentPosition = 0.0;
    double sampleRate = 0.0;
    LambdaTarget pitchTarget;
    LambdaTarget positionTarget;
    Smoothed _oscGainL { 0.5 };
    Smoothed _oscGainR { 0.5 };
    double pan = 0.0;
    Smoothed _oscLevel { 1.0 };
    Smoothed fade { 0.0 };
    bool _isActive = true;
    int _semitone_tune = 0;

private:
    void bindTargets();
};
