// The synthesizer's state: writing it as a "VC2!" XML block and loading one back.
#include "synth/SerialisationTree.h"
#include "synth/TavikSynthAudioProcessor.h"

#include <cmath>

namespace
{
using namespace SerialisationTree;

// Depth keys: source prefixes in writing order, then the destinations in writing order.
const char* const depthSources[] = { "adsr", "env", "lfo1", "lfo2" };

struct DepthKey
{
    const char* suffix;
    ModDestination::Type destination;
};

const DepthKey depthKeys[] = {
    { "AmpDepth", ModDestination::amplitude },       { "Osc1PosDepth", ModDestination::osc1Position },
    { "Osc2PosDepth", ModDestination::osc2Position }, { "Osc1FreqDepth", ModDestination::osc1Pitch },
    { "Osc2FreqDepth", ModDestination::osc2Pitch },   { "Filt1FreqDepth", ModDestination::filter1Cutoff },
    { "Filt2FreqDepth", ModDestination::filter2Cutoff }, { "Lfo1RateDepth", ModDestination::lfo1Rate },
    { "Lfo2RateDepth", ModDestination::lfo2Rate },
};

// Depth of a source (amplitude envelope, modulation envelope, LFO 1, LFO 2) by number.
double getDepth (const TavikSynthAudioProcessor& p, int source, int destination)
{
    switch (source)
    {
        case 0: return p.getAmpDepth (destination);
        case 1: return p.getEnvDepth (destination);
        case 2: return p.getLFO1Depth (destination);
        default: return p.getLFO2Depth (destination);
    }
}

void setDepth (TavikSynthAudioProcessor& p, int source, int destination, double amount)
{
    switch (source)
    {
        case 0: p.editAmpDepth (destination, amount); break;
        case 1: p.editEnvDepth (destination, amount); break;
        case 2: p.editLFO1Depth (destination, amount); break;
        default: p.editLFO2Depth (destination, amount); break;
    }
}

// A hostile state could hold any number of pairs; the map never needs more than one per
// controller and parameter.
constexpr size_t maxStoredPairs = 128 * 33;

constexpr double minBpm = 20.0, maxBpm = 999.0;
constexpr float maxGlideSeconds = 10.0f;
constexpr float maxMasterLevel = 2.0f;

// The rate an LFO plays after a load: its Hz setting, or its note length at the host tempo
// (worked out as the audio block does when the tempo changes).
void applyLfoRate (KvLFO& lfo, double bpm)
{
    if (lfo._isHzMode || lfo._beatRate <= 0.0)
    {
        lfo.setFrequency (lfo._baseFrequency);
        return;
    }
    auto hz = juce::jlimit (Limits::minLfoHz, Limits::maxLfoHz, (1.0 / lfo._beatRate) * 0.25 * bpm / 60.0);
    // The stored note length has lost digits in its text: where it still gives the stored
    // rate, keep that rate exactly, so that saving again writes the same state.
    if (std::abs (hz - lfo._baseFrequency) <= 1.0e-9 * hz)
        hz = lfo._baseFrequency;
    lfo.setFrequency (hz);
    if (lfo.sampleRate > 0.0)
        lfo.rateIncrement = lfo.phaseIncrement;
}

void resetSubOsc (KvOsc& sub)
{
    sub._oscGainL.setCurrentAndTargetValue (0.5);
    sub._oscGainR.setCurrentAndTargetValue (0.5);
    sub._oscLevel.setCurrentAndTargetValue (1.0);
    sub.setActive (false);
    sub._currentPosition = 0.0;
    sub.position.setTargetValue (0.0);
    sub._semitone_tune = 0;
}
// Every setting of one voice; all voices read the same tree.
void loadVoice (juce::ValueTree& root, WavetableVoice& v)
{
    v.setUnisonActive (readBool (root, "unisonEnabled", true));
    v.unisonAmount = readNumber (root, "unisonAmount", 0.2, 0.0, 1.0);
    v.setNumUnisonVoices (readInt (root, "numUnisonVoices", 2, 2, 8));
    v.unisonType = readInt (root, "unisonType", 2, 1, 2);

    if (! GetObjectFromValueTree (root, "subOsc", &v.subOsc))
        resetSubOsc (v.subOsc);

    auto noise = root.getChildWithName ("noiseGen");
    v._isActive = readBool (noise, "_isActive", false);
    v.noiseFade.setTargetValue (v._isActive ? 1.0f : 0.0f);
    v._noiseType = readInt (noise, "_noiseType", 1, 0, 2);
    v._level = readFloat (noise, "_level", 1.0f, 0.0f, 2.0f);
    v._isFilterPathOne = readBool (noise, "_isFilterPathOne", true);
    v._isFilterPathTwo = readBool (noise, "_isFilterPathTwo", false);

    v.glideTime = readFloat (root, "glideTime", 0.0f, 0.0f, maxGlideSeconds);
    v.glideEnabled = readBool (root, "glideEnabled", false);

    // The drive amount is applied to the gain stages, as the editor's drive control does.
    for (auto* drive : { &v.drive1, &v.drive2 })
        if (GetObjectFromValueTree (root, drive == &v.drive1 ? "drive1" : "drive2", drive))
        {
            const auto db = drive->pre_gain_dB;
            drive->setDrive (db / drive->dbPerUnit);
            drive->pre_gain_dB = db;
        }
    v.driveEnabled = readBool (root, "driveEnabled", false);
    v.drive1.enabled = v.drive2.enabled = v.driveEnabled;

    GetObjectFromValueTree (root, "lfo1", &v.lfo1);
    GetObjectFromValueTree (root, "lfo2", &v.lfo2);
    v.lfo1FadeParameters.attack = readFloat (root, "lfo1_attack", 0.1f, 0.0f, Limits::maxEnvelopeSeconds);
    v.lfo2FadeParameters.attack = readFloat (root, "lfo2_attack", 0.1f, 0.0f, Limits::maxEnvelopeSeconds);
    GetObjectFromValueTree (root, "ampParams", &v.ampParameters);
    GetObjectFromValueTree (root, "envParams", &v.modParameters);
    GetObjectFromValueTree (root, "osc1", &v.osc1);
    GetObjectFromValueTree (root, "osc2", &v.osc2);
    GetObjectFromValueTree (root, "filter1", &v.filter1);
    GetObjectFromValueTree (root, "filter2", &v.filter2);
    v.isModActive = readBool (root, "isModActive", true);
}
} // namespace

