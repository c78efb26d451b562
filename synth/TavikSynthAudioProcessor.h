#pragma once

#include "synth/EditorRefresh.h"
#include "synth/Listener.h"
#include "synth/MidiCCManager.h"
#include "synth/ModDestination.h"
#include "synth/SectionSettings.h"
#include "synth/SynthParameter.h"
#include "synth/WaveLibrary.h"
#include "synth/WavePresets.h"
#include "synth/engine/KvDelayLine.h"
#include "synth/engine/KvReverb.h"
#include "synth/engine/KvSynthesiser.h"
#include "synth/engine/VoiceBuffers.h"
#include "synth/engine/WavetableVoice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RetiredTables;

// The synthesizer: 16 wavetable voices, two delay lines, a reverb and a master level,
// driven by MIDI notes and by controllers through the MIDI-controller map. It declares no
// host parameters; every sound parameter is a plain member of the voices or of this class.
//
// THREAD RULE. The audio block holds `stateLock` for its whole length. Every write from
// another thread into voice fields, unison copies, the delay and reverb records, the ramps
// the block advances or the controller list happens under `stateLock`, kept short: the
// operations of this class take it themselves, and code outside (editor, state reader)
// uses `withStateLock` / `forEachVoiceLocked`. Heavy work (building a wave's tables) runs
// outside the lock and is swapped in under it. The synthesiser's own voice lock is taken
// only to fetch a voice, always after `stateLock` (same order as the block). Never take a
// juce::MessageManagerLock while holding `stateLock`: the editor's glide switch takes
// `stateLock` on the message thread, so that would deadlock.
class TavikSynthAudioProcessor : public juce::AudioProcessor,
                                 public juce::Timer
{
public:
    TavikSynthAudioProcessor();
    ~TavikSynthAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Tavik Synth"; }
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int program) override;               // program change
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override { getState (destData, true); }
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override { getState (destData, false); }
    void setStateInformation (const void* data, int sizeInBytes) override { setState (data, sizeInBytes, true); }

    void timerCallback() override;                               // program change

    //==============================================================================
    // State (synth state format and reader).
    void getState (juce::MemoryBlock& destData, bool withControllerMap);
    // What a load does with the MIDI-controller map: keep it (a program change), replace it
    // by the stored one, empty when none is stored (a project), or replace it only when the
    // state carries one (a bare state that may come from an older project).
    enum class ControllerMapLoad { keep, replace, restoreIfStored };
    bool setState (const void* data, int sizeInBytes, ControllerMapLoad mapLoad);
    bool setState (const void* data, int sizeInBytes, bool withControllerMap);

    //==============================================================================
    // Parameter operations shared by the controller map and the editor (any thread).
    void setFilter1Res (double x);
    void setFilter2Res (double x);
    void setDrive (float amount);
    void setMasterLevel (float linearGain);

    // Wave tables in the oscillators.
    int readAndStoreWaves();
    void setOsc1WaveFile (WaveData wave);
    void setOsc2WaveFile (WaveData wave);
    void procFillBasicTables (int oscillator);         // caller holds stateLock
    void procFillTables (WaveData wave, int oscillator); // caller holds stateLock

    // The built-in four-frame "Classic" tables, built once per process for 1024 samples.
    static SharedWaveTables getClassicTables (int length);
    // The 32-frame tables of a file wave (or "Classic" when it has no samples); no lock.
    SharedWaveTables buildWaveTables (const WaveData& wave) const;
    // The 32 frames (32 x length samples) taken from a wave of numFrames frames: spread
    // over its playing frames, interpolated when it has 32 or fewer, or its first 32 when
    // keepFirstFrames (the "Acoustic" waves).
    static std::vector<float> selectWaveFrames (const float* source, int numFrames, int length, bool keepFirstFrames);

    // Editor getters (voice 0 stands for all voices).
    double getOsc1BasePos() const;
    double getOsc2BasePos() const;
    double getOsc1Level() const;
    double getOsc2Level() const;
    int getNumWaveformsOsc1() const;
    int getNumWaveformsOsc2() const;
    std::vector<float> getOsc1Wave (int frame);
    std::vector<float> getOsc2Wave (int frame);
    double getFilter1Res() const;
    double getFilter2Res() const;
    FilterType getFilter1Type() const;
    FilterType getFilter2Type() const;
    float getAmpAttack() const;
    float getAmpDecay() const;
    float getAmpSustain() const;
    float getAmpRelease() const;
    float getEnvAttack() const;
    float getEnvDecay() const;
    float getEnvSustain() const;
    float getEnvRelease() const;
    std::vector<float> getLFO1Wave (int frame);
    std::vector<float> getLFO2Wave (int frame);
    double getLFO1Pos() const;
    double getLFO2Pos() const;
    float getLFO1Attack() const;
    float getLFO2Attack() const;

    // Modulation depths by ModDestination.
    void editAmpDepth (int destination, double amount);
    void editEnvDepth (int destination, double amount);
    void editLFO1Depth (int destination, double amount);
    void editLFO2Depth (int destination, double amount);
    double getAmpDepth (int destination) const;
    double getEnvDepth (int destination) const;
    double getLFO1Depth (int destination) const;
    double getLFO2Depth (int destination) const;

    // The editor's controller actions.
    std::vector<int> getCCList (SynthParameter parameter) const;
    void assignController (int cc, SynthParameter parameter);
    void removeController (int cc, SynthParameter parameter);
    void learnController (SynthParameter parameter);
    void setControllerMap (const std::vector<CCPair>& pairs);

    //==============================================================================
    // Telling the shell that the user changed the sound. Each operation the editor changes
    // the sound through calls `editedByUser`, which passes the change on only when made on
    // the message thread outside a QuietEdits scope: the controller map (the audio block),
    // state loads and the editor's refreshes run the same operations for what the host
    // caused, which must not mark its project unsaved. `onUserEdit` may also be called from
    // the audio thread (a MIDI learn ends there), so it must neither block nor allocate.
    std::function<void()> onUserEdit;
    void editedByUser();

    class QuietEdits
    {
    public:
        explicit QuietEdits (TavikSynthAudioProcessor&);
        ~QuietEdits();

    private:
        TavikSynthAudioProcessor& processor;
        const bool counted;
        JUCE_DECLARE_NON_COPYABLE (QuietEdits)
    };

    //==============================================================================
    // The editor's one way in: one operation per kind of setting, each taking stateLock
    // itself for a few microseconds (any thread but the audio thread, where the controller
    // map calls the same operations inside the block). Oscillator, filter, LFO and delay
    // line numbers are 1 and 2 (delay lines 0 and 1); any other number changes nothing.
    void setOscActive (int osc, bool on);
    void setOscPosition (int osc, double position);     // 0..1, unison copies too
    void setOscPan (int osc, double pan);               // -100..100, unison copies spread
    void setOscLevel (int osc, double level);           // linear 0..2, unison copies too
    void setOscSemitone (int osc, int semitones);
    void setSubActive (bool on);
    void setSubLevel (double level);
    void setSubPosition (double position);
    void setSubSemitone (int semitones);
    void setNoiseActive (bool on);
    void setNoiseType (int type);
    void setNoiseLevel (float level);
    void setNoiseToFilter (int filter, bool on);
    void setUnisonActive (bool on);
    void setUnisonType (int type);
    void setUnisonAmount (double amount);               // 0..1
    void setNumUnisonVoices (int count);
    void setFilterActive (int filter, bool on);
    void setFilterType (int filter, int type);
    void setFilterCutoff (int filter, double hz);
    void setDriveActive (bool on);
    void setReverbActive (bool on);
    void setReverbRoomSize (float roomSize);            // 0..1
    void setReverbWidth (float width);                  // 0..1
    void setReverbMix (float wetLevel);                 // 0..1, dry = 1 - wet
    void setDelayActive (bool on);
    void setDelayTime (int line, float ms);
    void setDelayFeedback (double feedback);            // 0..1, per quarter note in beat-rate mode
    void setDelayMix (float mix);                       // 0..1, both lines
    void setDelayBeatRateMode (bool beatRate);
    void setAmpEnvelope (EnvelopeStage stage, float value);
    void setModEnvelope (EnvelopeStage stage, float value);
    void setLfoFrequency (int lfo, double hz);
    void setLfoBeatRate (int lfo, double wholeNotes);   // and the rate it gives at the tempo
    void setLfoHzMode (int lfo, bool hzMode);
    void setLfoRetrigger (int lfo, bool retrigger);
    void setLfoWaveform (int lfo, Waveform waveform);
    void setLfoAttack (int lfo, float seconds);
    void setModActive (bool on);
    void setGlideActive (bool on);
    void setGlideTime (float seconds);

    // Section reads for the editor's refreshes, each in one short locked read.
    OscillatorSettings getOscSettings (int osc) const;
    SubOscillatorSettings getSubOscSettings() const;
    NoiseSettings getNoiseSettings() const;
    UnisonSettings getUnisonSettings() const;
    FilterSettings getFilterSettings (int filter) const;
    DriveSettings getDriveSettings() const;
    ReverbSettings getReverbSettings() const;
    DelaySettings getDelaySettings() const;
    LfoSettings getLfoSettings (int lfo) const;
    juce::KvADSR::Parameters getAmpEnvelope() const;
    juce::KvADSR::Parameters getModEnvelope() const;
    GlideSettings getGlideSettings() const;
    bool getModActive() const;
    double getCurrentBpm() const;
    int getOsc1WaveId() const;
    int getOsc2WaveId() const;

    // Display reads: the value of the highest-numbered sounding voice (voice 0 when none
    // sounds), found and read under one lock.
    double getPlayingOscPosition (int osc) const;
    double getPlayingFilterCutoff (int filter) const;
    LfoDisplayValues getLfoDisplayValues (int lfo) const;

    // Posting a section refresh to the editor (any thread, never blocks or allocates).
    void updateFilter1GUI()  { refreshQueue.post (RefreshSlot::filter1); }
    void updateFilter2GUI()  { refreshQueue.post (RefreshSlot::filter2); }
    void updateOsc1Pan()     { refreshQueue.post (RefreshSlot::osc1Pan); }
    void updateOsc1Level()   { refreshQueue.post (RefreshSlot::osc1Level); }
    void updateOsc1Pos()     { refreshQueue.post (RefreshSlot::osc1Pos); }
    void updateOsc2Pan()     { refreshQueue.post (RefreshSlot::osc2Pan); }
    void updateOsc2Level()   { refreshQueue.post (RefreshSlot::osc2Level); }
    void updateOsc2Pos()     { refreshQueue.post (RefreshSlot::osc2Pos); }
    void updateAmpADSR()     { refreshQueue.post (RefreshSlot::ampADSR); }
    void updateEnvADSR()     { refreshQueue.post (RefreshSlot::envADSR); }
    void updateLFO1()        { refreshQueue.post (RefreshSlot::lfo1); }
    void updateLFO2()        { refreshQueue.post (RefreshSlot::lfo2); }
    void updateDelay()       { refreshQueue.post (RefreshSlot::delay); }
    void updateReverb()      { refreshQueue.post (RefreshSlot::reverb); }
    void updateDrive()       { refreshQueue.post (RefreshSlot::drive); }
    void updateGlide()       { refreshQueue.post (RefreshSlot::glide); }
    void updateUnison()      { refreshQueue.post (RefreshSlot::unison); }
    void updateNoise()       { refreshQueue.post (RefreshSlot::noise); }
    void updateSubOsc()      { refreshQueue.post (RefreshSlot::subOsc); }

    //==============================================================================
    // Voice access. `getVoice` takes the synthesiser's lock only to fetch the voice.
    WavetableVoice* getVoice (int index) const;

    // Runs fn(WavetableVoice&) on every voice, each fetched under the voice lock and
    // visited after it is released. The caller holds stateLock (see the thread rule).
    template <typename Fn>
    void forEachVoice (Fn&& fn) const
    {
        const int count = synth.getNumVoices();
        for (int i = 0; i < count; ++i)
            if (auto* v = getVoice (i))
                fn (*v);
    }

    // The same under stateLock: for writes from the editor or a state load.
    template <typename Fn>
    void forEachVoiceLocked (Fn&& fn)
    {
        const juce::ScopedLock sl (stateLock);
        forEachVoice (fn);
    }

    template <typename Fn>
    decltype (auto) withStateLock (Fn&& fn)
    {
        const juce::ScopedLock sl (stateLock);
        return fn();
    }

    //==============================================================================
    // Members (declaration order matters: construction follows it).
    std::atomic<bool> isActive { false };
    juce::CriticalSection stateLock;
    KvSynthesiser synth;
    int numVoices = 16;
    MidiCCManager midiCCManager;
    VoiceBuffers voiceBuffers;
    VoiceBuffers pairedVoiceBuffers; // the second voice's of each two that render together
    KvDelayLine delayLine0;
    KvDelayLine::Parameters delay0Params;
    KvDelayLine delayLine1;
    KvDelayLine::Parameters delay1Params;
    double delayMasterFeedback = 0.5;
    bool isDelayBeatRateMode = true;
    juce::KvReverb reverb;
    juce::KvReverb::Parameters revParams;
    bool reverbActive = false;
    juce::SmoothedValue<float> reverbGain { 0.0f };
    // The decoded wave buffers are immutable and shared by every instance of the process:
    // waveLibrary->getWaveBuffers() is the per-wave buffer table, at index = wave id.
    std::shared_ptr<const WaveLibrary> waveLibrary;
    int tableLength = 1024;
    int fileFrameLength = 2048;
    int numFileFrames = 256;
    WaveData osc1Wave;
    WaveData osc2Wave;
    juce::SmoothedValue<float> masterLevel { 1.0f };
    juce::SmoothedValue<float> programFade { 1.0f };
    float minLevelDb = -40.0f;
    float maxLevelDb = 6.0f;
    double sampleRate = 0.0;
    int blockSize = 0;
    double controlPeriod = 16.0;
    double currentBpm = 120.0;
    double loadedBpm = 0.0;
    Listener* listener = nullptr;
    int numWaveSlots = 0;
    WavePresets wavePresets;
    std::string waveKey;
    bool isBypassFading = false;
    bool isBypassSilent = false; // the silent bypass has stopped the voices and cleared the lines
    juce::SmoothedValue<float> bypassFade { 0.0f };
    // Carries editor refreshes to the message thread (lock- and allocation-free posts).
    EditorRefreshQueue refreshQueue { listener };
    juce::MemoryBlock pendingPreset;
    int pendingProgram = -1;
    // Why the last chosen preset's file was refused (not a regular file, too large,
    // unreadable); empty when it was read.
    juce::String presetFileProblem;
    // Called on the message thread when a program change ends, with the program and whether
    // its sound was loaded (a failed load leaves the sound as it was).
    std::function<void (int program, bool loaded)> onProgramChangeEnded;
    // Blocks rendered so far: a program change waits for the fade only while blocks run.
    std::atomic<std::uint32_t> blocksRendered { 0 };

