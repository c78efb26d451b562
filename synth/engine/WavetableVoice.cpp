#include "synth/engine/WavetableVoice.h"

#include "synth/engine/Lanes4.h"
#include "synth/engine/WaveRun.h"
#include "synth/engine/WaveUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace
{
double nextUnit (juce::Random& random) noexcept
{
    return (double) (juce::uint32) random.nextInt() / 4294967296.0;
}

template <typename Ramp>
void snap (Ramp& value) noexcept
{
    value.setCurrentAndTargetValue (value.getTargetValue());
}

bool isSteady (const KvOsc::Smoothed& value) noexcept
{
    return ! value.isSmoothing();
}

void snapOscillator (KvOsc& osc) noexcept
{
    snap (osc.position);
    snap (osc.fade);
}

// Faded to silence: only a retarget, off the audio thread, can make it sound again.
bool isFadedOut (const KvOsc& osc) noexcept
{
    return ! osc.fade.isSmoothing() && osc.fade.getTargetValue() == 0.0;
}
} // namespace

WavetableVoice::WavetableVoice (VoiceBuffers& buffers, MidiCCManager* manager)
    : ownBuffers (buffers), voiceBuffers (&buffers), ccManager (manager)
{
    amplitudeTarget.callback = [this] (double value, ProcessType type, double amount)
    {
        if (type == ProcessType::controlRate)
            amplitudeModulation += value * amount;
    };

    // The 4 x 9 links, all at depth 0.
    for (auto* envelope : { &ampEnvelope, &modEnvelope })
        for (auto* target : std::initializer_list<Target*> { &filter1.cutoffTarget, &filter2.cutoffTarget,
                                                              &lfo1.rateTarget, &lfo2.rateTarget,
                                                              &osc1.pitchTarget, &osc2.pitchTarget,
                                                              &osc1.positionTarget, &osc2.positionTarget,
                                                              &amplitudeTarget })
            envelope->addTarget (*target);
    for (auto* lfo : { &lfo1, &lfo2 })
        for (auto* target : std::initializer_list<Target*> { &filter1.cutoffTarget, &filter2.cutoffTarget,
                                                              &lfo1.rateTarget, &lfo2.rateTarget,
                                                              &osc1.positionTarget, &osc1.pitchTarget,
                                                              &osc2.positionTarget, &osc2.pitchTarget,
                                                              &amplitudeTarget })
            lfo->addTarget (*target);

    // The built-in tables are shared, so a voice sounds before any wave is chosen.
    for (auto* osc : { &osc1, &osc2, &subOsc })
        osc->setTables (classicWaveTables());

    const int copies = numUnisonVoices;
    for (int i = 0; i < copies; ++i)
    {
        KvOsc fresh;
        fresh.setTables (classicWaveTables());
        unisonOsc1.push_back (fresh);
        unisonOsc2.push_back (fresh);
    }
    setUnisonOsc1Pan (osc1.pan);
    setUnisonOsc2Pan (osc2.pan);

    unisonLfos.resize ((size_t) maxUnisonVoices);
    juce::Random rateRandom;
    drawUnisonLfoRates (rateRandom);

    drive1Fade.reset (44);
    drive2Fade.reset (44);
    noiseFade.reset (441);
    noiseFilter.coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (44100.0, 1000.0f);
}

WavetableVoice::~WavetableVoice() = default;

void WavetableVoice::drawUnisonLfoRates (juce::Random& random)
{
    for (auto& lfo : unisonLfos)
        lfo.setFrequency (nextUnit (random) * 0.2 + 0.1, true);
}

void WavetableVoice::seedRandom (juce::int64 seed)
{
    juce::Random rateRandom (seed);
    drawUnisonLfoRates (rateRandom);
    noiseRandom.setSeed (seed + 1);
    unisonRandom.setSeed (seed + 2);
}

bool WavetableVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<WavetableSound*> (sound) != nullptr;
}

double WavetableVoice::noteFrequency (double note) noexcept
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

void WavetableVoice::prepare (const juce::dsp::ProcessSpec& spec, double controlPeriodToUse)
{
    const auto sr = spec.sampleRate;
    controlPeriod = controlPeriodToUse;
    const auto controlRate = sr / effectiveControlPeriod();

    ampEnvelope.setSampleRate (sr);
    for (auto* envelope : { &modEnvelope, &lfo1Fade, &lfo2Fade })
        envelope->setSampleRate (controlRate);
    lfo1.setSampleRate (controlRate);
    lfo2.setSampleRate (controlRate);

    modulationGain.reset ((int) std::floor (0.001 * sr));
    outputGain.reset ((int) std::floor (0.001 * sr));

    for (auto* osc : { &osc1, &osc2, &subOsc })
        osc->prepare (sr);
    setUnisonOscSampleRate (sr, (int) spec.maximumBlockSize);

    filter1.prepare (spec);
    filter2.prepare (spec);
    drive1.prepare (spec);
    drive2.prepare (spec);
}

void WavetableVoice::setUnisonOscSampleRate (double sr, int blockSize)
{
    for (auto* copies : { &unisonOsc1, &unisonOsc2 })
        for (auto& copy : *copies)
        {
            copy.prepare (sr);
            snapOscillator (copy);
            snap (copy._oscLevel);
            snap (copy._oscGainL);
            snap (copy._oscGainR);
        }

    const juce::dsp::ProcessSpec lfoSpec { sr / effectiveControlPeriod(), (juce::uint32) juce::jmax (1, blockSize), 1 };
    for (auto& lfo : unisonLfos)
        lfo.prepare (lfoSpec);
}

void WavetableVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int)
{
    velocityGain = 0.3f * velocity;
    isReleased = false;

    const auto sr = getSampleRate();
    const auto target = noteFrequency (midiNoteNumber);
    double start = target;
    if (glideEnabled)
    {
        start = noteFrequency (previousNote);
        const auto steps = (int) std::floor (glideTime * sr);
        glideFrequency.reset (std::max (0, steps));
        glideFrequency.setCurrentAndTargetValue (start);
        glideFrequency.setTargetValue (target);
    }
    else
    {
        previousNote = midiNoteNumber;
        glideFrequency.setCurrentAndTargetValue (target);
    }

    for (auto* osc : { &osc1, &osc2, &subOsc })
        osc->setIncrement (start / sr);

    ampEnvelope.noteOn();
    modEnvelope.noteOn();
    lfo1Fade.noteOn();
    lfo2Fade.noteOn();
    currentNote = midiNoteNumber;
}

void WavetableVoice::stopNote (float, bool)
{
    // Every stop is a tail-off: the voice frees itself once the amplitude envelope has faded.
    modEnvelope.noteOff();
    isReleased = true;
    lfo1Fade.noteOff();
    lfo2Fade.noteOff();
    ampEnvelope.noteOff();
}

void WavetableVoice::stopImmediately()
{
    clearCurrentNote();
    ampEnvelope.reset();
}

void WavetableVoice::pitchWheelMoved (int value)
{
    const auto n = (double) currentNote;
    const auto f = noteFrequency (n);
    if (value > 8191)
        pitchBendHz = (noteFrequency (n + 2) - f) * (value - 8192) / 8191.0;
    else
        pitchBendHz = (noteFrequency (n - 2) - f) * (1.0 - value / 8192.0);

    const auto sr = getSampleRate();
    for (auto* osc : { &osc1, &osc2, &subOsc })
        osc->setIncrement ((f + pitchBendHz) / sr);
}

void WavetableVoice::controllerMoved (int, int) {}

void WavetableVoice::setUnisonActive (bool on)
{
    unisonEnabled = on;
    for (auto* copies : { &unisonOsc1, &unisonOsc2 })
        for (auto& copy : *copies)
            copy.setActive (on);
}

void WavetableVoice::setNumUnisonVoices (int n)
{
    UnisonCopies copies;
    setNumUnisonVoices (n, copies);
}

WavetableVoice::UnisonCopies WavetableVoice::UnisonCopies::forCount (int n)
{
    const auto count = (size_t) juce::jlimit (minUnisonVoices, maxUnisonCopies, n);
    return { std::vector<KvOsc> (count), std::vector<KvOsc> (count) };
}

void WavetableVoice::setNumUnisonVoices (int n, UnisonCopies& copies)
{
    n = juce::jlimit (minUnisonVoices, maxUnisonCopies, n);
    if (n == numUnisonVoices.load())
    {
        const juce::SpinLock::ScopedLockType lock (unisonHandOver);
        unisonRebuildPending.store (false);
        return;
    }

    // Filled outside the hand-over lock; sized already when the caller prepared them.
    copies.osc1.resize ((size_t) n);
    copies.osc2.resize ((size_t) n);
    std::fill (copies.osc1.begin(), copies.osc1.end(), osc1);
    std::fill (copies.osc2.begin(), copies.osc2.end(), osc2);
    {
        const juce::SpinLock::ScopedLockType lock (unisonHandOver);
        pendingUnisonOsc1.swap (copies.osc1);
        pendingUnisonOsc2.swap (copies.osc2);
        pendingNumUnisonVoices.store (n);
        unisonRebuildPending.store (true, std::memory_order_release);
    }
    // The replaced copies go back to the caller, who frees them.
}

void WavetableVoice::applyUnisonSpread (std::vector<KvOsc>& copies, double pan)
{
    const auto n = (int) copies.size();
    const auto x = pan / 100.0;
    for (int i = 0; i < n; ++i)
    {
        const auto a = n > 1 ? 1.0 - (double) i / (double) (n - 1) : 1.0;
        copies[(size_t) i]._oscGainL.setTargetValue (juce::jlimit (0.0, 1.0, a - x));
        copies[(size_t) i]._oscGainR.setTargetValue (juce::jlimit (0.0, 1.0, 1.0 - a + x));
    }
}

void WavetableVoice::setUnisonOsc1Pan (double pan) { applyUnisonSpread (unisonOsc1, pan); }
void WavetableVoice::setUnisonOsc2Pan (double pan) { applyUnisonSpread (unisonOsc2, pan); }

void WavetableVoice::setNoiseActive (bool on)
{
    _isActive = on;
    noiseFade.setTargetValue (on ? 1.0f : 0.0f);
}

void WavetableVoice::processDrive (Drive<float>& drive, SmoothedFloat& fade, const juce::dsp::AudioBlock<float>& block) noexcept
{
    VoiceSignalPaths::processDrive (drive, fade, block, juce::dsp::AudioBlock<float> (voiceBuffers->pathScratch));
}

void WavetableVoice::processFilter (KvFilter& filter, const juce::dsp::AudioBlock<float>& block, bool oscillatorFadingOut) noexcept
{
    VoiceSignalPaths::processFilter (filter, block, oscillatorFadingOut, juce::dsp::AudioBlock<float> (voiceBuffers->pathScratch));
}

void WavetableVoice::setEnvelopeParameters()
{
    ampEnvelope.setParameters (ampParameters);
    modEnvelope.setParameters (modParameters);
    lfo1Fade.setParameters (lfo1FadeParameters);
    lfo2Fade.setParameters (lfo2FadeParameters);
}

