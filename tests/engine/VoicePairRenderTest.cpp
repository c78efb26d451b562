#include <gtest/gtest.h>

#include "engine/RenderFixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace
{
// Two renders of the same MIDI: the voices two at a time (their paths in one loop where both are
// steady and alike) and one by one.
struct PairedAndSingle
{
    RenderFixture paired, single;

    PairedAndSingle (int preparedBlock) : paired (48000.0, preparedBlock), single (48000.0, preparedBlock)
    {
        single.renderInPairs (false);
        for (auto* f : { &paired, &single })
            f->forEachVoice ([] (WavetableVoice& v) { v.seedRandom (7); });
    }

    void forEachVoice (const std::function<void (WavetableVoice&)>& f)
    {
        paired.forEachVoice (f);
        single.forEachVoice (f);
    }

    void expectSameRender (const juce::MidiBuffer& midi, int numSamples, int block, const std::string& where)
    {
        const auto a = paired.render (midi, numSamples, block);
        const auto b = single.render (midi, numSamples, block);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) numSamples), 0)
                << where << " channel " << ch;
        EXPECT_GT (a.getMagnitude (0, numSamples), 0.0f) << where;
    }
};

// Chords that start inside blocks, an odd count of voices (one renders without a partner), and
// releases short enough that voices end inside a block.
juce::MidiBuffer chords()
{
    juce::MidiBuffer midi;
    for (int note : { 48, 52, 55, 59, 62 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    for (int note : { 64, 67, 71 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.6f), 301);
    for (int note : { 48, 55, 64 })
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 6001);
    midi.addEvent (juce::MidiMessage::noteOn (1, 50, 1.0f), 6100);
    return midi;
}
} // namespace

// The output is the same to the bit whether the voices render two at a time or one by one: in
// the usual steady sound, and wherever two voices' paths cannot share a loop.
TEST (VoicePairs, RenderingTwoAtATimeMatchesVoiceByVoice)
{
    struct Case
    {
        const char* name;
        std::function<void (WavetableVoice&)> setup, laterChange;
        int preparedBlock = 512, block = 512;
    };
    const auto usual = [] (WavetableVoice& v)
    {
        v.driveEnabled = true;
        v.drive1.setDrive (0.6f);
        v.drive2.setDrive (0.9f);
        v.filter1.setResonance (3.0);
        v.filter2.setResonance (1.5);
        v.filter2._filterType = bandPass;
        v.ampParameters.release = 0.01f;
    };
    const Case cases[] = {
        { "drives and filters on", usual, nullptr },
        { "filters low and high", [usual] (WavetableVoice& v) { usual (v); v.filter2._filterType = highPass; }, nullptr },
        { "noise heard", [usual] (WavetableVoice& v) { usual (v); v.setNoiseActive (true); }, nullptr },
        { "drives off", [] (WavetableVoice& v) { v.ampParameters.release = 0.01f; }, nullptr },
        { "a filter switched off and a drive on midway", usual,
          [] (WavetableVoice& v) { v.filter2._active = false; v.drive1.setDrive (0.2f); } },
        { "odd blocks", usual, nullptr, 512, 129 },
        { "blocks longer than the buffers", usual, nullptr, 256, 700 },
    };
    for (const auto& c : cases)
    {
        PairedAndSingle renders (c.preparedBlock);
        renders.forEachVoice (c.setup);
        const auto midi = chords();
        if (c.laterChange == nullptr)
        {
            renders.expectSameRender (midi, 12000, c.block, c.name);
            continue;
        }
        renders.expectSameRender (midi, 4000, c.block, std::string (c.name) + ", before");
        renders.forEachVoice (c.laterChange);
        renders.expectSameRender ({}, 8000, c.block, std::string (c.name) + ", after");
    }
}
