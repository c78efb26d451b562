#pragma once
// Sound designs for the factory presets: an archetype per category shaped by traits.
#include <juce_core/juce_core.h>
#include <array>

namespace presetgen
{
struct OscDesign
{
    double gainL = 0.5, gainR = 0.5, level = 1.0;
    bool active = true;
    double position = 0.0;
    int semitones = 0;
};

struct LfoDesign
{
    double hz = 1.0;
    int waveform = 0;
    bool retrigger = true;
    bool hzMode = true;
};

struct EnvDesign
{
    float attack = 0.1f, decay = 0.1f, sustain = 0.5f, release = 0.1f;
};

struct FilterDesign
{
    bool active = true;
    int type = 0;
    double cutoff = 1000.0;
    double q = 0.7071067811865475;
};

struct DelayDesign
{
    float timeMs = 200.0f, feedback = 0.5f, mix = 0.5f;
    bool active = true;
};

struct ReverbDesign
{
    float roomSize = 0.5f, damping = 0.5f, wetLevel = 0.2f, dryLevel = 0.8f, width = 1.0f, freezeMode = 0.0f;
    bool active = false;
};

struct NoiseDesign
{
    bool active = false;
    int type = 1;
    float level = 1.0f;
    bool pathOne = true, pathTwo = false;
};

enum Source { fromAmpEnv, fromModEnv, fromLfo1, fromLfo2, numSources };
enum Dest { toAmp, toOsc1Pos, toOsc2Pos, toOsc1Pitch, toOsc2Pitch, toFilt1, toFilt2, toLfo1Rate, toLfo2Rate, numDests };

struct SoundDesign
{
    juce::String category, name;
    bool full = false; // also stores unison, sub, noise and oscillator tunings
    DelayDesign delay0, delay1;
    ReverbDesign reverb;
    bool unisonEnabled = false;
    double unisonAmount = 0.2;
    int numUnisonVoices = 2;
    int unisonType = 1;
    OscDesign sub { 0.5, 0.5, 0.8, false, 0.0, -12 };
    NoiseDesign noise;
    bool glideEnabled = false;
    float glideTime = 0.1f;
    float drive1Db = 0.0f, drive2Db = 0.0f;
    bool driveEnabled = false;
    LfoDesign lfo1, lfo2;
    float lfo1Attack = 0.1f, lfo2Attack = 0.1f;
    EnvDesign amp, modEnv;
    OscDesign osc1, osc2;
    juce::String osc1Wave = "Classic", osc2Wave = "Classic";
    FilterDesign filter1, filter2;
    bool modActive = true;
    std::array<std::array<double, numDests>, numSources> depth {};
};

// Builds one sound from its line in the design list; throws std::runtime_error on a bad line.
SoundDesign designFromLine (const juce::String& line);

// The stored form: the framework's XML block ("VC2!", length, XML text, zero byte).
juce::MemoryBlock toStateBlock (const SoundDesign&);

// Every wave name the synthesizer's catalogue holds.
bool isKnownWave (const juce::String& name);
} // namespace presetgen
