#pragma once

#include "synth/engine/Drive.h"
#include "synth/engine/GainRamp.h"
#include "synth/engine/KvADSR.h"
#include "synth/engine/KvFilter.h"
#include "synth/engine/KvLFO.h"
#include "synth/engine/KvOsc.h"
#include "synth/engine/Modulation.h"
#include "synth/engine/UnisonDriftLfo.h"
#include "synth/engine/UnisonSum.h"
#include "synth/engine/VoiceBuffers.h"
#include "synth/engine/VoiceSignalPaths.h"
#include "synth/engine/WaveUtils.h"
#include "synth/engine/WavetableSound.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class MidiCCManager;

// One of the synthesiser's voices: two wave-table oscillators with unison copies, a sub
// oscillator, noise, two drive and filter paths, envelopes, LFOs and the 4 x 9 modulation links.
//
// Threads: the render runs on the audio thread; other threads write the parameter members only
// while holding a lock that the audio block also holds for its whole length (the processor's
// state lock), so no write overlaps a render. Changing the unison count builds the copies off
// the audio thread; the render takes them over only while the voice is silent, and the old
// copies are freed by the next rebuild, not on the audio thread.
class WavetableVoice : public juce::SynthesiserVoice, public VoiceSignalPaths
{
public:
    using SmoothedFloat = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using SmoothedDouble = juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>;

    static constexpr int minUnisonVoices = 2;
    static constexpr int maxUnisonCopies = 8;

