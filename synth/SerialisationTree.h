#pragma once
// Puts the synthesizer's objects into child value trees and reads them back, and turns a
// stored state block back into a tree.
//
// Stored states are outside input: a number that is not finite counts as missing, and
// every value read is limited to what the engine can play.
#include "synth/engine/Drive.h"
#include "synth/engine/KvADSR.h"
#include "synth/engine/KvDelayLine.h"
#include "synth/engine/KvFilter.h"
#include "synth/engine/KvLFO.h"
#include "synth/engine/KvOsc.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <unordered_map>

namespace SerialisationTree
{
//==============================================================================
// Writing.

template <typename T>
void SetDataInValueTree (juce::ValueTree& tree, const juce::String& key, T value)
{
    tree.setProperty (key, value, nullptr);
}

// A float is stored widened to double, so its text shows the float's exact value.
template <>
inline void SetDataInValueTree<float> (juce::ValueTree& tree, const juce::String& key, float value)
{
    tree.setProperty (key, (double) value, nullptr);
}

void writeObject (juce::ValueTree& tree, const KvDelayLine::Parameters&);
void writeObject (juce::ValueTree& tree, const KvOsc&);
void writeObject (juce::ValueTree& tree, const Drive<float>&);
void writeObject (juce::ValueTree& tree, const KvLFO&);
void writeObject (juce::ValueTree& tree, const juce::KvADSR::Parameters&);
void writeObject (juce::ValueTree& tree, const KvFilter&);

// Appends a child of type `name` holding the object's keys; a null object writes nothing.
template <typename T>
void SetObjectInValueTree (juce::ValueTree& parent, const juce::String& name, T* object)
{
    if (object == nullptr)
        return;
    juce::ValueTree child (name);
    writeObject (child, *object);
    parent.appendChild (child, nullptr);
}

//==============================================================================
// Reading.

// Parses a "VC2!" XML block into `tree`; leaves `tree` untouched when the block does not parse.
void MemoryBlockToValueTree (const juce::MemoryBlock& block, juce::ValueTree& tree);

template <typename T>
T GetDataFromValueTree (juce::ValueTree& tree, const juce::String& name, T defaultValue);

template <>
juce::String GetDataFromValueTree<juce::String> (juce::ValueTree& tree, const juce::String& name, juce::String defaultValue);

// Field readers: a missing or non-finite value takes the default, then the result is
// limited to [lo, hi]. Integers keep only the text's leading integer ("7.8" reads 7).
double readNumber (const juce::ValueTree& tree, const juce::Identifier& key, double defaultValue, double lo, double hi);
float readFloat (const juce::ValueTree& tree, const juce::Identifier& key, float defaultValue, float lo, float hi);
int readInt (const juce::ValueTree& tree, const juce::Identifier& key, int defaultValue, int lo, int hi);
bool readBool (const juce::ValueTree& tree, const juce::Identifier& key, bool defaultValue);

// The first child of each type, found in one pass over the children: a lookup by name then
// costs the same however many children a (hostile) tree holds.
class ChildIndex
{
public:
    explicit ChildIndex (const juce::ValueTree& tree);

    // The first child of that type, or an invalid tree.
    juce::ValueTree operator[] (const juce::Identifier& type) const;

private:
    // Identifiers are pooled: one name, one address.
    std::unordered_map<const void*, juce::ValueTree> firstOfType;
};

// Plain values of the objects whose setters act on the engine (ramps, coefficients), read
// from a tree with no lock held and applied to the object later.
struct OscValues
{
    double gainL = 0.5, gainR = 0.5, level = 1.0;
    bool active = true;
    double position = 0.0;
    int semitones = 0;
};

struct LfoValues
{
    double baseFrequency = 0.1, beatRate = 0.0;
    int waveform = 0;
    bool retrigger = true;
    std::optional<bool> isHzMode; // missing: the LFO keeps its mode
};

struct FilterValues
{
    bool active = true;
    int type = lowPass;
    double cutoff = 1000.0, resonance = KvFilter::defaultResonance;
};

OscValues readOscValues (const juce::ValueTree& tree);
LfoValues readLfoValues (const juce::ValueTree& tree);
FilterValues readFilterValues (const juce::ValueTree& tree);
float readDriveDb (const juce::ValueTree& tree);

void applyValues (const OscValues&, KvOsc&);
void applyValues (const LfoValues&, KvLFO&);
void applyValues (const FilterValues&, KvFilter&);

void readObject (const juce::ValueTree& tree, KvDelayLine::Parameters&);
void readObject (const juce::ValueTree& tree, KvOsc&);
void readObject (const juce::ValueTree& tree, Drive<float>&);
void readObject (const juce::ValueTree& tree, KvLFO&);
void readObject (const juce::ValueTree& tree, juce::KvADSR::Parameters&);
void readObject (const juce::ValueTree& tree, KvFilter&);

// Reads the first child of type `name` into the object: false (and nothing read) when the
// object is null or the child is absent.
template <typename T>
bool GetObjectFromValueTree (juce::ValueTree& tree, const juce::String& name, T* object)
{
    if (object == nullptr)
        return false;
    auto child = tree.getChildWithName (name);
    if (! child.isValid())
        return false;
    readObject (child, *object);
    return true;
}

//==============================================================================
// The ranges the engine plays; loaded values are limited to them.
namespace Limits
{
    constexpr double minQ = KvFilter::defaultResonance, maxQ = KvFilter::defaultResonance + 10.0;
    constexpr double minCutoff = 20.0, maxCutoff = 20000.0;
    constexpr double minLfoHz = 0.01, maxLfoHz = 300.0;
    constexpr double minBeatRate = 1.0 / 64.0, maxBeatRate = 16.0;
    constexpr float maxEnvelopeSeconds = 20.0f;
    constexpr float minDelayMs = 5.0f, maxDelayMs = 2000.0f;
    constexpr int minSemitones = -24, maxSemitones = 24;
    constexpr double maxOscLevel = 2.0;
    constexpr float maxDriveDb = 42.0f;
} // namespace Limits
} // namespace SerialisationTree
