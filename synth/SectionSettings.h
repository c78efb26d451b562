#pragma once

#include "synth/engine/KvLFO.h"

// What the editor shows of one section, read from voice 0 (or the processor) in one short
// locked read so that a refresh or a repaint never mixes two states. Default values are what
// a section shows when there is no voice to read.

struct OscillatorSettings
{
    bool active = false;
    double level = 0.0;     // linear gain 0..2
    double position = 0.0;  // stored table position 0..1
    double gainRight = 0.5; // target of the right pan gain
    int semitones = 0;
};

struct SubOscillatorSettings
{
    bool active = false;
    double level = 0.0;
    double position = 0.0;
    int semitones = 0;
};

struct NoiseSettings
{
    bool active = false;
    float level = 0.0f;
    int type = 1;
    bool toFilter1 = false;
    bool toFilter2 = false;
};

struct UnisonSettings
{
    bool active = false;
    double amount = 0.0;
    int type = 1;
    int voices = 2; // the count asked for, even while a voice still waits to take it over
};

struct FilterSettings
{
    bool active = false;
    int type = 0;
    double cutoff = 40.0;                    // the user's cutoff (target of the base ramp), Hz
    double resonance = 0.7071067811865475;   // Q
};

struct DriveSettings
{
    bool active = false;
    float amount = 0.0f; // 0..1
};

struct ReverbSettings
{
    bool active = false;
    float roomSize = 0.0f;
    float width = 0.0f;
    float wetLevel = 0.0f;
};

struct DelaySettings
{
    bool active = false;
    float time0 = 0.0f, time1 = 0.0f; // ms
    float mix = 0.0f;
    double masterFeedback = 0.0;
    bool beatRateMode = false;
    double bpm = 120.0;
};

struct LfoSettings
{
    bool hzMode = false;
    double baseFrequency = 0.0;
    double beatRate = 0.0;
    bool retrigger = false;
    Waveform waveform = Waveform::sine;
    float attack = 0.0f;
};

// What an LFO shape display polls each tick.
struct LfoDisplayValues
{
    float modulatedFrequency = 0.0f;
    double baseFrequency = 1.0;
    double bpm = 120.0;
    double position = 0.0;
    float attack = 0.0f;
};

struct GlideSettings
{
    bool active = false;
    float time = 0.0f;
};

enum class EnvelopeStage
{
    attack,
    decay,
    sustain,
    release
};