void WavetableVoice::takeOverPendingUnison()
{
    if (! unisonRebuildPending.load (std::memory_order_acquire))
        return;
    const juce::SpinLock::ScopedTryLockType lock (unisonHandOver);
    if (! lock.isLocked() || ! unisonRebuildPending.load (std::memory_order_relaxed))
        return; // the builder is busy: take them over on a later silent block

    numUnisonVoices.store (pendingNumUnisonVoices.load());
    // Swapped, not freed: the old copies wait in the pending vectors for the next rebuild.
    unisonOsc1.swap (pendingUnisonOsc1);
    unisonOsc2.swap (pendingUnisonOsc2);
    setUnisonOsc1Pan (osc1.pan);
    setUnisonOsc2Pan (osc2.pan);
    unisonRebuildPending.store (false);
}

void WavetableVoice::freeVoice()
{
    clearCurrentNote();
    ampEnvelope.reset();
    modEnvelope.reset();
    lfo1Fade.reset();
    lfo2Fade.reset();
}

void WavetableVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (numSamples <= 0)
        return;
    const juce::ScopedNoDenormals noDenormals;

    if (! ampEnvelope.isActive())
    {
        renderSilent();
        return;
    }

    // Scratch holds at most the prepared block: longer blocks render in pieces.
    voiceBuffers = &ownBuffers;
    const int capacity = voiceBuffers->getCapacity();
    if (capacity <= 0 || ! (getSampleRate() > 0.0))
        return;
    while (numSamples > 0 && ampEnvelope.isActive())
    {
        const int n = std::min (numSamples, capacity);
        resting = restsAtZero();
        renderPiece (outputBuffer, startSample, n);
        resting = false;
        startSample += n;
        numSamples -= n;
    }
}

void WavetableVoice::renderSilent()
{
    if (wasSounding)
    {
        ampEnvelope.reset();
        modEnvelope.reset();
        lfo1Fade.reset();
        lfo2Fade.reset();
        for (auto* osc : { &osc1, &osc2, &subOsc })
            osc->position.setTargetValue (osc->_currentPosition);
        for (auto* copies : { &unisonOsc1, &unisonOsc2 })
            for (auto& copy : *copies)
                copy.position.setTargetValue (copy._currentPosition);
        for (auto* drive : { &drive1, &drive2 })
        {
            drive->enabled = false;
            drive->reset();
        }
        wasSounding = false;
    }

    for (auto* osc : { &osc1, &osc2, &subOsc })
        snapOscillator (*osc);
    for (auto* copies : { &unisonOsc1, &unisonOsc2 })
        for (auto& copy : *copies)
            snapOscillator (copy);
    for (auto* drive : { &drive1, &drive2 })
    {
        drive->preGain().reset();
        drive->postGain().reset();
    }
    filter1.snapToCutoff();
    filter2.snapToCutoff();

    lfo1.applyModulation();
    lfo2.applyModulation();
    setEnvelopeParameters();

    takeOverPendingUnison();
}

