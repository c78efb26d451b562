// The render of a sounding voice: oscillators, noise and unison sums in runs between control
// ticks, then the block end's unison crossfade and drive and filter paths.
#include "synth/engine/WavetableVoice.h"

#include "synth/engine/Lanes4.h"
#include "synth/engine/OscillatorRamps.h"
#include "synth/engine/WaveRun.h"

#include <algorithm>

using namespace oscillatorramps;

// Renders one piece of a sounding voice into voiceBuffers and hands it to the block end.
// startPiece fixes the piece's settings, stepControls walks the samples and calls renderRun for
// each stretch between ticks, the unison sums are then scaled, and renderBlockEnd mixes or holds
// the result. voiceBuffers must already be set and have room for numSamples, which
// renderHoldingPaths checks before it calls here.
void WavetableVoice::renderPiece (juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples)
{
    const auto piece = startPiece();
    // Filter 2 plays the type it is given at every block start; only a sounding voice reads it.
    filter2.setMode (filter2._filterType);
    // A source silent at the piece start stays silent to its end: its buffer is cleared once
    // here rather than run by run.
    subClearedForPiece = isFadedOut (subOsc);
    // The flag also tells renderOscillators that the zeros are in place, so its runs need not
    // clear their own stretch.
    if (subClearedForPiece)
        voiceBuffers->subBuffer.clear (0, numSamples);
    noiseClearedForPiece = noiseFadedOut();
    if (noiseClearedForPiece)
        voiceBuffers->noiseBuffer.clear (0, numSamples);

    // Comes back short when a released note's envelope falls below 0.0001: if sample 40 of 64 is
    // the one, the voice is freed and rendered is 41.
    const int rendered = stepControls (piece, numSamples, &WavetableVoice::renderRun);
    // Has to come before scaleUnisonSums, which reads the sum rows: until the release a run's sum
    // may still be waiting to be written.
    unisonSum1.release();
    unisonSum2.release();
    if (piece.unisonRuns)
    {
        // The level drops as copies are added: 4 copies give -3 - 7 = -10 dB, a factor of about
        // 0.316. From 56 copies on the value is below -100 dB and the gain is set to 0.
        const auto copies = (int) std::min (unisonOsc1.size(), unisonOsc2.size());
        const auto unisonDb = -3.0 - 1.75 * copies;
        scaleUnisonSums (0, rendered, unisonDb <= -100.0 ? 0.0f : (float) std::pow (10.0, unisonDb / 20.0));
    }

    // The block end works on all numSamples, so the part after an early fade-out must be zeros.
    // Without this, whatever the buffers held before would be heard there.
    if (rendered < numSamples)
        for (auto* b : { &voiceBuffers->osc1Buffer, &voiceBuffers->osc2Buffer, &voiceBuffers->subBuffer,
                         &voiceBuffers->noiseBuffer, &voiceBuffers->unisonOsc1Buffer, &voiceBuffers->unisonOsc2Buffer })
            b->clear (rendered, numSamples - rendered);

    renderBlockEnd (outputBuffer, outputStart, numSamples);
}

// The run function that renderPiece passes to stepControls, covering samples from up to but not
// including to. The gains must be settled first because renderOscillators multiplies by them. A
// tick on the first sample of a piece gives an empty run (0, 0), which both calls ignore.
void WavetableVoice::renderRun (int from, int to, bool unisonRuns)
{
    settleGains (from, to);
    renderOscillators (from, to, unisonRuns);
}

// The output gain follows the envelope plus the modulation gain sample by sample; the
// modulation gain's target moves at ticks. A run's envelope values in the gain row become
// gains (four samples at a time where each sample moves its target).
void WavetableVoice::settleGains (int from, int to) noexcept
{
    // An empty run has no last gain, so gains[to - 1] below must not be reached.
    if (to <= from)
        return;
    auto* gains = voiceBuffers->controlScratch.getWritePointer (VoiceBuffers::gainRow);
    // The ramp is stepped in a local copy, which has to be stored back so that the next run
    // carries on from where this one ended.
    auto output = outputGain;
    output.followEachPlus (gains + from, modulationGain, gains + from, to - from);
    outputGain = output;
    // Negative modulation can pull the sum under zero, for example envelope 0.3 with modulation
    // -0.5. A negative gain would turn the wave upside down, so it is held at 0.
    for (int j = from; j < to; ++j)
        gains[j] = std::max (0.0f, gains[j]);
    currentGain = gains[to - 1];
}

