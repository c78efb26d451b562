// The whole shell block, called as a host calls it, allocates and frees nothing: notes,
// controllers, host tempo automation, play and stop, mute (the synthesizer's bypass) and
// the host's bypass.
#include <gtest/gtest.h>

#include "shell/ControllerFixture.h"
#include "synth/support/AllocationWatch.h"

using shelltest::Controller;

namespace
{
// Makes the events of one block depend only on the step, with positions that fit into 256 samples.
// The note-off ends the note begun 37 steps earlier: step 40 releases note 61 on channel 1, which
// step 3 started. Up to 37 notes therefore overlap, which keeps the voices busy.
void fillBlock (juce::MidiBuffer& midi, int step)
{
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOn (1 + step % 3, 40 + (step * 7) % 40, 0.9f), 0);
    for (int p = 1; p <= MidiCCManager::numParameters; ++p)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, p, (step * 5 + p) % 128), 1 + p);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, (step * 997) % 16384), 50);
    midi.addEvent (juce::MidiMessage::noteOff (1 + (step + 2) % 3, 40 + (step * 7 + 21) % 40), 200);
}
} // namespace

TEST (ShellAudioThreadAllocation, HostBlocksWithNotesControllersTempoTransportMuteAndBypassAllocateNothing)
{
    Controller c;
    shelltest::HostPlayHead head;
    head.playing = true;
    c.processor.setPlayHead (&head);
    // Ties each controller number sent by fillBlock to a parameter, so those events change the
    // sound.
    for (int p = 1; p <= MidiCCManager::numParameters; ++p)
        c.synth().assignController (p, static_cast<SynthParameter> (p));

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    // Reserved once; clear keeps the storage, so refilling the buffer needs no new memory.
    midi.ensureSize (8192);
    allocwatch::Counts total;
    double tempo = 120.0;

    auto runBlocks = [&] (int from, int to, bool watched)
    {
        for (int step = from; step < to; ++step)
        {
            if (step % 3 == 0)
                head.bpm = (tempo = tempo >= 180.0 ? 90.0 : tempo + 1.5);
            head.playing = (step / 20) % 2 == 0; // plays and stops every 20 blocks
            head.ppq += 0.25;
            fillBlock (midi, step);
            // True for steps 75 to 99 and then for 25 steps out of each 100, so the warm-up and
            // the measured runs both contain bypassed blocks.
            const bool hostBypass = (step / 25) % 4 == 3;

            // Opened after the test has prepared its own data, so only the processor's call is
            // counted.
            allocwatch::Scope watch;
            if (hostBypass)
                c.processor.processBlockBypassed (audio, midi);
            else
                c.processor.processBlock (audio, midi);
            if (watched)
            {
                total.allocations += watch.counts().allocations;
                total.frees += watch.counts().frees;
            }
        }
    };

    // Warm-up: every path once, queued refreshes delivered.
    runBlocks (0, 100, false);
    c.post<TransportBarEvent> (audioBypass, 1.0);
    runBlocks (100, 140, false);
    c.post<TransportBarEvent> (audioBypass, 0.0);
    runBlocks (140, 180, false);
    shelltest::pump();

    runBlocks (200, 300, true);
    c.post<TransportBarEvent> (audioBypass, 1.0); // muted: the synthesizer's bypass, fading to silence
    runBlocks (300, 400, true);
    c.post<TransportBarEvent> (audioBypass, 0.0);
    runBlocks (400, 500, true);

    EXPECT_EQ (total.allocations, 0);
    EXPECT_EQ (total.frees, 0);
    // The last tempo change falls on step 498, a bypassed block, so this also shows that the tempo
    // is followed during bypass.
    EXPECT_EQ (c.processor.sequencer->getTempoTrack().getGeneralTempo(), tempo);

    shelltest::pump();
    // The play head is destroyed before the controller, so the processor must let go of it first.
    c.processor.setPlayHead (nullptr);
}