void WavetableVoice::renderPiece (juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples)
{
    // Block start.
    if (! wasSounding)
    {
        drive1.enabled = driveEnabled;
        drive2.enabled = driveEnabled;
    }
    wasSounding = true;

    const int detune = unisonType == 2 ? 2 : 1;
    if (detune != chosenDetune)
    {
        chosenDetune = detune;
        if (detune == 2)
            unisonProcess = [this] (double a) { randomUnisonDetune (a); };
        else
            unisonProcess = [this] (double a) { classicUnisonDetune (a); };
    }
    unisonActive = unisonEnabled;
    const double amount = unisonAmount;
    const bool unisonRuns = unisonActive || unisonWasActive;
    setEnvelopeParameters();

    // Sources whose links are all at depth 0 still run, but push nothing.
    const bool ampEnvelopeLinked = ampEnvelope.hasDepth();
    const bool modEnvelopeLinked = modEnvelope.hasDepth();
    const bool lfo1Linked = lfo1.hasDepth();
    const bool lfo2Linked = lfo2.hasDepth();

    const auto sr = getSampleRate();
    const auto perSample = 1.0 / sr;
    const auto period = effectiveControlPeriod();
    const auto perPeriod = 1.0 / period;
    // A whole count reaches the period exactly when it reaches the period rounded up.
    const int periodSteps = (int) std::min (std::ceil (period), (double) std::numeric_limits<int>::max());
    const auto tune1 = std::pow (2.0, osc1._semitone_tune / 12.0);
    const auto tune2 = std::pow (2.0, osc2._semitone_tune / 12.0);
    const auto tune3 = std::pow (2.0, subOsc._semitone_tune / 12.0);
    const auto copies = (int) std::min (unisonOsc1.size(), unisonOsc2.size());
    const auto unisonDb = -3.0 - 1.75 * copies;
    const auto unisonGain = unisonDb <= -100.0 ? 0.0f : (float) std::pow (10.0, unisonDb / 20.0);
    auto* gains = voiceBuffers->controlScratch.getWritePointer (VoiceBuffers::gainRow);

    // Control work runs per sample; the oscillators render in runs between ticks, where their
    // increments change.
    int runStart = 0;
    int rendered = numSamples;
    const auto glideTo = [&] (double hz)
    {
        const auto x = (hz + pitchBendHz) * perSample;
        osc1.baseIncrement = x * tune1;
        osc2.baseIncrement = x * tune2;
        subOsc.baseIncrement = x * tune3;
    };
    // A source silent at the piece start stays silent to its end: its buffer is cleared once
    // here rather than run by run.
    subClearedForPiece = ! resting && isFadedOut (subOsc);
    if (subClearedForPiece)
        voiceBuffers->subBuffer.clear (0, numSamples);
    noiseClearedForPiece = ! resting && noiseFadedOut();
    if (noiseClearedForPiece)
        voiceBuffers->noiseBuffer.clear (0, numSamples);

    // A landed glide gives its target at every step: the increments are set once.
    const bool glideMoves = glideEnabled && glideFrequency.isSmoothing();
    if (glideEnabled && ! glideMoves)
        glideTo (glideFrequency.getTargetValue());
    // The output gain follows the envelope plus the modulation gain sample by sample; the
    // modulation gain's target moves at ticks. The control loop writes each sample's envelope
    // to the gain row, and a run's envelope values become gains just before the run renders:
    // the output gain follows the envelope plus the modulation gain (four samples at a time where
    // each sample moves its target).
    auto gain = currentGain;
    // At rest both ramps stay at 0 (restsAtZero), and the gains are not read.
    const auto settleGains = [this, gains, &gain] (int from, int to)
    {
        if (to <= from || resting)
            return;
        auto output = outputGain;
        output.followEachPlus (gains + from, modulationGain, gains + from, to - from);
        outputGain = output;
        for (int j = from; j < to; ++j)
            gains[j] = std::max (0.0f, gains[j]);
        gain = gains[to - 1];
    };
    for (int i = 0; i < numSamples; ++i)
    {
        // Samples before the next tick or detune count only step the glide and the envelope:
        // they go in a loop of their own. The increments the glide sets are read only at ticks,
        // so its last value is the one that counts.
        if (const int quiet = ampEnvelopeLinked ? 0 : std::min (numSamples - i, samplesBeforeControlEvent (periodSteps)); quiet > 0)
        {
            const int start = i;
            int stepped = quiet;
            bool freed = false;
            if (isReleased)
            {
                // A released note may fade out within the stretch: each sample is looked at.
                for (int j = start; j < start + quiet; ++j)
                {
                    const auto e = ampEnvelope.getNextSample();
                    gains[j] = e;
                    if (e < 0.0001f)
                    {
                        freed = true;
                        stepped = j - start + 1;
                        break;
                    }
                }
            }
            else
            {
                ampEnvelope.getNextSamples (gains + start, quiet);
            }
            if (glideMoves)
            {
                double glide = 0.0;
                for (int j = 0; j < stepped; ++j)
                    glide = glideFrequency.getNextValue();
                glideTo (glide);
            }
            if (controlCounter < periodSteps)
                controlCounter += std::min (stepped, periodSteps - controlCounter);
            detuneCounter += stepped;
            i = start + stepped;
            if (freed)
            {
                freeVoice();
                rendered = i;
                break;
            }
            if (i == numSamples)
                break;
        }

        if (glideMoves)
            glideTo (glideFrequency.getNextValue());

        const auto e = ampEnvelope.getNextSample();
        if (ampEnvelopeLinked)
            ampEnvelope.sendToLinked (e * perPeriod, ProcessType::audioRate);

        // One count per sample, however the block is split. While the matrix is off the count
        // rests at the period instead of running on past the largest int (a voice may sound for
        // hours), so the first sample after the matrix comes back on ticks.
        if (controlCounter < periodSteps)
            ++controlCounter;
        const bool tick = controlCounter >= periodSteps && isModActive;
        // Without the matrix the copies still follow the oscillators' pitch and detune.
        bool detuneOnly = false;
        if (++detuneCounter >= periodSteps)
        {
            detuneCounter = 0;
            detuneOnly = unisonRuns && ! isModActive;
        }

        if (tick || detuneOnly)
        {
            settleGains (runStart, i);
            renderOscillators (runStart, i, unisonRuns);
            runStart = i;
        }

        if (tick)
        {
            controlCounter = 0;
            lfo1Linked ? (void) lfo1.tick (lfo1Fade) : lfo1.tickUnheard (lfo1Fade);
            lfo2Linked ? (void) lfo2.tick (lfo2Fade) : lfo2.tickUnheard (lfo2Fade);
            if (modEnvelope.isActive())
            {
                const auto m = modEnvelope.getNextSample();
                if (modEnvelopeLinked)
                    modEnvelope.sendToLinked (m, ProcessType::audioRate);
            }

            if (amplitudeModulation != 0.0)
            {
                modulationGain.setTargetValue ((float) (amplitudeModulation * e));
                amplitudeModulation = 0.0;
            }
            else
            {
                modulationGain.setTargetValue (0.0f);
            }

            osc1.applyModulation();
            osc2.applyModulation();
            subOsc.applyModulation();
            lfo1.applyModulation();
            lfo2.applyModulation();
            filter1.computeFreqMod();
            filter2.computeFreqMod();
        }
        if ((tick && unisonRuns) || detuneOnly)
            unisonProcess (amount);

        gains[i] = e;

        if (e < 0.0001f && isReleased)
        {
            freeVoice();
            rendered = i + 1;
            break;
        }
    }
    settleGains (runStart, rendered);
    currentGain = gain;
    renderOscillators (runStart, rendered, unisonRuns);
    unisonSum1.release();
    unisonSum2.release();
    if (unisonRuns && ! resting)
        scaleUnisonSums (0, rendered, unisonGain);

    if (rendered < numSamples)
        for (auto* b : { &voiceBuffers->osc1Buffer, &voiceBuffers->osc2Buffer, &voiceBuffers->subBuffer,
                         &voiceBuffers->noiseBuffer, &voiceBuffers->unisonOsc1Buffer, &voiceBuffers->unisonOsc2Buffer })
            b->clear (rendered, numSamples - rendered);

    renderBlockEnd (outputBuffer, outputStart, numSamples);
}

int WavetableVoice::samplesBeforeControlEvent (int periodSteps) const noexcept
{
    // The sample whose count reaches the period ticks (with the matrix on) or steps the detune.
    int quiet = periodSteps - detuneCounter - 1;
    if (isModActive)
        quiet = std::min (quiet, periodSteps - controlCounter - 1);
    return quiet;
}

