#pragma once
// A stored synthesizer state as plain values. It is resolved from the state's tree with no
// lock held (every lookup by name, however large the tree), so the locked section of a load
// only copies these values into the processor and its voices.
#include "synth/ModDestination.h"
#include "synth/SerialisationTree.h"
#include "synth/SynthParameter.h"

#include <array>
#include <optional>
#include <vector>

namespace StoredSynthState
{
// Depth keys: source prefixes in writing order, then the destinations in writing order.
constexpr int numDepthSources = 4;
extern const char* const depthSources[numDepthSources];

struct DepthKey
{
    const char* suffix;
    ModDestination::Type destination;
};
extern const DepthKey depthKeys[ModDestination::count];

juce::String depthKeyName (int source, const DepthKey& key);

struct ReverbValues
{
    float roomSize, damping, wetLevel, dryLevel, width, freezeMode;
    bool active;
};

struct NoiseValues
{
    bool active;
    int type;
    float level;
    bool toPathOne, toPathTwo;
};

// An absent child is an empty optional: its object stays as it is (apart from the sub
// oscillator, which is reset).
struct Values
{
    float masterLevel = 0.5f;
    double bpm = 120.0;

    bool hasControllerMap = false;
    std::vector<CCPair> controlPairs;

    std::optional<KvDelayLine::Parameters> delay0, delay1;
    bool delay0HasFeedback = false, delay1HasFeedback = false;
    std::optional<float> masterFeedback; // missing: the feedback of delay line 0
    bool delayBeatRateMode = true;
    std::optional<ReverbValues> reverb;

    juce::String osc1WaveName, osc2WaveName;

    // Every voice's settings.
    bool unisonEnabled = true;
    double unisonAmount = 0.2;
    int numUnisonVoices = 2;
    int unisonType = 2;
    std::optional<SerialisationTree::OscValues> subOsc;
    NoiseValues noise {};
    float glideTime = 0.0f;
    bool glideEnabled = false;
    std::optional<float> drive1Db, drive2Db;
    bool driveEnabled = false;
    std::optional<SerialisationTree::LfoValues> lfo1, lfo2;
    float lfo1Attack = 0.1f, lfo2Attack = 0.1f;
    std::optional<juce::KvADSR::Parameters> ampParameters, modParameters;
    std::optional<SerialisationTree::OscValues> osc1, osc2;
    std::optional<SerialisationTree::FilterValues> filter1, filter2;
    bool isModActive = true;
    std::array<std::array<float, ModDestination::count>, numDepthSources> depths {};
};

// Everything a load needs from the tree, each value limited to what the engine plays.
Values resolve (const juce::ValueTree& root);

constexpr double minBpm = 20.0, maxBpm = 999.0;
constexpr float maxGlideSeconds = 10.0f;
constexpr float maxMasterLevel = 2.0f;
// A hostile state could hold any number of pairs; the map never needs more than one per
// controller and parameter.
constexpr size_t maxStoredPairs = 128 * 33;
} // namespace StoredSynthState
