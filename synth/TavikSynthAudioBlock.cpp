#include "synth/TavikSynthAudioProcessor.h"

#include <cmath>

void TavikSynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (! isActive.load())
        return;
    blocksRendered.fetch_add (1, std::memory_order_relaxed);

    const juce::ScopedNoDenormals noDenormals;
    const juce::ScopedLock sl (stateLock);
    isBypassSilent = false;

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (n <= 0 || preparedBlockSize <= 0)
        return;

    // Blocks longer than prepared are rendered in prepared-size pieces, and a buffer with
    // fewer than two channels is rendered in stereo scratch and folded down, so the voices
    // (which write two channels) and the scratch space always fit.
    for (int start = 0; start < n; start += preparedBlockSize)
    {
        const int len = juce::jmin (preparedBlockSize, n - start);
        juce::MidiBuffer* chunkMidi = &midi;
        if (start != 0 || len != n)
        {
            midiChunk.clear();
            midiChunk.addEvents (midi, start, len, -start);
            chunkMidi = &midiChunk;
        }

        if (channels >= 2)
        {
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, start, len);
            processChunk (view, *chunkMidi);
        }
        else
        {
            juce::AudioBuffer<float> view (stereoScratch.getArrayOfWritePointers(), 2, 0, len);
            processChunk (view, *chunkMidi);
            if (channels == 1)
            {
                auto* out = buffer.getWritePointer (0, start);
                const auto* l = view.getReadPointer (0);
                const auto* r = view.getReadPointer (1);
                for (int i = 0; i < len; ++i)
                    out[i] = 0.5f * (l[i] + r[i]);
            }
        }
    }
}

void TavikSynthAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int n = buffer.getNumSamples();
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // Controllers (or learning) first: their changes apply from the start of the block.
    // What the host's MIDI changes is no edit of the user's, on whatever thread it renders.
    {
        const QuietEdits playedMidi (*this);
        midiCCManager.processControllers (midi);
    }

    if (! isBypassFading)
        bypassFade.setTargetValue (1.0f);

    followHostTempo();

    buffer.clear();

    synth.renderNextBlock (buffer, midi, 0, n);

    // Activation fade; its gains are applied again at the end so the effect returns fade too.
    // Ramps at rest give their target at every sample: the same products, a vector at a time.
    const bool fadeSteady = ! bypassFade.isSmoothing();
    if (fadeSteady)
    {
        const auto g = bypassFade.getNextValue();
        juce::FloatVectorOperations::multiply (left, g, n);
        juce::FloatVectorOperations::multiply (right, g, n);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const auto g = bypassFade.getNextValue();
            fadeGains[(size_t) i] = g;
            left[i] *= g;
            right[i] *= g;
        }
    }

    if (! masterLevel.isSmoothing() && ! programFade.isSmoothing())
    {
        const auto gain = masterLevel.getNextValue() * programFade.getNextValue();
        juce::FloatVectorOperations::multiply (left, gain, n);
        juce::FloatVectorOperations::multiply (right, gain, n);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const auto gain = masterLevel.getNextValue() * programFade.getNextValue();
            left[i] *= gain;
            right[i] *= gain;
        }
    }

    delayLine0.setParameters (delay0Params);
    delayLine1.setParameters (delay1Params);
    if (delayLine0.running)
    {
        delayLine0.processBlock (left, n);
        delayLine1.processBlock (right, n);
    }

    const auto k = reverbGain.getNextValue();
    auto params = revParams;
    params.wetLevel = revParams.wetLevel * k;
    params.dryLevel = 1.0f - revParams.wetLevel * k;
    reverb.setParameters (params);
    if (k > 1e-7f)
    {
        reverb.processStereo (left, right, n);
        // Through the channels, not the buffer: when no voice wrote to the block, the buffer
        // still counts as cleared and its own gain would leave the reverb's output at double.
        juce::FloatVectorOperations::multiply (left, 0.5f, n);
        juce::FloatVectorOperations::multiply (right, 0.5f, n);
    }

    if (fadeSteady)
    {
        const auto g = bypassFade.getTargetValue();
        juce::FloatVectorOperations::multiply (left, g, n);
        juce::FloatVectorOperations::multiply (right, g, n);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        left[i] *= fadeGains[(size_t) i];
        right[i] *= fadeGains[(size_t) i];
    }
}

void TavikSynthAudioProcessor::followHostTempo()
{
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return;
    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return;
    const auto bpm = position->getBpm();
    // A tempo that is missing, zero, negative or not finite would poison delay times and
    // LFO rates: ignore it.
    if (! bpm.hasValue() || ! std::isfinite (*bpm) || *bpm <= 0.0)
        return;
    if (*bpm != currentBpm)
        applyTempo (*bpm);
}

void TavikSynthAudioProcessor::applyTempo (double bpm)
{
    if (auto* first = getVoice (0))
    {
        for (int lfo = 1; lfo <= 2; ++lfo)
        {
            const auto& decider = lfo == 1 ? first->lfo1 : first->lfo2;
            if (decider._isHzMode || ! (decider._beatRate > 0.0))
                continue;
            const double hz = (1.0 / decider._beatRate) * 0.25 * bpm / 60.0;
            setLfoRate (lfo, hz);
        }
    }

    if (isDelayBeatRateMode)
    {
        delay0Params.delayTime = (float) ((double) delay0Params.delayTime * currentBpm / bpm);
        delay1Params.delayTime = (float) ((double) delay1Params.delayTime * currentBpm / bpm);
    }
    currentBpm = bpm;
}

void TavikSynthAudioProcessor::setLfoRate (int lfo, double hz)
{
    forEachVoice ([&] (WavetableVoice& v) { setLfoRateIncrement (lfo == 1 ? v.lfo1 : v.lfo2, hz, v); });
}

void TavikSynthAudioProcessor::setLfoRateIncrement (KvLFO& lfo, double hz, const WavetableVoice& voice)
{
    const auto voiceRate = voice.getSampleRate();
    // An unprepared voice has no control rate yet; its LFO is set when a rate is known.
    if (! (voiceRate > 0.0) || ! (voice.controlPeriod > 0.0))
        return;
    lfo.setRateIncrement (hz / (voiceRate / voice.controlPeriod));
}

void TavikSynthAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (! isActive.load())
        return;

    {
        const juce::ScopedLock sl (stateLock);
        bypassFade.setTargetValue (0.0f);
        if (bypassFade.getCurrentValue() != bypassFade.getTargetValue())
        {
            isBypassFading = true;
            processBlock (buffer, midi);
            isBypassFading = false;
            return;
        }

        // Fallen silent: every note stops at once and the delay lines forget their tails,
        // once; clearing 768 KB on every block would make a bypassed instance cost more
        // than a playing one.
        if (isBypassSilent)
            return;
        forEachVoice ([] (WavetableVoice& v) { v.stopImmediately(); });
        delayLine0.reset();
        delayLine1.reset();
        isBypassSilent = true;
    }
}