WavetableVoice::HeardOscillators WavetableVoice::skipUnheardOscillators (int n) noexcept
{
    // An oscillator faded to silence, or one replaced by its unison sum at the block end, only
    // moves its phase and ramps; its tables are not read.
    const bool unisonReplaces = unisonActive && unisonWasActive;
    const HeardOscillators heard { ! (unisonReplaces || isFadedOut (osc1)), ! (unisonReplaces || isFadedOut (osc2)),
                                   ! isFadedOut (subOsc) };
    WaveTableOsc* unheard[3];
    int count = 0;
    for (auto [osc, read] : { std::pair<KvOsc*, bool> { &osc1, heard.osc1 }, { &osc2, heard.osc2 }, { &subOsc, heard.sub } })
        if (! read)
            unheard[count++] = osc;
    skipWaveRuns (unheard, count, n);
    return heard;
}

float WavetableVoice::nextNoise() noexcept
{
    auto r = noiseRandom.nextFloat() - 0.5f;
    if (_noiseType == 2)
        r = noiseFilter.processSample (r) * 1.5f;
    return r;
}

void WavetableVoice::stepOscillatorsAtRest (int from, int to, bool unisonRuns)
{
    const auto n = to - from;
    const auto heard = skipUnheardOscillators (n);
    // The ramps of fade, level and pan rest (restsAtZero): only the sub's skip is left to do.
    if (! heard.sub)
        subOsc._oscLevel.skip (n);

    std::array<WaveTableOsc*, 3 + 2 * maxUnisonCopies> stepped;
    int count = 0;
    for (auto [osc, read] : { std::pair<KvOsc*, bool> { &osc1, heard.osc1 }, { &osc2, heard.osc2 }, { &subOsc, heard.sub } })
        if (read)
            stepped[(size_t) count++] = osc;
    if (unisonRuns)
    {
        const auto copies = std::min ({ unisonOsc1.size(), unisonOsc2.size(), (size_t) maxUnisonCopies });
        for (size_t k = 0; k < copies; ++k)
        {
            stepped[(size_t) count++] = &unisonOsc1[k];
            stepped[(size_t) count++] = &unisonOsc2[k];
        }
    }
    stepWaveRuns (stepped.data(), count, n);

    if (! noiseFadedOut())
        for (int j = 0; j < n; ++j)
        {
            nextNoise();
            noiseFade.getNextValue();
        }
}

bool WavetableVoice::pathAtRest (const Drive<float>& drive, const KvFilter& filter) const noexcept
{
    const auto zero = [] (float x) { return x == 0.0f; };
    const auto& lowPass = drive.lowPass().state;
    // Off and faded out, or on with steady gains and an empty low-pass: silence in, silence out.
    const bool driveRests = drive.enabled ? drive.fadeState == 1 && ! drive.preGain().isSmoothing() && ! drive.postGain().isSmoothing()
                                                && std::all_of (lowPass.begin(), lowPass.end(), zero)
                                          : drive.fadeState != 1;
    if (! driveRests)
        return false;
    if (! filter._active)
        return ! filter.wasActive;
    return filter.wasActive && filter._filterType == filter.previousType
           && std::all_of (filter.filter.channels.begin(), filter.filter.channels.end(),
                           [] (const KvFilter::ChannelFilters::State& s) { return s.s1 == 0.0f && s.s2 == 0.0f; });
}

// What running the paths on silence would change in them, as processPathPair does.
void WavetableVoice::settlePathsAtRest() noexcept
{
    for (auto [drive, fade, filter] : { std::tuple { &drive1, &drive1Fade, &filter1 }, std::tuple { &drive2, &drive2Fade, &filter2 } })
    {
        fade->setTargetValue (drive->enabled ? 1.0f : 0.0f);
        if (filter->_active)
            filter->parameters(); // the coefficients the filter would have taken up
    }
}

bool WavetableVoice::restsAtZero() const noexcept
{
    if (! skipsAtRest || ! wasSounding || isReleased || pathsHeld)
        return false;
    // The envelope holds a sustain of exactly 0, and the next block's parameters keep it there
    // (a non-finite sustain reads as 0).
    const auto nextSustain = std::isfinite (ampParameters.sustain) ? ampParameters.sustain : 0.0f;
    if (ampEnvelope.state != juce::KvADSR::sustain || ampEnvelope.level != 0.0f || ampEnvelope.sustainLevel != 0.0f
        || nextSustain != 0.0f)
        return false;
    // The gain is the envelope plus the modulation gain, whose targets are the modulation times
    // the envelope: both rest at 0, and stay there.
    if (currentGain != 0.0f || outputGain.isSmoothing() || outputGain.getTargetValue() != 0.0f
        || modulationGain.isSmoothing() || modulationGain.getTargetValue() != 0.0f)
        return false;
    // Ramps a render steps sample by sample.
    const auto steady = [] (const KvOsc& osc)
    {
        return isSteady (osc.fade) && isSteady (osc._oscLevel) && isSteady (osc._oscGainL) && isSteady (osc._oscGainR);
    };
    if (! (steady (osc1) && steady (osc2) && steady (subOsc)) || noiseFade.isSmoothing())
        return false;
    for (const auto* copies : { &unisonOsc1, &unisonOsc2 })
        for (const auto& copy : *copies)
            if (copy._oscGainL.isSmoothing() || copy._oscGainR.isSmoothing())
                return false;
    return pathAtRest (drive1, filter1) && pathAtRest (drive2, filter2);
}