    WavetableVoice (VoiceBuffers& buffers, MidiCCManager* ccManager);
    ~WavetableVoice() override;

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newPitchWheelValue) override;
    void controllerMoved (int controllerNumber, int newControllerValue) override;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    // For KvSynthesiser, which finishes two voices' drive and filter paths at once: renders the
    // block's sources into buffers (sized as the voice's own) and holds the paths back until
    // finishHeldPaths. False, with nothing rendered, when the voice is silent or the block does
    // not fit the buffers in one piece: renderNextBlock renders it then. The buffers stay in use
    // until the paths are finished.
    bool renderHoldingPaths (VoiceBuffers& buffers, juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples);
    // Runs the held paths and adds them to the output buffer given to renderHoldingPaths: one
    // voice's, or two voices' at once, with the results of one voice after the other.
    void finishHeldPaths (juce::AudioBuffer<float>& outputBuffer);
    static void finishHeldPaths (WavetableVoice& first, WavetableVoice& second, juce::AudioBuffer<float>& outputBuffer);
    // Silent: a render only resets what sounded, and adds nothing to the output.
    bool isSilent() const noexcept { return ! ampEnvelope.isActive(); }
    // Held at a sustain of exactly 0 with every gain, ramp and path at rest: everything the voice
    // renders is multiplied by a gain of 0 and its paths hold no sound, so it adds nothing until
    // a note event. Its render then only steps what later blocks read on (control ticks, phases,
    // glide, noise), to the bit, without reading tables or running the paths.
    bool restsAtZero() const noexcept;
    // A render of the next block adds nothing to the output; a resting voice writes only the
    // control scratch, which held paths do not read.
    bool addsNothing() const noexcept { return isSilent() || restsAtZero(); }

    // Sample-rate dependent members: envelope and oscillator rates, ramp lengths, filters,
    // drives, unison copies and LFOs. Off the audio thread.
    void prepare (const juce::dsp::ProcessSpec& spec, double controlPeriodToUse);

    // Replaces the time-seeded randomness (unison drift rates, noise, random detune) by one
    // drawn from the seed, so that offline renders repeat exactly. Off the audio thread.
    void seedRandom (juce::int64 seed);

    // Cuts the note at once without release (bypass): note cleared, amplitude envelope reset.
    void stopImmediately();

    void setUnisonActive (bool on);
    // Count of copies per oscillator, clamped to 2..8; taken over when the voice is next silent.
    void setNumUnisonVoices (int n);
    // Storage for the copies of a new count. A caller that sets the count under a lock the
    // audio thread waits for sizes it beforehand (`forCount`), so that setting the count
    // allocates nothing; the copies it replaces come back in it, to be freed after the lock.
    struct UnisonCopies
    {
        std::vector<KvOsc> osc1, osc2;
        static UnisonCopies forCount (int n);
    };
    void setNumUnisonVoices (int n, UnisonCopies& copies);
    void setUnisonOsc1Pan (double pan);
    void setUnisonOsc2Pan (double pan);
    void setUnisonOscSampleRate (double sr, int blockSize);

    // Noise on or off through its fade.
    void setNoiseActive (bool on);

    // Block-end path helpers using the shared scratch.
    void processDrive (Drive<float>& drive, SmoothedFloat& fade, const juce::dsp::AudioBlock<float>& block) noexcept;
    void processFilter (KvFilter& filter, const juce::dsp::AudioBlock<float>& block, bool oscillatorFadingOut) noexcept;

    static double noteFrequency (double note) noexcept;

    // Modulation: amplitude target and accumulator.
    LambdaTarget amplitudeTarget;
    double amplitudeModulation = 0.0;
    float currentGain = 1.0f;
    GainRamp modulationGain { 0.0f };
    GainRamp outputGain { 0.0f }; // retargeted at every sample

    juce::KvADSR ampEnvelope;
    juce::KvADSR::Parameters ampParameters { 0.1f, 0.1f, 0.5f, 0.1f };
    bool isReleased = false;
    bool wasSounding = false;
    juce::KvADSR modEnvelope;
    juce::KvADSR::Parameters modParameters { 0.1f, 0.1f, 0.5f, 0.1f };

    KvLFO lfo1, lfo2;
    juce::KvADSR lfo1Fade, lfo2Fade;
    juce::KvADSR::Parameters lfo1FadeParameters { 0.1f, 0.01f, 1.0f, 10.0f };
    juce::KvADSR::Parameters lfo2FadeParameters { 0.1f, 0.01f, 1.0f, 10.0f };

    Drive<float> drive1, drive2;
    bool driveEnabled = false;
    SmoothedFloat drive1Fade { 0.0f };
    SmoothedFloat drive2Fade { 0.0f };

    KvFilter filter1, filter2;

    KvOsc osc1, osc2, subOsc;

    // Unison.
    bool unisonEnabled = true;
    bool unisonActive = true;
    bool unisonWasActive = true;
    std::atomic<int> numUnisonVoices { 4 };
    int unisonType = 1; // 2 random detune, anything else classic
    double unisonAmount = 0.1;
    std::atomic<int> pendingNumUnisonVoices { 4 };
    int maxUnisonVoices = maxUnisonCopies;
    std::atomic<bool> unisonRebuildPending { false };
    std::vector<KvOsc> unisonOsc1, pendingUnisonOsc1, unisonOsc2, pendingUnisonOsc2;
    std::function<void (double)> unisonProcess;
    std::vector<UnisonDriftLfo> unisonLfos;

    // Noise.
    juce::Random noiseRandom;
    int _noiseType = 1; // 2 low-passed, anything else white
    bool _isActive = false; // noise switched on
    bool _isFilterPathOne = true;
    bool _isFilterPathTwo = false;
    float _level = 1.0f; // noise level
    SmoothedFloat noiseFade { 0.0f };
    juce::dsp::IIR::Filter<float> noiseFilter;

    float velocityGain = 0.0f;
    int currentNote = 0;
    SmoothedDouble glideFrequency { 440.0 };
    bool glideEnabled = false;
    float glideTime = 0.1f;
    double pitchBendHz = 0.0;
    int controlCounter = 0;
    double controlPeriod = 0.0;
    int previousNote = 46;
    VoiceBuffers& ownBuffers;
    VoiceBuffers* voiceBuffers; // the buffers in use: the voice's own, or those it holds paths in
    MidiCCManager* ccManager = nullptr;
    bool isModActive = true;

