/*
 * Exercises the plugin processor the way a host does: fixed questions, audio blocks, transport and
 * tempo, bypass, and editor windows. Most block tests swap the real instrument for a recorder, so
 * they can check the MIDI that arrived and recognise its constant output. The editor tests follow
 * one body component that belongs to the processor, moves into a window while that is open and
 * returns when it closes. Moving it in and writing to the console take effect through the message
 * loop, so these tests run the loop before they look.
 */
#include <gtest/gtest.h>

#include "shell/MainController.h"
#include "shell/PluginProcessor.h"
#include "shell/ShellFixtures.h"
#include "shell/editor/MasterEditor.h"
#include "shell/editor/PluginEditor.h"

#include <cmath>
#include <limits>
#include <thread>

using juce::MidiMessage;
using shelltest::midiOf;

namespace
{
// A shell processor whose hosted instrument is replaced by a recorder, driven by a host
// transport the test controls.
struct Shell
{
    Shell()
    {
        auto owned = std::make_unique<shelltest::RecordingProcessor>();
        // Kept as a raw pointer before ownership passes to the device; it is valid as long as that
        // device stays in its slot.
        recorder = owned.get();
        auto device = std::make_shared<sequencer::PluginDevice> (juce::File(), std::move (owned));
        auto track = processor.sequencer->trackManager->getAllTracks().front();
        // Replaces the first device of the only track, the place of the instrument, under the
        // list's lock.
        track->deviceManager->devices.withLock ([&] (auto& items) { items[0] = device; return 0; });
        processor.setPlayHead (&host);
        processor.prepareToPlay (44100.0, 64);
    }

    // Takes the MIDI by value and returns what the processor left in it, so a test can send events
    // and check what is handed back in one step.
    juce::MidiBuffer block (juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> audio (2, 64);
        processor.processBlock (audio, midi);
        lastAudio = audio;
        return midi;
    }

    double mapTempo() { return processor.sequencer->getTempoTrack().getGeneralTempo(); }

    TavikStudioAudioProcessor processor;
    shelltest::HostPlayHead host;
    shelltest::RecordingProcessor* recorder = nullptr;
    juce::AudioBuffer<float> lastAudio;
};
} // namespace

TEST (ShellProcessor, AnswersTheHostsFixedQuestions)
{
    TavikStudioAudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String (juce::CharPointer_UTF8 ("Tavik Synth_\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8")));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());

    EXPECT_EQ (processor.getNumPrograms(), 1);
    // Neither call may have an effect: the program stays 0 and its name stays empty.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "x");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
}

TEST (ShellProcessor, BuildsTheEngineWithOneTrackHostingTheInstrumentAt120Bpm)
{
    TavikStudioAudioProcessor processor;
    // Each pair is a tempo and its position, so the map holds a single entry of 120 at 0.
    EXPECT_EQ (processor.sequencer->getTempoTrack().getTemposList(), (std::vector<std::pair<double, double>> { { 120.0, 0.0 } }));
    EXPECT_EQ (processor.sequencer->trackManager->getAllTracks().size(), 1u);
    ASSERT_NE (processor.mainController, nullptr);
    EXPECT_NE (processor.mainController->getAudioProcessor(), nullptr);
    EXPECT_EQ (processor.processBlockInfo->sequencer, processor.sequencer);
}

TEST (ShellProcessor, HandsNoMidiBackAndRunsTheInstrument)
{
    Shell s;
    const auto back = s.block (midiOf ({ { MidiMessage::noteOn (1, 60, 1.0f), 3 } }));
    EXPECT_TRUE (back.isEmpty());
    ASSERT_EQ (s.recorder->blocks.size(), 1u);
    EXPECT_EQ (s.recorder->blocks[0].midi.size(), 1u);
    // This is the recorder's constant, so the sample really comes from the replaced instrument.
    EXPECT_FLOAT_EQ (s.lastAudio.getSample (0, 0), 0.5f);

    // Muting must not open a way for the events to get back to the host.
    s.processor.mainController->plugin.mute = true;
    EXPECT_TRUE (s.block (midiOf ({ { MidiMessage::noteOn (1, 62, 1.0f), 0 } })).isEmpty());
}

