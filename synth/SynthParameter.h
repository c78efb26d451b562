#pragma once

// The 33 synthesizer parameters a MIDI controller can drive. The value minus 1 is the
// slot of the parameter's callback in MidiCCManager; 0 means "none" (the learn default).
enum class SynthParameter : int
{
    none = 0,
    filter1Cutoff = 1,
    filter1Resonance,
    filter2Cutoff,
    filter2Resonance,
    osc1Position,
    osc1Pan,
    osc1Level,
    osc2Position,
    osc2Pan,
    osc2Level,
    ampAttack,
    ampDecay,
    ampSustain,
    ampRelease,
    envAttack,
    envDecay,
    envSustain,
    envRelease,
    lfo1Rate,
    lfo2Rate,
    delay0Time,
    delay1Time,
    delayFeedback,
    delayMix,
    reverbRoomSize,
    reverbWidth,
    reverbMix,
    drive,
    glideTime,
    subLevel,
    subPosition,
    noiseLevel,
    unisonAmount = 33
};

// One controller assignment: controller number `cc` (0..127) drives `synthParameter`.
struct CCPair
{
    int cc = 0;
    SynthParameter synthParameter = SynthParameter::none;

    bool operator== (const CCPair& other) const noexcept
    {
        return cc == other.cc && synthParameter == other.synthParameter;
    }
};
