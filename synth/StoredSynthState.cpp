/*
 * Resolves a stored state's tree into one Values struct without touching the processor or its
 * voices. The root's children are indexed by type once; root properties are then read directly,
 * and most children go through readChild, which keeps "absent" distinct from "present with
 * defaults". The depth tables define both the property names of the modulation depths and the
 * layout of the resolved depth array, so code that uses that array must go through the same
 * tables.
 */
#include "synth/StoredSynthState.h"

#include <cmath>
#include <limits>

namespace StoredSynthState
{
using namespace SerialisationTree;

// A prefix's position is the first index of Values::depths, so reordering this list would assign
// the resolved depths to other sources.
const char* const depthSources[numDepthSources] = { "adsr", "env", "lfo1", "lfo2" };

// This order differs from the ModDestination numbering: entry 1 is osc1Position, whose value is 3.
// A position in this table must be translated through its destination field before it is used as a
// destination.
const DepthKey depthKeys[ModDestination::count] = {
    { "AmpDepth", ModDestination::amplitude },       { "Osc1PosDepth", ModDestination::osc1Position },
    { "Osc2PosDepth", ModDestination::osc2Position }, { "Osc1FreqDepth", ModDestination::osc1Pitch },
    { "Osc2FreqDepth", ModDestination::osc2Pitch },   { "Filt1FreqDepth", ModDestination::filter1Cutoff },
    { "Filt2FreqDepth", ModDestination::filter2Cutoff }, { "Lfo1RateDepth", ModDestination::lfo1Rate },
    { "Lfo2RateDepth", ModDestination::lfo2Rate },
};

juce::String depthKeyName (int source, const DepthKey& key)
{
    // Source 2 with entry 5 gives "lfo1Filt1FreqDepth". The source is not checked and must be from
    // 0 to numDepthSources - 1.
    return juce::String (depthSources[source]) + key.suffix;
}

namespace
{
template <typename T, typename Read>
std::optional<T> readChild (const juce::ValueTree& child, Read read)
{
    // Only a missing child gives an empty optional. A child that exists without properties still
    // yields a value, filled with the reader's defaults.
    if (! child.isValid())
        return std::nullopt;
    return read (child);
}

std::vector<CCPair> readControlPairs (const juce::ValueTree& map)
{
    std::vector<CCPair> pairs;
    // An invalid map has no children, so the loop doesn't run and the list stays empty.
    for (const auto& child : map)
    {
        if (! child.hasType ("CCPair"))
            continue;
        // Only accepted pairs count towards the limit; once it is reached, the remaining children
        // are ignored.
        if (pairs.size() >= maxStoredPairs)
            break;
        // A controller number outside MIDI's range becomes -1, which never matches.
        const auto cc = readInt (child, "cc", -1, -1, 128);
        // The read allows 128 as an overflow mark: 200 is limited to 128 and becomes -1, whereas a
        // limit of 127 would have bound it to a real controller.
        pairs.push_back ({ cc > 127 ? -1 : cc, (SynthParameter) readInt (child, "synthParameter", 0, -1, 1000) });
    }
    return pairs;
}

// Wraps the fill-in reader as a function returning a value, the form readChild needs.
KvDelayLine::Parameters readDelay (const juce::ValueTree& child)
{
    KvDelayLine::Parameters p;
    readObject (child, p);
    return p;
}

juce::KvADSR::Parameters readEnvelope (const juce::ValueTree& child)
{
    juce::KvADSR::Parameters p;
    readObject (child, p);
    return p;
}

ReverbValues readReverb (const juce::ValueTree& rev)
{
    // The initialisers are matched by position, so their order must follow the fields of
    // ReverbValues.
    return { readFloat (rev, "roomSize", 0.5f, 0.0f, 1.0f),  readFloat (rev, "damping", 0.5f, 0.0f, 1.0f),
             readFloat (rev, "wetLevel", 0.33f, 0.0f, 1.0f), readFloat (rev, "dryLevel", 0.4f, 0.0f, 1.0f),
             readFloat (rev, "width", 1.0f, 0.0f, 1.0f),     readFloat (rev, "freezeMode", 0.0f, 0.0f, 1.0f),
             readBool (rev, "reverbActive", false) };
}

// An absent "noiseGen" reads as all defaults: the noise is reset.
NoiseValues readNoise (const juce::ValueTree& noise)
{
    return { readBool (noise, "_isActive", false), readInt (noise, "_noiseType", 1, 0, 2),
             readFloat (noise, "_level", 1.0f, 0.0f, 2.0f), readBool (noise, "_isFilterPathOne", true),
             readBool (noise, "_isFilterPathTwo", false) };
}
} // namespace

Values resolve (const juce::ValueTree& root)
{
    const ChildIndex children (root);
    Values v;

    v.masterLevel = readFloat (root, "_masterLevel", 0.5f, 0.0f, maxMasterLevel);
    v.bpm = readNumber (root, "currentBPM", 120.0, minBpm, maxBpm);

    const auto map = children["CCMap"];
    // Separates a state without a map from one whose map is empty, since both give an empty pair
    // list.
    v.hasControllerMap = map.isValid();
    v.controlPairs = readControlPairs (map);

    const auto delay0 = children["_delay0Params"];
    const auto delay1 = children["_delay1Params"];
    v.delay0 = readChild<KvDelayLine::Parameters> (delay0, readDelay);
    v.delay1 = readChild<KvDelayLine::Parameters> (delay1, readDelay);
    // The delay reader fills in 0.5 when the key is missing, so only this flag shows whether the
    // feedback was really stored.
    v.delay0HasFeedback = delay0.hasProperty ("feedback");
    v.delay1HasFeedback = delay1.hasProperty ("feedback");
    // Missing or not a number: the load takes the feedback of delay line 0.
    const auto feedback = readNumber (root, "_delayMasterFeedback", std::numeric_limits<double>::quiet_NaN(),
                                      -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
    // With infinite limits a finite stored value arrives unchanged, so NaN can only mean there was
    // nothing usable. A stored 1.5 becomes 1.0 here.
    if (! std::isnan (feedback))
        v.masterFeedback = (float) juce::jlimit (0.0, 1.0, feedback);
    v.delayBeatRateMode = readBool (root, "_isDelayBeatRateMode", true);
    v.reverb = readChild<ReverbValues> (children["_revParams"], readReverb);

    // GetDataFromValueTree takes a non-const reference. Copying a ValueTree only adds a reference
    // to the same data, so this is cheap.
    juce::ValueTree tree (root);
    v.osc1WaveName = GetDataFromValueTree<juce::String> (tree, "_osc1Preset", "Classic");
    v.osc2WaveName = GetDataFromValueTree<juce::String> (tree, "_osc2Preset", "Classic");

    v.unisonEnabled = readBool (root, "unisonEnabled", true);
    v.unisonAmount = readNumber (root, "unisonAmount", 0.2, 0.0, 1.0);
    v.numUnisonVoices = readInt (root, "numUnisonVoices", 2, 2, 8);
    v.unisonType = readInt (root, "unisonType", 2, 1, 2);
    v.subOsc = readChild<OscValues> (children["subOsc"], readOscValues);
    v.noise = readNoise (children["noiseGen"]);
    v.glideTime = readFloat (root, "glideTime", 0.0f, 0.0f, maxGlideSeconds);
    v.glideEnabled = readBool (root, "glideEnabled", false);
    v.drive1Db = readChild<float> (children["drive1"], readDriveDb);
    v.drive2Db = readChild<float> (children["drive2"], readDriveDb);
    v.driveEnabled = readBool (root, "driveEnabled", false);
    v.lfo1 = readChild<LfoValues> (children["lfo1"], readLfoValues);
    v.lfo2 = readChild<LfoValues> (children["lfo2"], readLfoValues);
    // The attack times are properties of the root, so they are read even when the lfo1 and lfo2
    // children are absent.
    v.lfo1Attack = readFloat (root, "lfo1_attack", 0.1f, 0.0f, Limits::maxEnvelopeSeconds);
    v.lfo2Attack = readFloat (root, "lfo2_attack", 0.1f, 0.0f, Limits::maxEnvelopeSeconds);
    v.ampParameters = readChild<juce::KvADSR::Parameters> (children["ampParams"], readEnvelope);
    v.modParameters = readChild<juce::KvADSR::Parameters> (children["envParams"], readEnvelope);
    v.osc1 = readChild<OscValues> (children["osc1"], readOscValues);
    v.osc2 = readChild<OscValues> (children["osc2"], readOscValues);
    v.filter1 = readChild<FilterValues> (children["filter1"], readFilterValues);
    v.filter2 = readChild<FilterValues> (children["filter2"], readFilterValues);
    v.isModActive = readBool (root, "isModActive", true);

    // The second index is the position in depthKeys, not the destination number. A missing depth
    // resolves to 0, so the result holds a value for every source and destination pair.
    for (int source = 0; source < numDepthSources; ++source)
        for (size_t d = 0; d < std::size (depthKeys); ++d)
            v.depths[(size_t) source][d] = readFloat (root, depthKeyName (source, depthKeys[d]), 0.0f, -1.0f, 1.0f);
    return v;
}
} // namespace StoredSynthState
