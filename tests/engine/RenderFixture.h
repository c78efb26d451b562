#pragma once

// A headless 16-voice synthesiser: voices, sound, shared scratch buffers and preparation as the
// processor sets them up, without processor, editor or host. Used by tests and benchmarks.

#include "synth/engine/KvSynthesiser.h"
#include "synth/engine/VoiceBuffers.h"
#include "synth/engine/WavetableVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

struct RenderFixture
{
    static constexpr int numVoices = 16;
    static constexpr double controlPeriod = 16.0;

    KvSynthesiser synth;
    VoiceBuffers buffers;
    VoiceBuffers pairedBuffers; // the second voice's of each two that render together
    double sampleRate = 0.0;
    int blockSize = 0;

    explicit RenderFixture (double rate = 48000.0, int block = 512)
    {
        for (int i = 0; i < numVoices; ++i)
            synth.addVoice (new WavetableVoice (buffers, nullptr));
        synth.addSound (new WavetableSound());
        renderInPairs (true);
        // The processor switches both oscillators on when it is built.
        forEachVoice ([] (WavetableVoice& v) { v.osc1.setActive (true); v.osc2.setActive (true); });
        prepare (rate, block);
    }

    void prepare (double rate, int block)
    {
        sampleRate = rate;
        blockSize = block;
        synth.setCurrentPlaybackSampleRate (rate);
        buffers.setSize (2, block);
        pairedBuffers.setSize (2, block);
        const juce::dsp::ProcessSpec spec { rate, (juce::uint32) block, 2 };
        forEachVoice ([&] (WavetableVoice& v) { v.prepare (spec, controlPeriod); });
    }

    // Voices render two at a time, as in the processor (the default), or one by one.
    void renderInPairs (bool pairs)
    {
        synth.setVoiceBuffersForPairs (pairs ? &buffers : nullptr, pairs ? &pairedBuffers : nullptr);
    }

    WavetableVoice& voice (int index) { return *static_cast<WavetableVoice*> (synth.getVoice (index)); }

    void forEachVoice (const std::function<void (WavetableVoice&)>& f)
    {
        for (int i = 0; i < synth.getNumVoices(); ++i)
            f (voice (i));
    }

    // Renders one block of MIDI into a cleared buffer, as the processor does.
    void renderBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi)
    {
        buffer.clear();
        synth.renderNextBlock (buffer, midi, 0, buffer.getNumSamples());
    }

    // Renders numSamples in blocks of blockSize (or the given length); MIDI positions are
    // absolute sample indexes from the start of this call.
    juce::AudioBuffer<float> render (const juce::MidiBuffer& midi, int numSamples, int block = 0)
    {
        block = block > 0 ? block : blockSize;
        juce::AudioBuffer<float> out (2, numSamples);
        juce::AudioBuffer<float> piece (2, block);
        juce::MidiBuffer pieceMidi;
        for (int start = 0; start < numSamples; start += block)
        {
            const int n = juce::jmin (block, numSamples - start);
            pieceMidi.clear();
            for (const auto metadata : midi)
                if (metadata.samplePosition >= start && metadata.samplePosition < start + n)
                    pieceMidi.addEvent (metadata.getMessage(), metadata.samplePosition - start);
            piece.setSize (2, n, false, false, true);
            renderBlock (piece, pieceMidi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, piece, ch, 0, n);
        }
        return out;
    }

    juce::AudioBuffer<float> render (int numSamples, int block = 0) { return render ({}, numSamples, block); }

    static juce::MidiBuffer noteOn (int note, int at = 0, float velocity = 1.0f)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), at);
        return midi;
    }

    void play (const juce::MidiMessage& message)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        juce::AudioBuffer<float> buffer (2, 1);
        renderBlock (buffer, midi);
    }

    int activeVoices()
    {
        int n = 0;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            n += synth.getVoice (i)->isVoiceActive() ? 1 : 0;
        return n;
    }
};