// Notes reach the instrument by two routes here, from the host's buffer and from the shell's own
// queue. When the transport stops, both kinds must be released by the first block that sees it.
TEST (ShellProcessor, HostStopReleasesEveryHeldNoteOnItsOwnChannelInTheSameBlock)
{
    Shell s;
    s.host.playing = true;
    s.block (midiOf ({ { MidiMessage::noteOn (5, 64, 1.0f), 0 }, { MidiMessage::noteOn (1, 60, 1.0f), 0 } }));
    // A note the shell itself queued, which the host does not hold.
    s.processor.mainController->triggerMidiBuffer (midiOf ({ { MidiMessage::noteOn (9, 40, 1.0f), 0 } }));
    // Passes the queued note on to the instrument while the transport is still playing.
    s.block();

    s.host.playing = false;
    s.block();

    std::vector<std::pair<int, int>> released;
    for (auto& m : s.recorder->blocks.back().midi)
    {
        ASSERT_TRUE (m.isNoteOff());
        EXPECT_EQ (m.getTimeStamp(), 0.0);
        released.emplace_back (m.getChannel(), m.getNoteNumber());
    }
    // Sorted because the order of the releases is not part of the rule; the channels and note
    // numbers are.
    std::sort (released.begin(), released.end());
    EXPECT_EQ (released, (std::vector<std::pair<int, int>> { { 1, 60 }, { 5, 64 }, { 9, 40 } }));

    // The release happens once, on the change from playing to stopped, and is not repeated while
    // stopped.
    s.block(); // nothing held any more
    EXPECT_TRUE (s.recorder->blocks.back().midi.empty());
}

TEST (ShellProcessor, ANoteHeldByTheHostIsReleasedOnceNotTwice)
{
    Shell s;
    s.host.playing = true;
    s.block (midiOf ({ { MidiMessage::noteOn (2, 60, 1.0f), 0 } }));
    s.host.playing = false;
    s.block();
    // Exactly one message: one held note must not lead to a second note-off.
    EXPECT_EQ (s.recorder->blocks.back().midi.size(), 1u);
}

TEST (ShellProcessor, FollowsAPositiveHostTempoAndIgnoresAnUnusableOne)
{
    Shell s;
    s.host.bpm = 140.0;
    s.block();
    // The list still has one entry, so the host's tempo replaces the initial 120 instead of adding
    // a change after it.
    EXPECT_EQ (s.processor.sequencer->getTempoTrack().getTemposList(), (std::vector<std::pair<double, double>> { { 140.0, 0.0 } }));

    // NaN is false in any ordered comparison, so a test such as bpm <= 0 alone would let it
    // through; infinity would pass that test as well.
    for (double bad : { 0.0, -120.0, std::nan (""), std::numeric_limits<double>::infinity() })
    {
        s.host.bpm = bad;
        s.block();
        EXPECT_EQ (s.mapTempo(), 140.0) << bad;
    }

    // A transport without a tempo, and further down no transport at all, must keep the last usable
    // value.
    s.host.hasBpm = false;
    s.block();
    EXPECT_EQ (s.mapTempo(), 140.0);

    s.processor.setPlayHead (nullptr);
    s.block();
    EXPECT_EQ (s.mapTempo(), 140.0);
}

TEST (ShellProcessor, BypassedBlockRunsTheInstrumentButReturnsClearedSilenceAndNoMidi)
{
    Shell s;
    juce::AudioBuffer<float> audio (2, 64);
    auto midi = midiOf ({ { MidiMessage::noteOn (1, 60, 1.0f), 0 } });
    s.processor.processBlockBypassed (audio, midi);

    // The instrument is still called, so it keeps running while its output is discarded.
    EXPECT_EQ (s.recorder->blocks.size(), 1u);
    // Checks the buffer's own cleared flag, which is stricter than finding zeros in it.
    EXPECT_TRUE (audio.hasBeenCleared());
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
}

TEST (ShellProcessor, ZeroLengthAndLargeBlocksStayFinite)
{
    Shell s;
    // The shell was prepared for 64 samples; 8192 is 128 times that, and 0 leaves nothing to
    // render.
    for (int length : { 0, 1, 8192 })
    {
        juce::AudioBuffer<float> audio (2, length);
        juce::MidiBuffer midi;
        s.processor.processBlock (audio, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, i)));
    }
}

