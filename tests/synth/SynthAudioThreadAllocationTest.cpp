/*
 * Drives the synthesizer with dense MIDI blocks and counts what the calling thread allocates and
 * frees through operator new and delete. A warm-up takes the code through its first-time
 * allocations, then 100 watched blocks add learning, a tempo change and a bypassed stretch at
 * fixed steps. Results are checked after the watch has closed, and a counting listener proves that
 * editor refreshes really were delivered.
 */
#include <gtest/gtest.h>

#include "SynthTestSupport.h"
#include "synth/support/AllocationWatch.h"

using namespace synthtest;

namespace
{
struct QuietEditor final : Listener
{
    int refreshes = 0;
    void updateAllParameters() override { ++refreshes; }
    void updateFilter1() override { ++refreshes; }
    void updateFilter2() override { ++refreshes; }
    void updateOsc1Pan() override { ++refreshes; }
    void updateOsc1Level() override { ++refreshes; }
    void updateOsc1Pos() override { ++refreshes; }
    void updateOsc2Pan() override { ++refreshes; }
    void updateOsc2Level() override { ++refreshes; }
    void updateOsc2Pos() override { ++refreshes; }
    void updateAmpADSR() override { ++refreshes; }
    void updateEnvADSR() override { ++refreshes; }
    void updateLFO1() override { ++refreshes; }
    void updateLFO2() override { ++refreshes; }
    void updateDelay() override { ++refreshes; }
    void updateReverb() override { ++refreshes; }
    void updateDrive() override { ++refreshes; }
    void updateGlide() override { ++refreshes; }
    void updateUnison() override { ++refreshes; }
    void updateNoise() override { ++refreshes; }
    void updateSubOsc() override { ++refreshes; }
};

// The note released is the one started 37 steps earlier: step 37 ends note 40 + (259 + 21) % 40 =
// 40, which step 0 began. Many notes therefore overlap. Controller values shift by 5 per step, so
// they keep changing.
juce::MidiBuffer busyBlock (int step)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 40 + (step * 7) % 40, 0.9f), 0);
    for (int p = 1; p <= MidiCCManager::numParameters; ++p)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, p, (step * 5 + p) % 128), 1 + p);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, (step * 997) % 16384), 50);
    midi.addEvent (juce::MidiMessage::noteOff (1, 40 + (step * 7 + 21) % 40), 200);
    return midi;
}
} // namespace

// Once prepared, a block allocates and frees nothing: not for notes, not for all 33
// controllers and their editor refresh posts, not for learning, a tempo change or a bypass.
TEST (SynthAudioThreadAllocation, BlocksWithControllersLearningTempoAndBypassAllocateNothing)
{
    {
        allocwatch::Scope sanity; // the watch itself sees allocations
        ::operator delete (::operator new (16)); // direct calls: never elided
        ASSERT_EQ (sanity.counts().allocations, 1);
        ASSERT_EQ (sanity.counts().frees, 1);
    }

    auto synth = makeSynth (48000.0, 512);
    QuietEditor editor;
    synth->listener = &editor;
    TempoPlayHead head;
    synth->setPlayHead (&head);
    for (int p = 1; p <= MidiCCManager::numParameters; ++p)
        synth->assignController (p, static_cast<SynthParameter> (p));

    juce::AudioBuffer<float> buffer (2, 512);
    // Warm-up: every path once, refreshes delivered (the message queue keeps its storage).
    for (int step = 0; step < 10; ++step)
    {
        auto midi = busyBlock (step);
        synth->processBlock (buffer, midi);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_GT (editor.refreshes, 0);

    allocwatch::Counts counts;
    {
        allocwatch::Scope watch;
        for (int step = 0; step < 100; ++step)
        {
            if (step == 30)
                synth->learnController (SynthParameter::reverbWidth);
            if (step == 40)
                head.bpm = 97.0;
            // juce::MidiBuffer takes its storage from malloc, which the watch counts separately,
            // so building the block here does not show in the two counters checked below.
            auto midi = busyBlock (step);
            // Sample 0 puts this ahead of busyBlock's controllers, which start at sample 2;
            // otherwise controller 1 would be learned.
            if (step == 30)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 77, 3), 0); // the first controller: learned
            if (step >= 70 && step < 80)
                synth->processBlockBypassed (buffer, midi);
            else
                synth->processBlock (buffer, midi);
        }
        counts = watch.counts();
    }
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.frees, 0);
    // 26 comes from the setup loop, which bound controller p to parameter p; 77 was learned at
    // step 30.
    EXPECT_EQ (synth->getCCList (SynthParameter::reverbWidth), (std::vector<int> { 26, 77 }));
    EXPECT_EQ (synth->currentBpm, 97.0);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // The editor and play head are destroyed before the synth, being declared after it, so its
    // pointers to them are cleared first.
    synth->listener = nullptr;
    synth->setPlayHead (nullptr);
}
