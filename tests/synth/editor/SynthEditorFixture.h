#pragma once

#include "../SynthTestSupport.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"

#include <memory>

namespace synthtest
{
// A prepared synthesizer with its editor open, as the host shows it.
struct EditorFixture
{
    std::unique_ptr<TavikSynthAudioProcessor> synth = makeSynth (48000.0, 512);
    std::unique_ptr<TavikSynthAudioProcessorEditor> editor { createEditorFor (*synth) };

    static TavikSynthAudioProcessorEditor* createEditorFor (TavikSynthAudioProcessor& s)
    {
        return dynamic_cast<TavikSynthAudioProcessorEditor*> (s.createEditor());
    }

    ~EditorFixture()
    {
        editor.reset();
        synth->refreshQueue.deliverPending();
    }

    // Lets asynchronous notifications and posted refreshes run.
    static void pump (int ms = 20) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
};

// Half a second of a held chord from silence, with every voice's randomness seeded, so that
// two synthesizers with the same settings render the same samples.
inline std::vector<float> renderPhrase (TavikSynthAudioProcessor& synth)
{
    synth.forEachVoiceLocked ([] (WavetableVoice& v) { v.seedRandom (7); });
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 512);
    {
        // One silent block first, as in a host: idle voices take over what waits for silence
        // (new unison copies).
        juce::MidiBuffer none;
        synth.processBlock (buffer, none);
    }
    for (int block = 0; block < 48; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            for (int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        if (block == 30)
            for (int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        buffer.clear();
        synth.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + 512);
    }
    return out;
}

inline float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float d = a.size() == b.size() ? 0.0f : 1.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}
} // namespace synthtest