//==============================================================================
void TavikSynthAudioProcessor::getState (juce::MemoryBlock& destData, bool withControllerMap)
{
    juce::ValueTree root ("TavikSynthAudioProcessor");
    {
        // Everything is read as one consistent picture, between two audio blocks.
        const juce::ScopedLock sl (stateLock);

        SetDataInValueTree (root, "_masterLevel", masterLevel.getTargetValue());
        SetDataInValueTree (root, "currentBPM", currentBpm);
        SetObjectInValueTree (root, "_delay0Params", &delay0Params);
        SetObjectInValueTree (root, "_delay1Params", &delay1Params);
        SetDataInValueTree (root, "_delayMasterFeedback", delayMasterFeedback);
        SetDataInValueTree (root, "_isDelayBeatRateMode", isDelayBeatRateMode);

        juce::ValueTree rev ("_revParams");
        SetDataInValueTree (rev, "roomSize", revParams.roomSize);
        SetDataInValueTree (rev, "damping", revParams.damping);
        SetDataInValueTree (rev, "wetLevel", revParams.wetLevel);
        SetDataInValueTree (rev, "dryLevel", revParams.dryLevel);
        SetDataInValueTree (rev, "width", revParams.width);
        SetDataInValueTree (rev, "freezeMode", revParams.freezeMode);
        SetDataInValueTree (rev, "reverbActive", reverbActive);
        root.appendChild (rev, nullptr);

        if (withControllerMap)
        {
            juce::ValueTree map ("CCMap");
            for (auto& pair : midiCCManager.controlPairs)
            {
                juce::ValueTree child ("CCPair");
                SetDataInValueTree (child, "cc", pair.cc);
                SetDataInValueTree (child, "synthParameter", (int) pair.synthParameter);
                map.appendChild (child, nullptr);
            }
            root.appendChild (map, nullptr);
        }

        if (auto* v = getVoice (0))
        {
            SetDataInValueTree (root, "unisonEnabled", v->unisonEnabled);
            SetDataInValueTree (root, "unisonAmount", v->unisonAmount);
            // The count asked for, even while the copies still wait for the voice to fall silent.
            SetDataInValueTree (root, "numUnisonVoices",
                                v->unisonRebuildPending.load() ? v->pendingNumUnisonVoices.load() : v->numUnisonVoices.load());
            SetDataInValueTree (root, "unisonType", v->unisonType);
            SetObjectInValueTree (root, "subOsc", &v->subOsc);

            juce::ValueTree noise ("noiseGen");
            SetDataInValueTree (noise, "_isActive", v->_isActive);
            SetDataInValueTree (noise, "_noiseType", v->_noiseType);
            SetDataInValueTree (noise, "_level", v->_level);
            SetDataInValueTree (noise, "_isFilterPathOne", v->_isFilterPathOne);
            SetDataInValueTree (noise, "_isFilterPathTwo", v->_isFilterPathTwo);
            root.appendChild (noise, nullptr);

            SetDataInValueTree (root, "glideEnabled", v->glideEnabled);
            SetDataInValueTree (root, "glideTime", v->glideTime);
            SetObjectInValueTree (root, "drive1", &v->drive1);
            SetDataInValueTree (root, "driveEnabled", v->driveEnabled);
            SetObjectInValueTree (root, "drive2", &v->drive2);
            SetObjectInValueTree (root, "lfo1", &v->lfo1);
            SetObjectInValueTree (root, "lfo2", &v->lfo2);
            SetDataInValueTree (root, "lfo1_attack", v->lfo1FadeParameters.attack);
            SetDataInValueTree (root, "lfo2_attack", v->lfo2FadeParameters.attack);
            SetObjectInValueTree (root, "ampParams", &v->ampParameters);
            SetObjectInValueTree (root, "envParams", &v->modParameters);
            SetObjectInValueTree (root, "osc1", &v->osc1);
            SetObjectInValueTree (root, "osc2", &v->osc2);
            SetDataInValueTree (root, "_osc1Preset", osc1Wave.name);
            SetDataInValueTree (root, "_osc2Preset", osc2Wave.name);
            SetObjectInValueTree (root, "filter1", &v->filter1);
            SetObjectInValueTree (root, "filter2", &v->filter2);
            SetDataInValueTree (root, "isModActive", v->isModActive);

            for (int source = 0; source < 4; ++source)
                for (auto& key : depthKeys)
                    SetDataInValueTree (root, juce::String (depthSources[source]) + key.suffix,
                                        getDepth (*this, source, key.destination));
        }
    }

    destData.reset();
    if (auto xml = root.createXml())
        copyXmlToBinary (*xml, destData);
}

