/*
 * Runs the sequencer engine without an audio device, from its tempo list to whole audio blocks. In
 * a block, the buffer goes through the track's devices, each adding its output, and the master
 * gain scales the result. The fixture builds one track with one recording device and prepares the
 * engine, so a test can compare samples and see whether the device ran. Blocks and other threads
 * share the engine lock, and a block that finds it taken gives silence instead of waiting.
 */
#include <gtest/gtest.h>

#include "shell/sequencer/PluginDevice.h"
#include "shell/sequencer/Sequencer.h"
#include "shell/ShellFixtures.h"

#include <cmath>
#include <limits>
#include <thread>

namespace
{
struct Engine
{
    Engine()
    {
        auto track = std::make_shared<sequencer::Track>();
        engine.trackManager->addTrack (track);
        auto owned = std::make_unique<shelltest::RecordingProcessor>();
        // The device owns the processor; this pointer only observes it and must not be used after
        // the device is gone.
        recorder = owned.get();
        device = std::make_shared<sequencer::PluginDevice> (juce::File(), std::move (owned));
        track->deviceManager->addDevice (device);
        engine.prepareToPlay (64, 44100.0);
    }

    sequencer::Sequencer engine;
    shelltest::RecordingProcessor* recorder = nullptr;
    std::shared_ptr<sequencer::PluginDevice> device;
};
} // namespace

TEST (SequencerEngine, StartsWithOneTempoOf120AndIgnoresUnusableTempos)
{
    sequencer::Sequencer s;
    // Each pair is a tempo and its position in quarter notes.
    EXPECT_EQ (s.getTempoTrack().getTemposList(), (std::vector<std::pair<double, double>> { { 120.0, 0.0 } }));

    // Zero, negative, NaN and infinite tempos are each refused with false, and the tempo in force
    // stays 120.
    for (double bad : { 0.0, -10.0, std::nan (""), std::numeric_limits<double>::infinity() })
        EXPECT_FALSE (s.setTempo (bad)) << bad;
    EXPECT_EQ (s.getTempoTrack().getGeneralTempo(), 120.0);

    EXPECT_TRUE (s.setTempo (140.0));
    // Setting a tempo replaces the one at position 0; a second entry there would make this list
    // two long.
    EXPECT_EQ (s.getTempoTrack().getTemposList(), (std::vector<std::pair<double, double>> { { 140.0, 0.0 } }));

    s.getTempoTrack().clearTimedObjectOfType<sequencer::TempoEvent>();
    EXPECT_EQ (s.getTempoTrack().getGeneralTempo(), 0.0);
    s.getTempoTrack().clearTimedObjectOfType<sequencer::TempoEvent>(); // nothing to remove
    EXPECT_TRUE (s.getTempoTrack().getTemposList().empty());
}

TEST (SequencerEngine, ClearTimedObjectOfTypeKeepsOtherObjectsInOrder)
{
    sequencer::Track track;
    auto a = std::make_shared<sequencer::TimedObject> (1.0);
    auto b = std::make_shared<sequencer::TimedObject> (2.0);
    track.timedObjects.push_back (a);
    // The tempo event sits between the two plain objects, so its removal has to close the gap
    // without swapping or copying them.
    track.timedObjects.push_back (std::make_shared<sequencer::TempoEvent> (90.0, 0.0));
    track.timedObjects.push_back (b);

    track.clearTimedObjectOfType<sequencer::TempoEvent>();
    EXPECT_EQ (track.timedObjects.toStdVector(), (std::vector<std::shared_ptr<sequencer::TimedObject>> { a, b }));
}

TEST (SequencerEngine, ABusyEngineGivesASilentClearedBlockWithoutMidi)
{
    Engine e;
    juce::AudioBuffer<float> audio (2, 64);
    // A non-zero sample makes an untouched buffer visible, and writing it also marks the buffer as
    // not cleared.
    audio.setSample (0, 3, 0.7f);
    auto midi = shelltest::midiOf ({ { juce::MidiMessage::noteOn (1, 60, 1.0f), 0 } });

    std::atomic<bool> held { false }, done { false };
    // The lock must be held by another thread: a JUCE critical section is re-entrant, so the
    // test's own thread would still get in. The first flag says the lock is taken, the second lets
    // it go.
    std::thread holder ([&] { const juce::ScopedLock sl (e.engine.engineLock); held = true; while (! done) std::this_thread::yield(); });
    while (! held)
        std::this_thread::yield();

    // The holder lets go only after this call returns, so an engine that waited for the lock would
    // hang here.
    e.engine.processBlock (midi, audio, {});
    done = true;
    holder.join();

    EXPECT_TRUE (audio.hasBeenCleared());
    EXPECT_EQ (audio.getSample (0, 3), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_TRUE (e.recorder->blocks.empty());
}

TEST (SequencerEngine, MasterGainOneLeavesSamplesZeroSilencesOtherScales)
{
    // The device turns silence into 0.5, so the expected sample is 0.5 times the gain: a gain of
    // 0.5 gives 0.25.
    const std::pair<double, float> cases[] = { { 1.0, 0.5f }, { 0.0, 0.0f }, { 0.5, 0.25f } };
    for (auto [gain, expected] : cases)
    {
        Engine e;
        e.engine.masterGain = gain;
        juce::AudioBuffer<float> audio (2, 64);
        audio.clear();
        juce::MidiBuffer midi;
        e.engine.processBlock (midi, audio, {});
        EXPECT_FLOAT_EQ (audio.getSample (1, 10), expected) << gain;
    }
}

TEST (SequencerEngine, TrackWithoutDevicesLeavesTheBufferAndBlockLengthReachesThePlayHead)
{
    sequencer::Sequencer s;
    s.trackManager->addTrack (std::make_shared<sequencer::Track>());
    s.prepareToPlay (256, 44100.0);

    // The block is shorter than the 256 samples prepared for, so the play head must take its
    // length from the buffer: 100.
    juce::AudioBuffer<float> audio (2, 100);
    audio.clear();
    audio.setSample (1, 5, 0.3f);
    juce::MidiBuffer midi;
    s.processBlock (midi, audio, {});

    EXPECT_FLOAT_EQ (audio.getSample (1, 5), 0.3f);
    EXPECT_EQ (s.playHead->blockSize.load(), 100);
}

TEST (SequencerEngine, EachDeviceGetsACopyAndItsOutputIsAddedBack)
{
    Engine e;
    auto second = std::make_unique<shelltest::RecordingProcessor>();
    second->output = 0.25f;
    auto track = e.engine.trackManager->getAllTracks().front();
    track->deviceManager->addDevice (std::make_shared<sequencer::PluginDevice> (juce::File(), std::move (second)));

    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    juce::MidiBuffer midi;
    e.engine.processBlock (midi, audio, {});

    // The first device turns silence into 0.5; the second starts from that sum and adds its 0.25.
    EXPECT_FLOAT_EQ (audio.getSample (0, 0), 0.75f);
}

TEST (SequencerEngine, IdentifiersAreNeverZero)
{
    // Each pass constructs a new object, so the constructor has to give a non-zero identifier a
    // hundred times in a row.
    for (int i = 0; i < 100; ++i)
        EXPECT_GE (sequencer::WithID().id, 1u);
    EXPECT_TRUE (sequencer::Generate::init);
}
