// The control work of a render piece, shared by sounding and resting voices: the block start,
// then per sample the amplitude envelope, glide, control ticks (LFOs, modulation envelope,
// modulation matrix) and unison detune, with the oscillators stepped in runs between ticks.
#include "synth/engine/WavetableVoice.h"

#include <algorithm>
#include <cmath>
#include <limits>

WavetableVoice::PieceStart WavetableVoice::startPiece()
{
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
    PieceStart piece;
    piece.amount = unisonAmount;
    piece.unisonRuns = unisonActive || unisonWasActive;
    setEnvelopeParameters();

    // Sources whose links are all at depth 0 still run, but push nothing.
    piece.ampEnvelopeLinked = ampEnvelope.hasDepth();
    piece.modEnvelopeLinked = modEnvelope.hasDepth();
    piece.lfo1Linked = lfo1.hasDepth();
    piece.lfo2Linked = lfo2.hasDepth();

    piece.perSample = 1.0 / getSampleRate();
    const auto period = effectiveControlPeriod();
    piece.perPeriod = 1.0 / period;
    // A whole count reaches the period exactly when it reaches the period rounded up.
    piece.periodSteps = (int) std::min (std::ceil (period), (double) std::numeric_limits<int>::max());
    piece.tune1 = std::pow (2.0, osc1._semitone_tune / 12.0);
    piece.tune2 = std::pow (2.0, osc2._semitone_tune / 12.0);
    piece.tune3 = std::pow (2.0, subOsc._semitone_tune / 12.0);
    return piece;
}

int WavetableVoice::stepControls (const PieceStart& piece, int numSamples, OscillatorRun runOscillators)
{
    const auto [unisonRuns, amount, ampEnvelopeLinked, modEnvelopeLinked, lfo1Linked, lfo2Linked, perSample, perPeriod,
                periodSteps, tune1, tune2, tune3] = piece;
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

    // A landed glide gives its target at every step: the increments are set once.
    const bool glideMoves = glideEnabled && glideFrequency.isSmoothing();
    if (glideEnabled && ! glideMoves)
        glideTo (glideFrequency.getTargetValue());
    // The control loop writes each sample's envelope to the gain row; the run turns a run's
    // envelope values into gains just before it renders.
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
            (this->*runOscillators) (runStart, i, unisonRuns);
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
    (this->*runOscillators) (runStart, rendered, unisonRuns);
    return rendered;
}

int WavetableVoice::samplesBeforeControlEvent (int periodSteps) const noexcept
{
    // The sample whose count reaches the period ticks (with the matrix on) or steps the detune.
    int quiet = periodSteps - detuneCounter - 1;
    if (isModActive)
        quiet = std::min (quiet, periodSteps - controlCounter - 1);
    return quiet;
}
