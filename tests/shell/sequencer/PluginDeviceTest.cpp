/*
 * Feeds MIDI to a note-off register and to a plugin device wrapped around a recording processor,
 * then compares what came out with what went in. Notes queued through sendNotes and notes passed
 * to processBlock meet in one buffer, which the recorder keeps for each block and the caller gets
 * back. The fixture prepares the device before its first block. Bypass takes effect over two
 * blocks, so the order of the block calls matters to the results.
 */
#include <gtest/gtest.h>

#include "shell/sequencer/PluginDevice.h"
#include "shell/ShellFixtures.h"

using juce::MidiMessage;
using shelltest::eventsOf;
using shelltest::midiOf;

TEST (NotesOffRegister, TracksNotesPerChannelAndReleasesEachOnItsOwnChannel)
{
    sequencer::NotesOffRegister reg;
    // The second number of each pair is the sample position. Notes 70 and 72 are ended again and
    // the controller event is no note, so three notes stay held: 64 on channel 5, and 60 on
    // channels 1 and 16.
    reg.registerNotesOff (midiOf ({ { MidiMessage::noteOn (5, 64, 1.0f), 0 },
                                    { MidiMessage::noteOn (1, 60, 1.0f), 1 },
                                    { MidiMessage::noteOn (16, 60, 1.0f), 2 },
                                    { MidiMessage::noteOn (2, 70, 1.0f), 3 },
                                    { MidiMessage::noteOn (2, 70, (juce::uint8) 0), 4 },  // velocity 0 ends it
                                    { MidiMessage::noteOn (3, 72, 1.0f), 5 },
                                    { MidiMessage::noteOff (3, 72), 6 },
                                    { MidiMessage::controllerEvent (1, 7, 100), 7 } }));

    juce::MidiBuffer out;
    reg.unregisterNotesOff (out, 12);
    const auto events = eventsOf (out);
    ASSERT_EQ (events.size(), 3u);

    // Note 60 is held on two channels and needs a release on each; the lower channel comes first,
    // although channel 5 was registered before both.
    const std::pair<int, int> expected[] = { { 1, 60 }, { 16, 60 }, { 5, 64 } }; // ascending notes
    for (size_t i = 0; i < 3; ++i)
    {
        // Passing false rejects a note-on with velocity 0, so a real note-off message is required.
        EXPECT_TRUE (events[i].isNoteOff (false));
        EXPECT_EQ (events[i].getChannel(), expected[i].first);
        EXPECT_EQ (events[i].getNoteNumber(), expected[i].second);
        EXPECT_EQ (events[i].getVelocity(), 0);
        EXPECT_EQ (events[i].getTimeStamp(), 12.0);
    }

    juce::MidiBuffer again;
    // Releasing also forgets the notes, so a second call adds nothing.
    reg.unregisterNotesOff (again, 0);
    EXPECT_TRUE (again.isEmpty());
    EXPECT_TRUE (reg.isAllOff());
}

namespace
{
struct Device
{
    Device()
    {
        auto owned = std::make_unique<shelltest::RecordingProcessor>();
        // The pointer is taken before ownership moves to the device, and is valid only while the
        // device keeps the processor.
        recorder = owned.get();
        device = std::make_unique<sequencer::PluginDevice> (juce::File(), std::move (owned));
        device->prepareToPlay (64, 48000.0);
    }

    void block (juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> audio (2, 64);
        audio.clear();
        // The device changes this by-value copy in place, so it is stored only after the call.
        device->processBlock (midi, audio, {});
        lastMidi = midi;
    }

    shelltest::RecordingProcessor* recorder = nullptr;
    std::unique_ptr<sequencer::PluginDevice> device;
    juce::MidiBuffer lastMidi;
};
} // namespace

TEST (PluginDevice, OpensAroundItsProcessorAndPreparesIt)
{
    Device d;
    const auto result = d.device->open();
    EXPECT_EQ (result.code, 1);
    EXPECT_TRUE (result.message.empty());
    EXPECT_TRUE (d.device->isOpen());
    EXPECT_EQ (d.recorder->preparedRate, 48000.0);
    EXPECT_EQ (d.recorder->preparedBlock, 64);
}

TEST (PluginDevice, QueuedMidiComesFirstAtEqualPositionsAndNegativePositionsAreDropped)
{
    Device d;
    d.device->sendNotes (midiOf ({ { MidiMessage::noteOn (2, 50, 1.0f), 10 }, { MidiMessage::noteOn (2, 51, 1.0f), -1 } }));
    d.block (midiOf ({ { MidiMessage::noteOn (1, 60, 1.0f), 10 }, { MidiMessage::noteOn (1, 40, 1.0f), 0 } }));

    // Position 0 gives note 40 first; notes 50 and 60 share position 10, where the queued 50 wins.
    // Note 51 at -1 is gone.
    const auto& got = d.recorder->blocks.back().midi;
    ASSERT_EQ (got.size(), 3u);
    EXPECT_EQ (got[0].getNoteNumber(), 40);
    EXPECT_EQ (got[1].getNoteNumber(), 50);
    EXPECT_EQ (got[2].getNoteNumber(), 60);
    EXPECT_EQ (eventsOf (d.lastMidi).size(), 3u); // the caller sees the merged MIDI

    d.block();
    EXPECT_TRUE (d.recorder->blocks.back().midi.empty()); // the queue was emptied
}

TEST (PluginDevice, BypassPlaysNoteOffsInItsFirstBlockThenRunsTheBypassedPath)
{
    Device d;
    // No note-off follows, so channel 3 still has a note to release when bypass begins.
    d.block (midiOf ({ { MidiMessage::noteOn (3, 60, 1.0f), 0 } }));

    d.device->setByPass (true);
    EXPECT_TRUE (d.device->isByPassed()); // before any block acted on it

    d.block();
    const auto& first = d.recorder->blocks.back();
    EXPECT_FALSE (first.bypassed);
    ASSERT_EQ (first.midi.size(), 1u);
    EXPECT_TRUE (first.midi[0].isNoteOff());
    EXPECT_EQ (first.midi[0].getChannel(), 3);

    d.block();
    EXPECT_TRUE (d.recorder->blocks.back().bypassed);

    d.device->setByPass (false);
    EXPECT_FALSE (d.device->isByPassed());
    d.block();
    EXPECT_FALSE (d.recorder->blocks.back().bypassed);
}