private:
    friend struct WavetableVoiceTestAccess;

    void renderSilent();

    // What every render piece settles at its start and the control loop reads.
    struct PieceStart
    {
        bool unisonRuns;
        double amount; // of unison detune
        bool ampEnvelopeLinked, modEnvelopeLinked, lfo1Linked, lfo2Linked;
        double perSample, perPeriod;
        int periodSteps;
        double tune1, tune2, tune3;
    };
    PieceStart startPiece();
    // Steps the piece's controls sample by sample, writing the amplitude envelope to the gain
    // row, and hands the oscillators each run between control events. Returns the samples
    // rendered: fewer when a released note fades out.
    using OscillatorRun = void (WavetableVoice::*) (int from, int to, bool unisonRuns);
    int stepControls (const PieceStart& piece, int numSamples, OscillatorRun runOscillators);

    // A sounding piece, added to the output (or held, see renderHoldingPaths).
    void renderPiece (juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples);
    void renderRun (int from, int to, bool unisonRuns);
    void settleGains (int from, int to) noexcept;
    void renderOscillators (int from, int to, bool unisonRuns);
    // A piece at rest (restsAtZero): adds nothing and writes no buffer the paths read.
    void restPiece (int numSamples);
    // The run's steps of renderOscillators without its output, for a voice at rest.
    void stepOscillatorsAtRest (int from, int to, bool unisonRuns);
    struct HeardOscillators
    {
        bool osc1, osc2, sub;
    };
    // Steps the oscillators a run does not read (faded out, or replaced by their unison sum at
    // the block end) and tells which it reads.
    HeardOscillators skipUnheardOscillators (int n) noexcept;
    float nextNoise() noexcept;
    bool pathAtRest (const Drive<float>& drive, const KvFilter& filter) const noexcept;
    void settlePathsAtRest() noexcept;
    void scaleUnisonSums (int from, int to, float unisonGain) noexcept;
    // Samples from now on before one whose count ticks or steps the detune (0 or less: the next).
    int samplesBeforeControlEvent (int periodSteps) const noexcept;
    void renderBlockEnd (juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples);
    void finishPaths (juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples);
    // The noise goes through a path's filter; with neither, it is added to the output on its own.
    bool noiseGoesToPaths() const noexcept { return _isFilterPathOne || _isFilterPathTwo; }
    struct BlockEndPaths;
    void addPaths (const BlockEndPaths& paths, juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples) const;
    void freeVoice();
    void setEnvelopeParameters();
    void takeOverPendingUnison();
    void drawUnisonLfoRates (juce::Random& random);
    void classicUnisonDetune (double amount);
    void randomUnisonDetune (double amount);
    static double copyIncrement (double increment) noexcept; // limited to 0 .. 0.5
    static void setCopyIncrement (KvOsc& copy, double increment);
    static void followPosition (std::vector<KvOsc>& copies, int n, const KvOsc& main);
    static void applyUnisonSpread (std::vector<KvOsc>& copies, double pan);
    double effectiveControlPeriod() const noexcept { return controlPeriod > 0.0 ? controlPeriod : 16.0; }

    // Guards the pending unison vectors between their builder and the render's take-over.
    juce::SpinLock unisonHandOver;
    // Seeded once: the random detune draws from it at every tick.
    juce::Random unisonRandom;
    bool noiseFadedOut() const noexcept { return ! noiseFade.isSmoothing() && noiseFade.getCurrentValue() == 0.0f; }
    // The sub and noise buffers were cleared for the whole render piece.
    bool subClearedForPiece = false;
    bool noiseClearedForPiece = false;
    // renderHoldingPaths: the block end holds the paths back, and where they go.
    bool holdPaths = false, pathsHeld = false;
    int heldStart = 0, heldSamples = 0;
    // Off: a resting voice renders in full (tests compare the two).
    bool skipsAtRest = true;
    // Pieces stepped at rest.
    juce::int64 piecesAtRest = 0;
    // Counts samples for the unison detune while the modulation matrix is off.
    int detuneCounter = 0;
    int chosenDetune = 0; // detune routine held by unisonProcess: 1 classic, 2 random
    // The sums of each oscillator's unison copies; a resting pair of frames is mixed for tables
    // as long as every built wave's.
    UnisonSum unisonSum1 { waveTableLength }, unisonSum2 { waveTableLength };

    JUCE_DECLARE_NON_COPYABLE (WavetableVoice)
};
