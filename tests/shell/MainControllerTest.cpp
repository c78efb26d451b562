/*
 * Drives the main controller through its event bus and checks what reaches the model, the hosted
 * synthesizer and the shell window's listener. An event is queued first and handled when the
 * message loop runs, so a test that triggers one directly has to pump before it looks at the
 * result. Volume travels from the event into the model and, mapped to a gain, on to the
 * synthesizer. The project file tests compare the written file with the processor's own state and
 * collect failure notices from a broadcast.
 */
#include <gtest/gtest.h>

#include "shell/ControllerFixture.h"
#include "shell/MasterLevel.h"

#include <cmath>
#include <limits>

using shelltest::Controller;

TEST (MasterLevel, MapsTheVolumeKnobOntoTheSynthesizersGainAndBack)
{
    struct Case { float volume, gain; };
    // The knob runs linearly in decibels from -40 to 6: 0.7 gives -40 + 0.7 * 46 = -7.8 dB, which
    // is a gain of 10^(-7.8 / 20). Zero is the exception and maps to a gain of exactly 0.
    const Case cases[] = { { 0.0f, 0.0f }, { 0.7f, std::pow (10.0f, -7.8f / 20.0f) }, { 1.0f, std::pow (10.0f, 6.0f / 20.0f) } };
    for (auto c : cases)
    {
        EXPECT_NEAR (masterlevel::volumeToGain (c.volume, -40.0f, 6.0f), c.gain, 1.0e-5f) << c.volume;
        EXPECT_NEAR (masterlevel::gainToVolume (c.gain, -40.0f, 6.0f), c.volume, 1.0e-5f) << c.volume;
    }
    EXPECT_EQ (masterlevel::volumeToGain (0.0f, -40.0f, 6.0f), 0.0f); // silence, not -40 dB

    // Values no knob produces stay finite.
    for (float odd : { std::nanf (""), std::numeric_limits<float>::infinity(), 5.0f, -1.0f })
        EXPECT_TRUE (std::isfinite (masterlevel::volumeToGain (odd, -40.0f, 6.0f))) << odd;
    // Unusable gains fall back to volume 0, infinity included; it is not clamped to the top of the
    // range.
    for (float odd : { std::nanf (""), -1.0f, 0.0f, std::numeric_limits<float>::infinity() })
        EXPECT_EQ (masterlevel::gainToVolume (odd, -40.0f, 6.0f), 0.0f) << odd;
    // A gain of 1.0e-6 is -120 dB, far under the -40 dB floor.
    EXPECT_EQ (masterlevel::gainToVolume (1.0e-6f, -40.0f, 6.0f), 0.0f); // below the range
}

TEST (MainController, HostsTheSynthesizerOnOneTrackAtTheDefaultVolume)
{
    Controller c;
    auto tracks = c.processor.sequencer->trackManager->getAllTracks();
    ASSERT_EQ (tracks.size(), 1u);
    EXPECT_EQ (tracks[0]->deviceManager->getAllDevices().size(), 1u);
    EXPECT_NE (c.controller().getSynth(), nullptr);
    EXPECT_NEAR (c.synthLevelTarget(), std::pow (10.0f, -7.8f / 20.0f), 1.0e-5f);
    EXPECT_EQ (c.processor.sequencer->getTempoTrack().getTemposList(), (std::vector<std::pair<double, double>> { { 120.0, 0.0 } }));
}

TEST (MainController, UsesAnExistingFirstTrackAndDoesNothingWithoutAnEngine)
{
    auto engine = std::make_shared<sequencer::Sequencer>();
    auto track = std::make_shared<sequencer::Track>();
    // The track must be there before the controller is built, because the constructor decides
    // whether to reuse one. The count staying at 1 shows that no second track was added.
    engine->trackManager->addTrack (track);
    TavikStudioAudioProcessor owner;
    MainController controller (&owner, engine);
    EXPECT_EQ (engine->trackManager->getAllTracks().size(), 1u);
    EXPECT_EQ (track->deviceManager->getAllDevices().size(), 1u);

    // An expired engine pointer leaves the controller without a synthesizer, and its calls then
    // have to return quietly.
    MainController orphan (&owner, std::weak_ptr<sequencer::Sequencer>());
    EXPECT_EQ (orphan.getAudioProcessor(), nullptr);
    orphan.setAudioByPass (true); // nothing to bypass, nothing to crash
    orphan.triggerMidiBuffer ({});
}

TEST (MainController, BypassChangesOnlyOnAChangeButAlwaysRepaints)
{
    Controller c;
    auto device = std::dynamic_pointer_cast<sequencer::PluginDevice> (c.processor.sequencer->trackManager->getAllTracks()[0]->deviceManager->getAllDevices()[0]);

    // Bypass is already off, so the device stays as it was, yet the listener still gets its
    // repaint.
    c.controller().setAudioByPass (false);
    EXPECT_FALSE (device->isByPassed());
    EXPECT_EQ (c.listener.calls, juce::StringArray ("repaint"));

    c.controller().setAudioByPass (true);
    EXPECT_EQ (device->bypassState.load(), 1);
    // One more repaint for the real change makes two in total.
    EXPECT_EQ (c.listener.calls.size(), 2);
}