// Moves the unheard oscillators on by n samples and reports which ones still need rendering. Call
// it once per run: a second call would advance the phases twice, and so would rendering an
// oscillator that is reported as unheard.
WavetableVoice::HeardOscillators WavetableVoice::skipUnheardOscillators (int n) noexcept
{
    // An oscillator faded to silence, or one replaced by its unison sum at the block end, only
    // moves its phase and ramps; its tables are not read.
    const bool unisonReplaces = unisonActive && unisonWasActive;
    // Unison replaces only oscillators 1 and 2, so the sub depends on its own fade alone. With
    // steady unison and a sounding sub the result is { false, false, true }, and the two main
    // oscillators are skipped together.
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

// Gives one noise sample, drawn evenly from -0.5 up to 0.5. Type 2 goes through noiseFilter with a
// gain of 1.5; the filter carries state, so this must be called once per sample, in order.
float WavetableVoice::nextNoise() noexcept
{
    auto r = noiseRandom.nextFloat() - 0.5f;
    if (_noiseType == 2)
        r = noiseFilter.processSample (r) * 1.5f;
    return r;
}

// Writes the stereo signals of both oscillators, the sub and the noise for one run, and the raw
// unison sums to scratch rows. The gain row must already hold finished gains for the run. The
// oscillators and the sub share one wave row, so each has to be multiplied into its own buffer
// before the next overwrites it.
void WavetableVoice::renderOscillators (int from, int to, bool unisonRuns)
{
    if (to <= from)
        return;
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

    // Besides the audio it records fade times level for each sample. scaleUnisonSums reads that
    // row, which is how the unison copies follow the fade and level of their oscillator.
    const auto runOscillator = [&] (KvOsc& osc, bool unheard, juce::AudioBuffer<float>& out, float* fadeLevel)
    {
        auto* left = out.getWritePointer (0);
        auto* right = out.getWritePointer (1);
        // One moving ramp is enough to need the sample-by-sample loop below; the ramps at rest
        // then just return their target there.
        const bool steady = isSteady (osc.fade) && isSteady (osc._oscLevel) && isSteady (osc._oscGainL) && isSteady (osc._oscGainR);
        // Ramps at rest give their target at every step, so the products are loop constants.
        const auto steadyFade = (float) osc.fade.getTargetValue();
        const auto steadyLevel = (float) osc._oscLevel.getTargetValue();
        if (steady)
        {
            std::fill_n (fadeLevel + from, n, steadyFade * steadyLevel); // a run is short: inlined
            if (unisonReplaces)
                return; // the unison sum takes this buffer's place at the block end
        }

        // Zeros stand in for the wave so that the loops below can run unchanged. This matters when
        // unison replaces the oscillator while a ramp moves: the ramps must still step and the
        // fade levels must still be written.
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
                // Multiplies in the same order as the loop for moving ramps, so both forms round
                // alike. With gain 0.5, wave 0.8, velocity 1, level 0.5 and fade 1, w is 0.2, and
                // a left gain of 0.7 writes 0.14.
                const auto w = steadyLevel * (gains[j] * wave[j] * v) * steadyFade;
                left[j] = gainL * w;
                right[j] = gainR * w;
            }
            return;
        }
        // Each ramp is read once per sample and its value kept in a local where it is needed
        // twice. A second getNextValue in the same sample would make the ramp run at double speed.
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
            // A sub that fell silent during the piece is not covered by the clear in renderPiece,
            // so its run is cleared here.
            if (! subClearedForPiece)
            {
                juce::FloatVectorOperations::clear (left + from, n);
                juce::FloatVectorOperations::clear (right + from, n);
            }
            // The level ramp keeps time while the sub is silent, so it stands where stepping
            // through the n samples would have left it.
            subOsc._oscLevel.skip (n);
        }
        else
        {
            renderWaveRun (subOsc, wave + from, n);
            // The sub has no gain per side: both channels get the same signal at half level.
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
        // Asked again for each run, since the fade may land partway through a piece. While the
        // noise is silent neither the random source nor the noise filter is stepped.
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

    // Must be the same count as in renderPiece, whose gain depends on it. With 4 and 3 copies, 3
    // of each are summed and the gain is the one for 3.
    const auto copies = (int) std::min (unisonOsc1.size(), unisonOsc2.size());
    auto* s1L = scratch.getWritePointer (VoiceBuffers::unison1LeftRow);
    auto* s1R = scratch.getWritePointer (VoiceBuffers::unison1RightRow);
    auto* s2L = scratch.getWritePointer (VoiceBuffers::unison2LeftRow);
    auto* s2R = scratch.getWritePointer (VoiceBuffers::unison2RightRow);
    // The wave row is free again at this point and serves the sums as working space.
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
    // This test must give the same answer here as in the runs, which left the oscillators' buffers
    // to the sums on the strength of it. It therefore has to be made before renderBlockEnd updates
    // unisonWasActive.
    const auto v = velocityGain;
    // Steady unison takes the oscillators' place at the block end: the sums go straight there.
    const bool unisonReplaces = unisonActive && unisonWasActive;
    // While unison is coming in or going out the sums get buffers of their own, because the
    // crossfade needs them and the oscillators side by side.
    auto& unison1 = unisonReplaces ? voiceBuffers->osc1Buffer : voiceBuffers->unisonOsc1Buffer;
    auto& unison2 = unisonReplaces ? voiceBuffers->osc2Buffer : voiceBuffers->unisonOsc2Buffer;
    auto* u1L = unison1.getWritePointer (0);
    auto* u1R = unison1.getWritePointer (1);
    auto* u2L = unison2.getWritePointer (0);
    auto* u2R = unison2.getWritePointer (1);
    // Four samples at a time with the one-by-one arithmetic in each lane, then the rest.
    const auto velocity4 = Lanes4::broadcast (v), unisonGain4 = Lanes4::broadcast (unisonGain);
    // j carries over from the first loop to the second: for 0 to 10 the lanes take 0-3 and 4-7,
    // and the second loop takes 8 and 9.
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
    // The order of declaration matters: members are initialised in this order, and pair is built
    // from path1 and path2.
    VoicePath path1, path2;
    VoicePathPair pair;

    BlockEndPaths (WavetableVoice& v, int numSamples)
        : path1 { block (v.voiceBuffers->osc1Buffer, numSamples), v.drive1, v.drive1Fade, v.filter1, v._isFilterPathOne, fadingOut (v.osc1) },
          path2 { block (v.voiceBuffers->osc2Buffer, numSamples), v.drive2, v.drive2Fade, v.filter2, v._isFilterPathTwo, fadingOut (v.osc2) },
          pair { path1, path2, block (v.voiceBuffers->noiseBuffer, numSamples), block (v.voiceBuffers->subBuffer, numSamples),
                 v.noiseClearedForPiece }
    {
    }

    // A view of the first numSamples samples, not a copy. Work on the block changes the voice's
    // buffer itself, and the buffer must outlive the block.
    static juce::dsp::AudioBlock<float> block (juce::AudioBuffer<float>& buffer, int numSamples)
    {
        return juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) numSamples);
    }
    // True only while the fade is still on its way down: 0.4 heading for 0 counts, a fade that has
    // landed on 0 does not.
    static bool fadingOut (const KvOsc& osc) { return osc.fade.isSmoothing() && osc.fade.getTargetValue() < 0.001; }
};

