// The synthesizer's state: writing it as a "VC2!" XML block and loading one back.
#include "synth/SerialisationTree.h"
#include "synth/StateLoadLock.h"
#include "synth/StoredSynthState.h"
#include "synth/TavikSynthAudioProcessor.h"

#include <cmath>

namespace
{
using namespace SerialisationTree;
using namespace StoredSynthState;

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

// Every setting of one voice, from the resolved values; all voices take the same. The
// unison copies come prepared, and the replaced ones go back in them.
void applyVoice (const StoredSynthState::Values& s, WavetableVoice& v, WavetableVoice::UnisonCopies& unisonCopies)
{
    v.setUnisonActive (s.unisonEnabled);
    v.unisonAmount = s.unisonAmount;
    v.setNumUnisonVoices (s.numUnisonVoices, unisonCopies);
    v.unisonType = s.unisonType;

    if (s.subOsc)
        applyValues (*s.subOsc, v.subOsc);
    else
        resetSubOsc (v.subOsc);

    v._isActive = s.noise.active;
    v.noiseFade.setTargetValue (v._isActive ? 1.0f : 0.0f);
    v._noiseType = s.noise.type;
    v._level = s.noise.level;
    v._isFilterPathOne = s.noise.toPathOne;
    v._isFilterPathTwo = s.noise.toPathTwo;

    v.glideTime = s.glideTime;
    v.glideEnabled = s.glideEnabled;

    // The drive amount is applied to the gain stages, as the editor's drive control does.
    for (auto [drive, db] : { std::pair (&v.drive1, s.drive1Db), std::pair (&v.drive2, s.drive2Db) })
        if (db)
        {
            drive->setDrive (*db / drive->dbPerUnit);
            drive->pre_gain_dB = *db;
        }
    v.driveEnabled = s.driveEnabled;
    v.drive1.enabled = v.drive2.enabled = v.driveEnabled;

    if (s.lfo1) applyValues (*s.lfo1, v.lfo1);
    if (s.lfo2) applyValues (*s.lfo2, v.lfo2);
    v.lfo1FadeParameters.attack = s.lfo1Attack;
    v.lfo2FadeParameters.attack = s.lfo2Attack;
    if (s.ampParameters) v.ampParameters = *s.ampParameters;
    if (s.modParameters) v.modParameters = *s.modParameters;
    if (s.osc1) applyValues (*s.osc1, v.osc1);
    if (s.osc2) applyValues (*s.osc2, v.osc2);
    if (s.filter1) applyValues (*s.filter1, v.filter1);
    if (s.filter2) applyValues (*s.filter2, v.filter2);
    v.isModActive = s.isModActive;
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

            for (int source = 0; source < numDepthSources; ++source)
                for (auto& key : depthKeys)
                    SetDataInValueTree (root, depthKeyName (source, key), getDepth (*this, source, key.destination));
        }
    }

    destData.reset();
    if (auto xml = root.createXml())
        copyXmlToBinary (*xml, destData);
}

//==============================================================================
bool TavikSynthAudioProcessor::setState (const void* data, int sizeInBytes, bool withControllerMap)
{
    return setState (data, sizeInBytes, withControllerMap ? ControllerMapLoad::replace : ControllerMapLoad::keep);
}