private:
    void configMidiCCFilter();
    void configMidiCCOsc();
    void configMidiCCAmpEnv();
    void configMidiCCLFO();
    void configMidiCCDelay();
    void configMidiCCReverb();
    void configMidiCCDrive();
    void configMidiCCGlide();
    void configMidiCCSub();
    void configMidiCCNoise();
    void configMidiCCUnison();

    void processChunk (juce::AudioBuffer<float>& stereo, juce::MidiBuffer& midi);
    void followHostTempo();
    void applyTempo (double bpm);
    void setLfoRate (int lfo, double hz);
    void setLfoRateIncrement (KvLFO& lfo, double hz, const WavetableVoice& voice);
    // Hands the tables to every oscillator `oscillator` of the voices (caller holds
    // stateLock); the sets they replace are kept in `replaced` when given.
    void distributeTables (int oscillator, SharedWaveTables tables, RetiredTables* replaced = nullptr);
    void endProgramChange();
    double programChangeWaitLimitMs() const;

    int quietEditDepth = 0; // message thread only

    // Program change (message thread): when the audio thread was last seen rendering.
    std::uint32_t blocksSeenByProgramChange = 0;
    double lastBlockSeenMs = 0.0;

    // Scratch space sized by prepareToPlay so the block never allocates.
    int preparedBlockSize = 0;
    std::vector<float> fadeGains;
    juce::AudioBuffer<float> stereoScratch;
    juce::MidiBuffer midiChunk;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavikSynthAudioProcessor)
};

// The synthesiser's one sound: valid for every note and channel.