// Brings oscillators and unison together in the oscillators' buffers, then either finishes the
// paths or, with holdPaths set, notes the range and leaves them for finishHeldPaths.
void WavetableVoice::renderBlockEnd (juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples)
{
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
        // The result has to land in the oscillators' buffers, since those are the ones
        // BlockEndPaths reads. Here the fade goes from oscillators to unison; the other branch
        // runs it the opposite way.
        crossfadeBuffers (osc1Block, unison1, osc1Block);
        crossfadeBuffers (osc2Block, unison2, osc2Block);
    }
    else if (! unisonActive && unisonWasActive)
    {
        crossfadeBuffers (unison1, osc1Block, osc1Block);
        crossfadeBuffers (unison2, osc2Block, osc2Block);
    }
    // Set only after the crossfade choice, so a switch fades over exactly one piece. In the next
    // piece both flags agree and no crossfade runs.
    unisonWasActive = unisonActive;

    if (holdPaths)
    {
        // From here the voice's buffers hold audio that has not reached the output. They must stay
        // untouched until finishHeldPaths has run.
        pathsHeld = true;
        heldStart = outputStart;
        heldSamples = numSamples;
        return;
    }
    finishPaths (outputBuffer, outputStart, numSamples);
}

// Runs drive and filters over both paths, then adds them to the output. The order is fixed, as
// addPaths reads the audio from the same path objects.
void WavetableVoice::finishPaths (juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples)
{
    BlockEndPaths paths (*this, numSamples);
    processPathPair (paths.path1, paths.path2, paths.pair.noise, paths.pair.sub,
                     juce::dsp::AudioBlock<float> (voiceBuffers->pathScratch), paths.pair.noiseSilent);
    addPaths (paths, outputBuffer, outputStart, numSamples);
}

