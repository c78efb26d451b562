/*
 * Plays one note at a time. Note events set the pitch, the velocity gain and the envelopes;
 * renderNextBlock then picks a route from the amplitude envelope: renderSilent when it is
 * inactive, restPiece when the voice is held at zero, renderPiece otherwise. Silence is also when
 * stored settings are settled and a new set of unison copies is adopted. setNumUnisonVoices builds
 * those copies and leaves them in the pending vectors under unisonHandOver, and
 * takeOverPendingUnison swaps them in. The detune routines retune the copies around the increments
 * their main oscillators currently play.
 */
#include "synth/engine/WavetableVoice.h"

#include "synth/engine/OscillatorRamps.h"
#include "synth/engine/WaveUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace
{
// Reads the 32 random bits as unsigned and divides by 2 to the 32nd, giving 0 up to just below 1.
// A raw value of -1 becomes 4294967295 / 4294967296.
double nextUnit (juce::Random& random) noexcept
{
    return (double) (juce::uint32) random.nextInt() / 4294967296.0;
}
} // namespace

using namespace oscillatorramps;

WavetableVoice::WavetableVoice (VoiceBuffers& buffers, MidiCCManager* manager)
    : ownBuffers (buffers), voiceBuffers (&buffers), ccManager (manager)
{
    amplitudeTarget.callback = [this] (double value, ProcessType type, double amount)
    {
        // Contributions add up, so several sources can drive the amplitude in the same tick. Calls
        // of another process type are ignored here.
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

    // Read once, so both vectors get the same number of copies.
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

    // Sized for the largest count at once, so a change of the unison count does not have to resize
    // the drift LFOs.
    unisonLfos.resize ((size_t) maxUnisonVoices);
    juce::Random rateRandom;
    drawUnisonLfoRates (rateRandom);

    // These lengths are in samples: at 44.1 kHz, 44 is about 1 ms and 441 is 10 ms.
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
    // Three separate generators with neighbouring seeds: the number of noise samples drawn then
    // has no influence on the random detune, nor the other way round.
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
    // Equal temperament around note 69 at 440 Hz: note 81 gives 880 Hz and note 60 about 261.6 Hz.
    // Fractional notes work too.
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

void WavetableVoice::prepare (const juce::dsp::ProcessSpec& spec, double controlPeriodToUse)
{
    const auto sr = spec.sampleRate;
    // Stored before anything else uses it, because effectiveControlPeriod reads this member both
    // on the next line and in setUnisonOscSampleRate.
    controlPeriod = controlPeriodToUse;
    const auto controlRate = sr / effectiveControlPeriod();

    // The amplitude envelope advances per sample, while the other envelopes and the LFOs advance
    // per control tick. At 48 kHz with a period of 16 samples, those run at 3000 Hz; giving them
    // the sample rate would make them 16 times too slow.
    ampEnvelope.setSampleRate (sr);
    for (auto* envelope : { &modEnvelope, &lfo1Fade, &lfo2Fade })
        envelope->setSampleRate (controlRate);
    lfo1.setSampleRate (controlRate);
    lfo2.setSampleRate (controlRate);

    // One millisecond in whole samples: 48 at 48 kHz.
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

    // The drift LFOs move one step per call of the classic detune, not per sample, so they are
    // prepared at the control rate. The block size is kept at 1 or more.
    const juce::dsp::ProcessSpec lfoSpec { sr / effectiveControlPeriod(), (juce::uint32) juce::jmax (1, blockSize), 1 };
    for (auto& lfo : unisonLfos)
        lfo.prepare (lfoSpec);
}

void WavetableVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int)
{
    // Full velocity gives a gain of 0.3, which leaves headroom for several voices that sound
    // together.
    velocityGain = 0.3f * velocity;
    isReleased = false;

    const auto sr = getSampleRate();
    const auto target = noteFrequency (midiNoteNumber);
    double start = target;
    if (glideEnabled)
    {
        start = noteFrequency (previousNote);
        const auto steps = (int) std::floor (glideTime * sr);
        // The length has to be set first, because reset also ends a running ramp. The glide then
        // starts at the previous note and moves linearly in Hz: 0.1 s at 48 kHz takes 4800 steps.
        // With 0 steps the target is reached at once.
        glideFrequency.reset (std::max (0, steps));
        glideFrequency.setCurrentAndTargetValue (start);
        glideFrequency.setTargetValue (target);
    }
    else
    {
        // Without glide this note becomes the starting point for a later note that does glide.
        previousNote = midiNoteNumber;
        glideFrequency.setCurrentAndTargetValue (target);
    }

    // Increments are cycles per sample: 440 Hz at 48 kHz is about 0.00917. With glide on, the
    // oscillators begin at the old pitch.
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
    // Resetting the amplitude envelope is enough to make the voice silent. The next render takes
    // the renderSilent route, which resets the other envelopes and the drives if the voice had
    // been sounding.
    clearCurrentNote();
    ampEnvelope.reset();
}

void WavetableVoice::pitchWheelMoved (int value)
{
    const auto n = (double) currentNote;
    const auto f = noteFrequency (n);
    // The wheel spans two semitones each way, linearly in Hz. The two halves have different
    // divisors so that both ends are reached exactly: 16383 gives 8191 / 8191 and 0 gives the full
    // downward bend, while 8192 gives none. For note 69 the limits are about +53.9 and -48 Hz.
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
    // Starts with empty storage, so this overload allocates, and it frees the replaced copies on
    // return. Under a lock the audio thread waits for, use the other overload with storage from
    // forCount.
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
    // Out-of-range requests are limited, not refused: 1 becomes 2 and 12 becomes 8.
    n = juce::jlimit (minUnisonVoices, maxUnisonCopies, n);
    // Asking for the count already in use withdraws a waiting rebuild. With 4 copies playing, a
    // request for 6 followed by one for 4 before the take-over leaves the 4 in place.
    if (n == numUnisonVoices.load())
    {
        const juce::SpinLock::ScopedLockType lock (unisonHandOver);
        unisonRebuildPending.store (false);
        return;
    }

    // Filled outside the hand-over lock; sized already when the caller prepared them.
    copies.osc1.resize ((size_t) n);
    copies.osc2.resize ((size_t) n);
    // Each copy begins as a clone of its main oscillator. The stereo spread is applied at the
    // take-over, when the copies are in their final vectors.
    std::fill (copies.osc1.begin(), copies.osc1.end(), osc1);
    std::fill (copies.osc2.begin(), copies.osc2.end(), osc2);
    {
        // Only swaps and flag writes happen under the lock, so it is held briefly and nothing is
        // allocated or freed inside it.
        const juce::SpinLock::ScopedLockType lock (unisonHandOver);
        pendingUnisonOsc1.swap (copies.osc1);
        pendingUnisonOsc2.swap (copies.osc2);
        pendingNumUnisonVoices.store (n);
        // The release store pairs with the acquire load in takeOverPendingUnison, so a render that
        // sees the flag also sees the vectors and the count.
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
        // Spreads the copies evenly from left to right. With 4 copies at pan 0 the left gains are
        // 1, 2/3, 1/3, 0 and the right gains are the reverse. Pan 50 shifts them by 0.5 with
        // clamping: left 0.5, 0.167, 0, 0 and right 0.5, 0.833, 1, 1. The test on n avoids a
        // division by zero for a single copy.
        const auto a = n > 1 ? 1.0 - (double) i / (double) (n - 1) : 1.0;
        copies[(size_t) i]._oscGainL.setTargetValue (juce::jlimit (0.0, 1.0, a - x));
        copies[(size_t) i]._oscGainR.setTargetValue (juce::jlimit (0.0, 1.0, 1.0 - a + x));
    }
}

void WavetableVoice::setUnisonOsc1Pan (double pan) { applyUnisonSpread (unisonOsc1, pan); }
void WavetableVoice::setUnisonOsc2Pan (double pan) { applyUnisonSpread (unisonOsc2, pan); }

void WavetableVoice::setNoiseActive (bool on)
{
    // The switch flips at once but the sound follows the fade, so noise that is off can still be
    // heard for a while; noiseFadedOut tells when it has ended.
    _isActive = on;
    noiseFade.setTargetValue (on ? 1.0f : 0.0f);
}

void WavetableVoice::processDrive (Drive<float>& drive, SmoothedFloat& fade, const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Uses the buffers currently in use, not always the voice's own: held paths have to be
    // finished with the set they were rendered into.
    VoiceSignalPaths::processDrive (drive, fade, block, juce::dsp::AudioBlock<float> (voiceBuffers->pathScratch));
}

void WavetableVoice::processFilter (KvFilter& filter, const juce::dsp::AudioBlock<float>& block, bool oscillatorFadingOut) noexcept
{
    VoiceSignalPaths::processFilter (filter, block, oscillatorFadingOut, juce::dsp::AudioBlock<float> (voiceBuffers->pathScratch));
}

void WavetableVoice::setEnvelopeParameters()
{
    // renderSilent calls this on each silent block, so parameter values edited between notes are
    // in the envelopes before the next note starts.
    ampEnvelope.setParameters (ampParameters);
    modEnvelope.setParameters (modParameters);
    lfo1Fade.setParameters (lfo1FadeParameters);
    lfo2Fade.setParameters (lfo2FadeParameters);
}

void WavetableVoice::takeOverPendingUnison()
{
    // A check without the lock, which keeps the usual case of no waiting rebuild cheap.
    if (! unisonRebuildPending.load (std::memory_order_acquire))
        return;
    // Only tries the lock, so the audio thread does not wait for the builder. The flag is read
    // again inside it because setNumUnisonVoices may have withdrawn the rebuild since the first
    // check.
    const juce::SpinLock::ScopedTryLockType lock (unisonHandOver);
    if (! lock.isLocked() || ! unisonRebuildPending.load (std::memory_order_relaxed))
        return; // the builder is busy: take them over on a later silent block

    numUnisonVoices.store (pendingNumUnisonVoices.load());
    // Swapped, not freed: the old copies wait in the pending vectors for the next rebuild.
    unisonOsc1.swap (pendingUnisonOsc1);
    unisonOsc2.swap (pendingUnisonOsc2);
    // The new copies still carry the gains of the oscillator they were cloned from, so the spread
    // is computed again for the new count.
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
    // A silent voice only snaps ramps and settles parameters, once per block for each of 16.
    if (! ampEnvelope.isActive())
    {
        renderSilent();
        return;
    }
    const juce::ScopedNoDenormals noDenormals;

    // Scratch holds at most the prepared block: longer blocks render in pieces.
    voiceBuffers = &ownBuffers;
    // Set back to the voice's own buffers first, since a render that held its paths may have left
    // the pointer on another set.
    const int capacity = voiceBuffers->getCapacity();
    // Written as a negated comparison so that a rate that is not a number is refused as well as
    // zero or a negative one.
    if (capacity <= 0 || ! (getSampleRate() > 0.0))
        return;
    // A block of 1000 samples with a capacity of 512 is rendered as 512 and 488. The route is
    // chosen again for each piece, and the loop ends early once the amplitude envelope has
    // finished, leaving the rest of the output as it was.
    while (numSamples > 0 && ampEnvelope.isActive())
    {
        const int n = std::min (numSamples, capacity);
        if (restsAtZero())
            restPiece (n);
        else
            renderPiece (outputBuffer, startSample, n);
        startSample += n;
        numSamples -= n;
    }
}

void WavetableVoice::renderSilent()
{
    // Runs once after a sounding stretch, so leftovers of the last note do not reach the next one.
    // The position ramps are retargeted here before the oscillators are snapped further down.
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

    // Repeated on each silent block, so a setting changed between notes takes effect at once and
    // is not heard as a ramp at the start of the next note.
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

    // Safe for the sound only on this route: swapping oscillators in the middle of a note would
    // make their phases and levels jump.
    takeOverPendingUnison();
}

double WavetableVoice::copyIncrement (double increment) noexcept
{
    // Keeps a detuned copy from running backwards or past half a cycle per sample, the highest
    // pitch the sample rate can carry.
    return juce::jlimit (0.0, 0.5, increment);
}

void WavetableVoice::setCopyIncrement (KvOsc& copy, double increment)
{
    copy.baseIncrement = copy.phaseIncrement = copyIncrement (increment);
    // The table is chosen after the increment is set, as a new pitch may need a table with fewer
    // harmonics.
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
    // A copy of the ramp as it was before the retarget. The other copies are compared with this
    // old state; comparing them with the changed first ramp would miss those that had been moving
    // along with it.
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
        // The offset is in cycles per sample, so the detune is the same number of Hz at each
        // pitch: a drift of 1 with amount 0.1 adds 2e-6, or 0.096 Hz at 48 kHz.
        increments1[(size_t) k] = copyIncrement (base1 + drift[(size_t) k] * 2e-5 * amount);
        // The second oscillator takes the drifts in reverse order, so copies with the same index,
        // and thus a similar place in the spread, do not drift in step. With 4 copies, copy 0 uses
        // drift 3.
        increments2[(size_t) k] = copyIncrement (base2 + drift[(size_t) (n - 1 - k)] * 2e-5 * amount);
    }
    // Copies kept together in their sum's bank are retuned there; the others one by one.
    for (auto [copies, increments, sum, main] : { std::tuple { &unisonOsc1, &increments1, &unisonSum1, &osc1 },
                                                  std::tuple { &unisonOsc2, &increments2, &unisonSum2, &osc2 } })
    {
        // On success the bank has taken both the increments and the position, so the slower path
        // for single copies is skipped.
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
        // Each copy gets a fresh offset of up to 2.5e-4 times the amount either way: with amount
        // 0.1 about 1.2 Hz at 48 kHz. The draws alternate between the two oscillators, and
        // changing that order would change what a given seed renders.
        setCopyIncrement (unisonOsc1[(size_t) k], osc1.phaseIncrement + (nextUnit (unisonRandom) - 0.5) * 5e-4 * amount);
        setCopyIncrement (unisonOsc2[(size_t) k], osc2.phaseIncrement + (nextUnit (unisonRandom) - 0.5) * 5e-4 * amount);
    }
    followPosition (unisonOsc1, n, osc1);
    followPosition (unisonOsc2, n, osc2);
}