void WavetableVoice::renderOscillators (int from, int to, bool unisonRuns)
{
    if (to <= from)
        return;
    if (resting)
    {
        stepOscillatorsAtRest (from, to, unisonRuns);
        return;
    }
    auto& scratch = voiceBuffers->controlScratch;
    const auto* gains = scratch.getReadPointer (VoiceBuffers::gainRow);
    auto* fadeLevel1 = scratch.getWritePointer (VoiceBuffers::osc1FadeLevelRow);
    auto* fadeLevel2 = scratch.getWritePointer (VoiceBuffers::osc2FadeLevelRow);
    const auto v = velocityGain;

    auto* wave = scratch.getWritePointer (VoiceBuffers::waveRow);
    const auto n = to - from;

    const bool unisonReplaces = unisonActive && unisonWasActive;
    const auto heard = skipUnheardOscillators (n);
    const bool osc1Unheard = ! heard.osc1;
    const bool osc2Unheard = ! heard.osc2;
    const bool subUnheard = ! heard.sub;

    const auto runOscillator = [&] (KvOsc& osc, bool unheard, juce::AudioBuffer<float>& out, float* fadeLevel)
    {
        auto* left = out.getWritePointer (0);
        auto* right = out.getWritePointer (1);
        const bool steady = isSteady (osc.fade) && isSteady (osc._oscLevel) && isSteady (osc._oscGainL) && isSteady (osc._oscGainR);
        // Ramps at rest give their target at every step, so the products are loop constants.
        const auto restingFade = (float) osc.fade.getTargetValue();
        const auto restingLevel = (float) osc._oscLevel.getTargetValue();
        if (steady)
        {
            std::fill_n (fadeLevel + from, n, restingFade * restingLevel); // a run is short: inlined
            if (unisonReplaces)
                return; // the unison sum takes this buffer's place at the block end
        }

        if (unheard)
            juce::FloatVectorOperations::clear (wave + from, n);
        else
            renderWaveRun (osc, wave + from, n);
        if (steady)
        {
            const auto gainL = (float) osc._oscGainL.getTargetValue();
            const auto gainR = (float) osc._oscGainR.getTargetValue();
            for (int j = from; j < to; ++j)
            {
                const auto w = restingLevel * (gains[j] * wave[j] * v) * restingFade;
                left[j] = gainL * w;
                right[j] = gainR * w;
            }
            return;
        }
        for (int j = from; j < to; ++j)
        {
            const auto o = gains[j] * wave[j] * v;
            const auto f = (float) osc.fade.getNextValue();
            const auto level = (float) osc._oscLevel.getNextValue();
            const auto w = level * o * f;
            left[j] = (float) osc._oscGainL.getNextValue() * w;
            right[j] = (float) osc._oscGainR.getNextValue() * w;
            fadeLevel[j] = f * level;
        }
    };
    runOscillator (osc1, osc1Unheard, voiceBuffers->osc1Buffer, fadeLevel1);
    runOscillator (osc2, osc2Unheard, voiceBuffers->osc2Buffer, fadeLevel2);

    {
        auto* left = voiceBuffers->subBuffer.getWritePointer (0);
        auto* right = voiceBuffers->subBuffer.getWritePointer (1);
        if (subUnheard)
        {
            if (! subClearedForPiece)
            {
                juce::FloatVectorOperations::clear (left + from, n);
                juce::FloatVectorOperations::clear (right + from, n);
            }
            subOsc._oscLevel.skip (n);
        }
        else
        {
            renderWaveRun (subOsc, wave + from, n);
            if (isSteady (subOsc.fade) && isSteady (subOsc._oscLevel))
            {
                const auto f = (float) subOsc.fade.getTargetValue();
                const auto level = (float) subOsc._oscLevel.getTargetValue();
                for (int j = from; j < to; ++j)
                    left[j] = right[j] = f * (gains[j] * wave[j] * v) * 0.5f * level;
            }
            else
            {
                for (int j = from; j < to; ++j)
                {
                    const auto o = gains[j] * wave[j] * v;
                    const auto f = (float) subOsc.fade.getNextValue();
                    left[j] = right[j] = f * o * 0.5f * (float) subOsc._oscLevel.getNextValue();
                }
            }
        }
    }

    {
        auto* left = voiceBuffers->noiseBuffer.getWritePointer (0);
        auto* right = voiceBuffers->noiseBuffer.getWritePointer (1);
        if (noiseFadedOut())
        {
            // Switched off and faded: nothing to draw.
            if (! noiseClearedForPiece)
            {
                juce::FloatVectorOperations::clear (left + from, n);
                juce::FloatVectorOperations::clear (right + from, n);
            }
        }
        else
        {
            for (int j = from; j < to; ++j)
            {
                const auto r = nextNoise();
                left[j] = right[j] = gains[j] * r * noiseFade.getNextValue() * _level * v;
            }
        }
    }

    if (! unisonRuns)
        return;

    const auto copies = (int) std::min (unisonOsc1.size(), unisonOsc2.size());
    auto* s1L = scratch.getWritePointer (VoiceBuffers::unison1LeftRow);
    auto* s1R = scratch.getWritePointer (VoiceBuffers::unison1RightRow);
    auto* s2L = scratch.getWritePointer (VoiceBuffers::unison2LeftRow);
    auto* s2R = scratch.getWritePointer (VoiceBuffers::unison2RightRow);
    unisonSum1.render (unisonOsc1, copies, s1L + from, s1R + from, wave + from, n);
    unisonSum2.render (unisonOsc2, copies, s2L + from, s2R + from, wave + from, n);
    // Scaled at the piece end (scaleUnisonSums), once the sums of runs that wait are written.
}