// Adds to what the output already holds, so voices can mix into one buffer. A mono output receives
// the left channel only, and channels past the second are left alone.
void WavetableVoice::addPaths (const BlockEndPaths& paths, juce::AudioBuffer<float>& outputBuffer, int outputStart, int numSamples) const
{
    const int outChannels = std::min (2, outputBuffer.getNumChannels());
    for (const auto* path : { &paths.path1, &paths.path2 })
        for (int ch = 0; ch < outChannels; ++ch)
            outputBuffer.addFrom (ch, outputStart, path->audio.getChannelPointer ((size_t) ch), numSamples);

    // Noise that goes to the paths is already part of their audio; adding it here as well would
    // count it twice.
    if (! noiseGoesToPaths())
        for (int ch = 0; ch < outChannels; ++ch)
            outputBuffer.addFrom (ch, outputStart, paths.pair.noise.getChannelPointer ((size_t) ch), numSamples);
}

// Renders a piece but stops before drive and filters. True means the caller still owes a
// finishHeldPaths; false means nothing was rendered or changed here.
bool WavetableVoice::renderHoldingPaths (VoiceBuffers& buffers, juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    // A voice that already holds a piece is refused, because rendering again would overwrite it.
    // The sample rate must be above zero since startPiece divides by it, and the negated form also
    // turns away NaN.
    if (numSamples <= 0 || pathsHeld || ! ampEnvelope.isActive() || buffers.getCapacity() < numSamples || ! (getSampleRate() > 0.0)
        || restsAtZero())
        return false;
    const juce::ScopedNoDenormals noDenormals;
    // The voice keeps only a pointer, so the caller's buffers must live on until the held paths
    // are finished.
    voiceBuffers = &buffers;
    holdPaths = true;
    renderPiece (outputBuffer, startSample, numSamples);
    holdPaths = false;
    return true;
}

// Finishes this voice's held piece on its own. Without one it does nothing, so a repeated call
// adds no second copy.
void WavetableVoice::finishHeldPaths (juce::AudioBuffer<float>& outputBuffer)
{
    if (! pathsHeld)
        return;
    pathsHeld = false;
    const juce::ScopedNoDenormals noDenormals;
    finishPaths (outputBuffer, heldStart, heldSamples);
}

// Finishes two voices together when both hold the same stretch of the output, and one after the
// other in any other case.
void WavetableVoice::finishHeldPaths (WavetableVoice& first, WavetableVoice& second, juce::AudioBuffer<float>& outputBuffer)
{
    if (first.pathsHeld && second.pathsHeld && first.heldSamples == second.heldSamples && first.heldStart == second.heldStart)
    {
        const juce::ScopedNoDenormals noDenormals;
        BlockEndPaths a (first, first.heldSamples), b (second, second.heldSamples);
        // The loop adds the paths to a stereo output itself, unless a voice adds its noise too.
        const bool ontoOutput = outputBuffer.getNumChannels() == 2 && first.noiseGoesToPaths() && second.noiseGoesToPaths();
        // The pointers already include the start offset. Null pointers mean the processed audio
        // stays in the paths, and addPaths adds it below.
        auto* left = ontoOutput ? outputBuffer.getWritePointer (0, first.heldStart) : nullptr;
        auto* right = ontoOutput ? outputBuffer.getWritePointer (1, first.heldStart) : nullptr;
        // A false result falls through to the separate calls at the end, which rely on the held
        // buffers still being unprocessed.
        if (processVoicePair (a.pair, b.pair, left, right))
        {
            // Both pieces are done, so neither voice may finish its own again.
            first.pathsHeld = second.pathsHeld = false;
            if (! ontoOutput)
            {
                first.addPaths (a, outputBuffer, first.heldStart, first.heldSamples);
                second.addPaths (b, outputBuffer, second.heldStart, second.heldSamples);
            }
            return;
        }
    }
    // Each call returns at once for a voice that holds nothing, so this also covers the case where
    // only one of the two does.
    first.finishHeldPaths (outputBuffer);
    second.finishHeldPaths (outputBuffer);
}