//==============================================================================
bool TavikSynthAudioProcessor::setState (const void* data, int sizeInBytes, bool withControllerMap)
{
    juce::MemoryBlock block;
    if (data != nullptr && sizeInBytes > 0)
        block.append (data, (size_t) sizeInBytes);

    juce::ValueTree root;
    MemoryBlockToValueTree (block, root);
    if (! root.isValid())
        return false;

    // The waves' tables are built outside the state lock (the slow part) and handed over
    // in the one locked section below.
    auto tablesOf = [this] (const WaveData& wave)
    {
        return wave.name == "Classic" ? getClassicTables (tableLength) : buildWaveTables (wave);
    };
    const auto wave1 = wavePresets.getWave (GetDataFromValueTree<juce::String> (root, "_osc1Preset", "Classic"));
    const auto wave2 = wavePresets.getWave (GetDataFromValueTree<juce::String> (root, "_osc2Preset", "Classic"));
    auto tables1 = tablesOf (wave1);
    auto tables2 = tablesOf (wave2);

    {
        // One locked section, waves included: a block renders the old sound or the new one,
        // never new waves with old settings.
        const juce::ScopedLock sl (stateLock);

        osc1Wave = wave1;
        distributeTables (1, std::move (tables1));
        osc2Wave = wave2;
        distributeTables (2, std::move (tables2));

        masterLevel.setCurrentAndTargetValue (readFloat (root, "_masterLevel", 0.5f, 0.0f, maxMasterLevel));
        loadedBpm = readNumber (root, "currentBPM", 120.0, minBpm, maxBpm);

        if (withControllerMap)
        {
            std::vector<CCPair> pairs;
            auto map = root.getChildWithName ("CCMap");
            for (auto child : map)
            {
                if (! child.hasType ("CCPair"))
                    continue;
                if (pairs.size() >= maxStoredPairs)
                    break;
                // A controller number outside MIDI's range becomes -1, which never matches.
                auto cc = readInt (child, "cc", -1, -1, 128);
                pairs.push_back ({ cc > 127 ? -1 : cc,
                                   (SynthParameter) readInt (child, "synthParameter", 0, -1, 1000) });
            }
            midiCCManager.setControlPairs (pairs);
        }

        GetObjectFromValueTree (root, "_delay0Params", &delay0Params);
        GetObjectFromValueTree (root, "_delay1Params", &delay1Params);

        const auto m = readFloat (root, "_delayMasterFeedback", delay0Params.feedback, 0.0f, 1.0f);
        delayMasterFeedback = m;
        // A line's stored feedback is what it played with; only a line stored without one
        // takes it from the shared setting (per quarter note in beat-rate mode).
        auto deriveFeedback = [&] (const char* child, KvDelayLine::Parameters& line)
        {
            if (root.getChildWithName (child).hasProperty ("feedback"))
                return;
            line.feedback = isDelayBeatRateMode ? std::pow (m, (float) (line.delayTime * currentBpm / 60000.0)) : m;
        };
        deriveFeedback ("_delay0Params", delay0Params);
        deriveFeedback ("_delay1Params", delay1Params);
        isDelayBeatRateMode = readBool (root, "_isDelayBeatRateMode", true);

        auto rev = root.getChildWithName ("_revParams");
        if (rev.isValid())
        {
            revParams.roomSize = readFloat (rev, "roomSize", 0.5f, 0.0f, 1.0f);
            revParams.damping = readFloat (rev, "damping", 0.5f, 0.0f, 1.0f);
            revParams.wetLevel = readFloat (rev, "wetLevel", 0.33f, 0.0f, 1.0f);
            revParams.dryLevel = readFloat (rev, "dryLevel", 0.4f, 0.0f, 1.0f);
            revParams.width = readFloat (rev, "width", 1.0f, 0.0f, 1.0f);
            revParams.freezeMode = readFloat (rev, "freezeMode", 0.0f, 0.0f, 1.0f);
            reverbActive = readBool (rev, "reverbActive", false);
        }

        // Switch the effects as their editor controls would, so a sound loaded without an
        // open editor plays the same as with one.
        delayLine0.setOn (delay0Params.active);
        delayLine1.setOn (delay1Params.active);
        reverbGain.setTargetValue (reverbActive ? 1.0f : 0.0f);

        forEachVoice ([&] (WavetableVoice& v) { loadVoice (root, v); });

        for (int source = 0; source < 4; ++source)
            for (auto& key : depthKeys)
                setDepth (*this, source, key.destination,
                          readFloat (root, juce::String (depthSources[source]) + key.suffix, 0.0f, -1.0f, 1.0f));

        // LFOs in tempo mode without a note length take it from their rate at the stored tempo.
        if (auto* v0 = getVoice (0))
        {
            for (int i = 0; i < 2; ++i)
            {
                auto& lfo0 = i == 0 ? v0->lfo1 : v0->lfo2;
                if (lfo0._isHzMode || lfo0._beatRate > 0.0)
                    continue;
                // The rate is at least Limits::minLfoHz, so the note length stays finite.
                const auto f = (double) (float) std::max (lfo0._baseFrequency, Limits::minLfoHz);
                const auto beatRate = juce::jlimit (Limits::minBeatRate, Limits::maxBeatRate, (1.0 / f) * 0.25 * loadedBpm / 60.0);
                forEachVoice ([&] (WavetableVoice& v) { (i == 0 ? v.lfo1 : v.lfo2)._beatRate = beatRate; });
            }
        }
        forEachVoice ([&] (WavetableVoice& v)
        {
            applyLfoRate (v.lfo1, currentBpm);
            applyLfoRate (v.lfo2, currentBpm);
        });

        programFade.setTargetValue (1.0f);
    }

    // The editor is refreshed with nothing locked and without waiting for the message
    // thread. `listener` belongs to that thread (the editor sets and clears it there), so
    // it is read there only: at once when the load runs on it, otherwise when the refresh
    // queue delivers.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (listener != nullptr)
            listener->updateAllParameters();
    }
    else
    {
        refreshQueue.post (RefreshSlot::allParameters);
    }

    stopTimer();
    return true;
}