// The unison sums of the piece take the gains and fade levels its runs wrote.
void WavetableVoice::scaleUnisonSums (int from, int to, float unisonGain) noexcept
{
    auto& scratch = voiceBuffers->controlScratch;
    const auto* gains = scratch.getReadPointer (VoiceBuffers::gainRow);
    const auto* fadeLevel1 = scratch.getReadPointer (VoiceBuffers::osc1FadeLevelRow);
    const auto* fadeLevel2 = scratch.getReadPointer (VoiceBuffers::osc2FadeLevelRow);
    const auto* s1L = scratch.getReadPointer (VoiceBuffers::unison1LeftRow);
    const auto* s1R = scratch.getReadPointer (VoiceBuffers::unison1RightRow);
    const auto* s2L = scratch.getReadPointer (VoiceBuffers::unison2LeftRow);
    const auto* s2R = scratch.getReadPointer (VoiceBuffers::unison2RightRow);
    const auto v = velocityGain;
    // Steady unison takes the oscillators' place at the block end: the sums go straight there.
    const bool unisonReplaces = unisonActive && unisonWasActive;
    auto& unison1 = unisonReplaces ? voiceBuffers->osc1Buffer : voiceBuffers->unisonOsc1Buffer;
    auto& unison2 = unisonReplaces ? voiceBuffers->osc2Buffer : voiceBuffers->unisonOsc2Buffer;
    auto* u1L = unison1.getWritePointer (0);
    auto* u1R = unison1.getWritePointer (1);
    auto* u2L = unison2.getWritePointer (0);
    auto* u2R = unison2.getWritePointer (1);
    // Four samples at a time with the one-by-one arithmetic in each lane, then the rest.
    const auto velocity4 = Lanes4::broadcast (v), unisonGain4 = Lanes4::broadcast (unisonGain);
    int j = from;
    for (; j + 4 <= to; j += 4)
    {
        const auto y = velocity4 * Lanes4::load (gains + j) * unisonGain4;
        const auto y1 = Lanes4::load (fadeLevel1 + j) * y;
        const auto y2 = Lanes4::load (fadeLevel2 + j) * y;
        (Lanes4::load (s1L + j) * y1).store (u1L + j);
        (Lanes4::load (s1R + j) * y1).store (u1R + j);
        (Lanes4::load (s2L + j) * y2).store (u2L + j);
        (Lanes4::load (s2R + j) * y2).store (u2R + j);
    }
    for (; j < to; ++j)
    {
        const auto y = v * gains[j] * unisonGain;
        const auto y1 = fadeLevel1[j] * y;
        const auto y2 = fadeLevel2[j] * y;
        u1L[j] = s1L[j] * y1;
        u1R[j] = s1R[j] * y1;
        u2L[j] = s2L[j] * y2;
        u2R[j] = s2R[j] * y2;
    }
}

// The two paths of the block end over the buffers in use, with the noise and sub they take.
struct WavetableVoice::BlockEndPaths
{
    VoicePath path1, path2;
    VoicePathPair pair;

    BlockEndPaths (WavetableVoice& v, int numSamples)
        : path1 { block (v.voiceBuffers->osc1Buffer, numSamples), v.drive1, v.drive1Fade, v.filter1, v._isFilterPathOne, fadingOut (v.osc1) },
          path2 { block (v.voiceBuffers->osc2Buffer, numSamples), v.drive2, v.drive2Fade, v.filter2, v._isFilterPathTwo, fadingOut (v.osc2) },
          pair { path1, path2, block (v.voiceBuffers->noiseBuffer, numSamples), block (v.voiceBuffers->subBuffer, numSamples),
                 v.noiseClearedForPiece }
    {
    }

    static juce::dsp::AudioBlock<float> block (juce::AudioBuffer<float>& buffer, int numSamples)
    {
        return juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) numSamples);
    }
    static bool fadingOut (const KvOsc& osc) { return osc.fade.isSmoothing() && osc.fade.getTargetValue() < 0.001; }
};

void WavetableVoice::renderBlockEnd (juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples)
{
    if (resting)
    {
        // Nothing was written: the buffers may hold another voice's paths.
        unisonWasActive = unisonActive;
        settlePathsAtRest();
        ++piecesAtRest;
        return;
    }
    using Block = juce::dsp::AudioBlock<float>;
    const auto n = (size_t) numSamples;
    auto osc1Block = Block (voiceBuffers->osc1Buffer).getSubBlock (0, n);
    auto osc2Block = Block (voiceBuffers->osc2Buffer).getSubBlock (0, n);
    const auto unison1 = Block (voiceBuffers->unisonOsc1Buffer).getSubBlock (0, n);
    const auto unison2 = Block (voiceBuffers->unisonOsc2Buffer).getSubBlock (0, n);

    // Unison in or out crossfades over the block; in a steady state the unison sums were
    // written to the oscillators' buffers (scaleUnisonSums).
    if (unisonActive && ! unisonWasActive)
    {
        crossfadeBuffers (osc1Block, unison1, osc1Block);
        crossfadeBuffers (osc2Block, unison2, osc2Block);
    }
    else if (! unisonActive && unisonWasActive)
    {
        crossfadeBuffers (unison1, osc1Block, osc1Block);
        crossfadeBuffers (unison2, osc2Block, osc2Block);
    }
    unisonWasActive = unisonActive;

    if (holdPaths)
    {
        pathsHeld = true;
        heldStart = outputStart;
        heldSamples = numSamples;
        return;
    }
    finishPaths (outputBuffer, outputStart, numSamples);
}

void WavetableVoice::finishPaths (juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples)
{
    BlockEndPaths paths (*this, numSamples);
    processPathPair (paths.path1, paths.path2, paths.pair.noise, paths.pair.sub,
                     juce::dsp::AudioBlock<float> (voiceBuffers->pathScratch), paths.pair.noiseSilent);
    addPaths (paths, outputBuffer, outputStart, numSamples);
}