bool TavikSynthAudioProcessor::setState (const void* data, int sizeInBytes, ControllerMapLoad mapLoad)
{
    const QuietEdits loading (*this); // a load is no edit: whoever asked for it tells the host
    juce::MemoryBlock block;
    if (data != nullptr && sizeInBytes > 0)
        block.append (data, (size_t) sizeInBytes);

    juce::ValueTree root;
    MemoryBlockToValueTree (block, root);
    block.reset(); // not needed past the parse: freed here, not after the lock
    if (! root.isValid())
        return false;

    // Everything slow happens here, with no lock held: every value is looked up in the tree
    // (however many elements it holds), the waves' tables are built, and whatever the
    // locked section puts in place is allocated. The section then only copies and swaps;
    // what it replaces lands in the holders below, which are freed after it, like the tree.
    auto stored = resolve (root);
    root = {};
    const bool replaceMap = mapLoad == ControllerMapLoad::replace
                            || (mapLoad == ControllerMapLoad::restoreIfStored && stored.hasControllerMap);

    auto tablesOf = [this] (const WaveData& wave)
    {
        return wave.name == "Classic" ? getClassicTables (tableLength) : buildWaveTables (wave);
    };
    auto wave1 = wavePresets.getWave (stored.osc1WaveName);
    auto wave2 = wavePresets.getWave (stored.osc2WaveName);
    auto tables1 = tablesOf (wave1);
    auto tables2 = tablesOf (wave2);
    RetiredTables replacedTables;

    auto controlPairs = replaceMap ? MidiCCManager::withLearningRoom (std::move (stored.controlPairs)) : std::vector<CCPair>();
    std::vector<WavetableVoice::UnisonCopies> unisonCopies ((size_t) synth.getNumVoices());
    for (auto& copies : unisonCopies)
        copies = WavetableVoice::UnisonCopies::forCount (stored.numUnisonVoices);

    {
        // One locked section, waves included: a block renders the old sound or the new one,
        // never new waves with old settings.
        const StateLoadLock sl (stateLock);

        std::swap (osc1Wave, wave1);
        distributeTables (1, std::move (tables1), &replacedTables);
        std::swap (osc2Wave, wave2);
        distributeTables (2, std::move (tables2), &replacedTables);

        masterLevel.setCurrentAndTargetValue (stored.masterLevel);
        loadedBpm = stored.bpm;

        if (replaceMap)
            midiCCManager.swapControlPairs (controlPairs);

        if (stored.delay0)
            delay0Params = *stored.delay0;
        if (stored.delay1)
            delay1Params = *stored.delay1;

        const auto m = stored.masterFeedback.value_or (juce::jlimit (0.0f, 1.0f, delay0Params.feedback));
        delayMasterFeedback = m;
        // A line's stored feedback is what it played with; only a line stored without one
        // takes it from the shared setting (per quarter note in beat-rate mode).
        auto deriveFeedback = [&] (bool hasFeedback, KvDelayLine::Parameters& line)
        {
            if (hasFeedback)
                return;
            line.feedback = isDelayBeatRateMode ? std::pow (m, (float) (line.delayTime * currentBpm / 60000.0)) : m;
        };
        deriveFeedback (stored.delay0HasFeedback, delay0Params);
        deriveFeedback (stored.delay1HasFeedback, delay1Params);
        isDelayBeatRateMode = stored.delayBeatRateMode;

        if (const auto& rev = stored.reverb)
        {
            revParams.roomSize = rev->roomSize;
            revParams.damping = rev->damping;
            revParams.wetLevel = rev->wetLevel;
            revParams.dryLevel = rev->dryLevel;
            revParams.width = rev->width;
            revParams.freezeMode = rev->freezeMode;
            reverbActive = rev->active;
        }

        // Switch the effects as their editor controls would, so a sound loaded without an
        // open editor plays the same as with one.
        delayLine0.setOn (delay0Params.active);
        delayLine1.setOn (delay1Params.active);
        reverbGain.setTargetValue (reverbActive ? 1.0f : 0.0f);

        WavetableVoice::UnisonCopies unprepared; // only for a voice beyond the count above
        size_t voiceIndex = 0;
        forEachVoice ([&] (WavetableVoice& v) {
            applyVoice (stored, v, voiceIndex < unisonCopies.size() ? unisonCopies[voiceIndex] : unprepared);
            ++voiceIndex;
        });

        for (int source = 0; source < numDepthSources; ++source)
            for (size_t d = 0; d < std::size (depthKeys); ++d)
                setDepth (*this, source, depthKeys[d].destination, stored.depths[(size_t) source][d]);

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