TEST (MainController, SeveralPostsAreDeliveredByOneDispatch)
{
    Controller c;
    auto* bus = c.controller().getEventHandler();
    bus->triggerEvent<TransportBarEvent> (masterVolume, 0.25);
    bus->triggerEvent<TransportBarEvent> (audioBypass, 1.0);
    // Triggering only queues: both events are still waiting here, and the model is untouched until
    // the pump below.
    EXPECT_EQ (bus->getNumQueued(), 2u);
    shelltest::pump();
    EXPECT_EQ (bus->getNumQueued(), 0u);
    EXPECT_FLOAT_EQ (c.model().masterVolume.load(), 0.25f);
    EXPECT_TRUE (c.model().mute.load());
}

// A host restores state on a thread of its choosing; the shell window hears of it on the
// message thread only.
TEST (MainController, ListenerCallsFromAnotherThreadRunOnTheMessageThread)
{
    Controller c;
    juce::MemoryBlock state;
    c.processor.getStateInformation (state);

    std::thread host ([&] { c.processor.setStateInformation (state.getData(), (int) state.getSize()); });
    // The join comes before the listener is read, so the restore has finished and the empty list
    // proves that its calls were deferred, not merely late.
    host.join();
    EXPECT_TRUE (c.listener.calls.isEmpty());

    shelltest::pump();
    EXPECT_TRUE (c.listener.calls.contains ("updateFromModel 001"));
    EXPECT_FALSE (c.listener.offMessageThread);
}

TEST (TransportBarActions, VolumeBypassSettingsSoloAndOpenGl)
{
    Controller c;

    c.post<TransportBarEvent> (masterVolume, 0.0);
    EXPECT_EQ (c.model().masterVolume.load(), 0.0f);
    EXPECT_EQ (c.synthLevelTarget(), 0.0f);

    c.post<TransportBarEvent> (masterVolume, 1.0);
    // Full volume is 6 dB, and 6 / 20 = 0.3 is the exponent.
    EXPECT_NEAR (c.synthLevelTarget(), std::pow (10.0f, 0.3f), 1.0e-5f);

    c.post<TransportBarEvent> (audioBypass, std::nan (""));  // NaN counts as on
    EXPECT_TRUE (c.model().mute.load());
    EXPECT_TRUE (c.controller().getAudioProcessor() != nullptr);

    // The bypass event above caused a repaint, which would spoil the check that solo reaches no
    // listener.
    c.listener.calls.clear();
    c.post<TransportBarEvent> (solo, 1.0);
    EXPECT_TRUE (c.listener.calls.isEmpty());

    // The value carries no meaning for this action: 0 opens the window as well.
    c.post<TransportBarEvent> (showSettings, 0.0);
    EXPECT_EQ (c.listener.calls, juce::StringArray ("showSettingsWindow"));

    // No editor open: the setting is still saved and the tool bar still refreshed.
    c.listener.calls.clear();
    c.post<TransportBarEvent> (openGL, 1.0);
    EXPECT_TRUE (c.model().settings.useOpenGl);
    EXPECT_EQ (c.listener.calls, juce::StringArray ("updateToolBarFromModel 0"));
}

TEST (ProjectFileActions, SaveReplacesTheFileAndLoadReportsFailures)
{
    Controller c;
    shelltest::BroadcastCatcher broadcast;
    const auto dir = juce::File::createTempFile ("projects");
    dir.createDirectory();

    const auto file = dir.getChildFile ("song.tavik");
    // The old content is 30000 characters long, so a save that wrote over the start without
    // replacing the file would leave a tail and fail the comparison.
    file.replaceWithText (juce::String::repeatedString ("old", 10000));
    c.model().masterVolume = 0.4f;
    c.post<ButtonTestAction> (saveProject, file);
    juce::MemoryBlock expected;
    c.processor.getStateInformation (expected);
    juce::MemoryBlock saved;
    ASSERT_TRUE (file.loadFileAsData (saved));
    EXPECT_EQ (saved, expected);

    // The parent of this path is a regular file, so the save cannot succeed and has to report it.
    c.post<ButtonTestAction> (saveProject, file.getChildFile ("inside-a-file.tavik")); // cannot be created
    c.post<ButtonTestAction> (loadProject, dir.getChildFile ("absent.tavik"));
    const auto empty = dir.getChildFile ("empty.tavik");
    empty.create();
    c.post<ButtonTestAction> (loadProject, empty);
    shelltest::pump();

    // Three failures give three notices in posting order; the successful save adds none.
    ASSERT_EQ (broadcast.messages.size(), 3);
    EXPECT_TRUE (broadcast.messages[0].contains ("Something went wrong while saving your project"));
    EXPECT_TRUE (broadcast.messages[1].contains ("Something went wrong while loading your project"));
    EXPECT_TRUE (broadcast.messages[2].contains ("Something went wrong while loading your project")); // empty file
    EXPECT_FALSE (file.getChildFile ("inside-a-file.tavik").exists());
    dir.deleteRecursively();
}