void WavetableVoice::addPaths (const BlockEndPaths& paths, juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples) const
{
    const int outChannels = std::min (2, outputBuffer.getNumChannels());
    for (const auto* path : { &paths.path1, &paths.path2 })
        for (int ch = 0; ch < outChannels; ++ch)
            outputBuffer.addFrom (ch, outputStart, path->audio.getChannelPointer ((size_t) ch), numSamples);

    if (! noiseGoesToPaths())
        for (int ch = 0; ch < outChannels; ++ch)
            outputBuffer.addFrom (ch, outputStart, paths.pair.noise.getChannelPointer ((size_t) ch), numSamples);
}

bool WavetableVoice::renderHoldingPaths (VoiceBuffers& buffers, juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (numSamples <= 0 || pathsHeld || ! ampEnvelope.isActive() || buffers.getCapacity() < numSamples || ! (getSampleRate() > 0.0)
        || restsAtZero())
        return false;
    const juce::ScopedNoDenormals noDenormals;
    voiceBuffers = &buffers;
    holdPaths = true;
    renderPiece (outputBuffer, startSample, numSamples);
    holdPaths = false;
    return true;
}

void WavetableVoice::finishHeldPaths (juce::AudioBuffer<float>& outputBuffer)
{
    if (! pathsHeld)
        return;
    pathsHeld = false;
    const juce::ScopedNoDenormals noDenormals;
    finishPaths (outputBuffer, heldStart, heldSamples);
}

void WavetableVoice::finishHeldPaths (WavetableVoice& first, WavetableVoice& second, juce::AudioBuffer<float>& outputBuffer)
{
    if (first.pathsHeld && second.pathsHeld && first.heldSamples == second.heldSamples && first.heldStart == second.heldStart)
    {
        const juce::ScopedNoDenormals noDenormals;
        BlockEndPaths a (first, first.heldSamples), b (second, second.heldSamples);
        // The loop adds the paths to a stereo output itself, unless a voice adds its noise too.
        const bool ontoOutput = outputBuffer.getNumChannels() == 2 && first.noiseGoesToPaths() && second.noiseGoesToPaths();
        auto* left = ontoOutput ? outputBuffer.getWritePointer (0, first.heldStart) : nullptr;
        auto* right = ontoOutput ? outputBuffer.getWritePointer (1, first.heldStart) : nullptr;
        if (processVoicePair (a.pair, b.pair, left, right))
        {
            first.pathsHeld = second.pathsHeld = false;
            if (! ontoOutput)
            {
                first.addPaths (a, outputBuffer, first.heldStart, first.heldSamples);
                second.addPaths (b, outputBuffer, second.heldStart, second.heldSamples);
            }
            return;
        }
    }
    first.finishHeldPaths (outputBuffer);
    second.finishHeldPaths (outputBuffer);
}

double WavetableVoice::copyIncrement (double increment) noexcept
{
    return juce::jlimit (0.0, 0.5, increment);
}

void WavetableVoice::setCopyIncrement (KvOsc& copy, double increment)
{
    copy.baseIncrement = copy.phaseIncrement = copyIncrement (increment);
    copy.selectTable();
}

// The copies follow their oscillator's table position. Copies that ride one ramp reach the same
// state by the same retarget, so the first one's result is copied to them.
void WavetableVoice::followPosition (std::vector<KvOsc>& copies, int n, const KvOsc& main)
{
    if (n <= 0)
        return;
    const auto position = main.position.getCurrentValue();
    auto& first = copies[0].position;
    const auto before = first;
    first.setTargetValue (position);
    for (int k = 1; k < n; ++k)
    {
        auto& ramp = copies[(size_t) k].position;
        if (ramp.sameStateAs (before))
            ramp = first;
        else
            ramp.setTargetValue (position);
    }
}

// The base is the increment the oscillator plays: its modulated increment after a tick, and
// still the right pitch while the modulation matrix is off.
void WavetableVoice::classicUnisonDetune (double amount)
{
    const auto n = (int) std::min (unisonOsc1.size(), unisonOsc2.size());
    std::array<double, maxUnisonCopies> drift, increments1, increments2;
    UnisonDriftLfo::stepEach (unisonLfos.data(), n, drift.data());
    const auto base1 = osc1.phaseIncrement, base2 = osc2.phaseIncrement;
    for (int k = 0; k < n; ++k)
    {
        increments1[(size_t) k] = copyIncrement (base1 + drift[(size_t) k] * 2e-5 * amount);
        increments2[(size_t) k] = copyIncrement (base2 + drift[(size_t) (n - 1 - k)] * 2e-5 * amount);
    }
    // Copies kept together in their sum's bank are retuned there; the others one by one.
    for (auto [copies, increments, sum, main] : { std::tuple { &unisonOsc1, &increments1, &unisonSum1, &osc1 },
                                                  std::tuple { &unisonOsc2, &increments2, &unisonSum2, &osc2 } })
    {
        if (sum->retuneTogether (increments->data(), n, main->position.getCurrentValue()))
            continue;
        for (int k = 0; k < n; ++k)
            setCopyIncrement ((*copies)[(size_t) k], (*increments)[(size_t) k]);
        followPosition (*copies, n, *main);
    }
}

void WavetableVoice::randomUnisonDetune (double amount)
{
    const auto n = (int) std::min (unisonOsc1.size(), unisonOsc2.size());
    for (int k = 0; k < n; ++k)
    {
        setCopyIncrement (unisonOsc1[(size_t) k], osc1.phaseIncrement + (nextUnit (unisonRandom) - 0.5) * 5e-4 * amount);
        setCopyIncrement (unisonOsc2[(size_t) k], osc2.phaseIncrement + (nextUnit (unisonRandom) - 0.5) * 5e-4 * amount);
    }
    followPosition (unisonOsc1, n, osc1);
    followPosition (unisonOsc2, n, osc2);
}