TEST (ShellProcessor, AHostGetsAWindowAndTheBodyIsHandedToTheNextWindow)
{
    TavikStudioAudioProcessor processor;
    // The body is there before the host asks, but no editor stands in the view's way.
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    auto* body = dynamic_cast<MasterEditor*> (processor.keptEditor.get());
    ASSERT_NE (body, nullptr);
    // The body exists early, but its content is only built once a window takes it in.
    EXPECT_FALSE (body->isContentBuilt());

    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditorIfNeeded());
    auto* window = dynamic_cast<TavikStudioAudioProcessorEditor*> (first.get());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 1060);
    EXPECT_EQ (window->getHeight(), 600);
    EXPECT_EQ (window->getMasterEditor(), body);
    EXPECT_EQ (body->getParentComponent(), nullptr); // one turn of the message loop later

    // Gives the message loop 20 ms for the postponed step that puts the body into the window.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (body->getParentComponent(), window);
    EXPECT_TRUE (body->isContentBuilt());
    EXPECT_EQ (body->getWidth(), 1060);
    EXPECT_EQ (processor.mainController->listener.load(), body);

    // Closing the window must return the body to the processor instead of deleting it, so the next
    // window gets the same object.
    first.reset();
    EXPECT_EQ (processor.keptEditor.get(), body);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditorIfNeeded());
    window = dynamic_cast<TavikStudioAudioProcessorEditor*> (second.get());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getMasterEditor(), body);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (body->getParentComponent(), window);
}

TEST (ShellProcessor, TheBodyAndTheSynthesizersEditorGoWithTheProcessor)
{
    // A SafePointer turns null when its component is deleted, so both can be checked after their
    // owners are gone.
    juce::Component::SafePointer<juce::Component> body, synthEditor;
    {
        TavikStudioAudioProcessor processor;
        {
            std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            // The body is either still with the processor or already in the window, so both places
            // are tried.
            auto* master = dynamic_cast<MasterEditor*> (processor.keptEditor != nullptr ? processor.keptEditor.get()
                                                                                        : dynamic_cast<TavikStudioAudioProcessorEditor&> (*window).getMasterEditor());
            ASSERT_NE (master, nullptr);
            body = master;
            synthEditor = master->getSynthEditor();
            ASSERT_NE (synthEditor.getComponent(), nullptr);
        }
        EXPECT_NE (body.getComponent(), nullptr); // kept between windows
    }
    EXPECT_EQ (body.getComponent(), nullptr);
    EXPECT_EQ (synthEditor.getComponent(), nullptr);
}

TEST (ShellProcessor, LogWritesOnlyWhileTheConsoleIsEnabled)
{
    Shell s;
    s.processor.setPlayHead (nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (s.processor.createEditorIfNeeded());
    auto* window = dynamic_cast<TavikStudioAudioProcessorEditor*> (editor.get());
    ASSERT_NE (window, nullptr);
    auto& console = window->debugerComponent;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    const auto banner = console.getLogText();
    EXPECT_EQ (banner, "\nDebugerComponent v1.0");

    // The console starts disabled. Text logged now is dropped, not saved for later: the check
    // after enabling finds "shown" right behind the banner.
    s.processor.log ("hidden");
    s.block (midiOf ({ { MidiMessage::noteOn (1, 60, 1.0f), 0 } }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (console.getLogText(), banner);

    console.setEnabled (true);
    s.processor.log ("shown");
    s.block (midiOf ({ { MidiMessage::noteOn (1, 61, 1.0f), 5 } }));
    s.processor.logMidi ({}, 64); // a block without MIDI writes nothing
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The MIDI line gives sample position 5, note 61 as C#3 and full velocity as 127. Only the
    // beginning is compared, so text after it does not matter.
    EXPECT_TRUE (console.getLogText().startsWith (banner + "\nshown\n\n5 Note on C#3 Velocity 127 Channel 1")) << console.getLogText();

    // JUCE reports a component as disabled when its parent is, so the console's own flag can stay
    // on.
    window->setEnabled (false); // a disabled parent silences it too
    const auto before = console.getLogText();
    s.processor.log ("after");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (console.getLogText(), before);
}

// The audio thread logs while editor windows come and go on the message thread.
TEST (ShellProcessorStress, LoggingWhileEditorWindowsOpenAndClose)
{
    // There are no checks on the text; the test passes if both threads get through 30 windows
    // without a crash or deadlock.
    TavikStudioAudioProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        while (! stop)
        {
            auto midi = midiOf ({ { MidiMessage::noteOn (1, 60, 1.0f), 0 }, { MidiMessage::noteOff (1, 60), 30 } });
            processor.processBlock (buffer, midi);
            processor.log ("line");
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    for (int i = 0; i < 30; ++i)
    {
        // Deleting null is harmless, which covers the first round, when no window is open yet.
        delete processor.getActiveEditor();
        auto* window = dynamic_cast<TavikStudioAudioProcessorEditor*> (processor.createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        // A disabled console would drop the lines, and the logging thread would then hardly touch
        // the window.
        window->debugerComponent.setEnabled (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    // The audio thread uses the processor and the flag by reference, so it has to finish before
    // they go out of scope.
    stop = true;
    audio.join();
}
