/*
 * Sets up a whole plugin processor for controller tests, with recorders in place of its user
 * interface. Construction closes the editor, hooks a recording listener and a notice handler to
 * the controller, and prepares audio; destruction unhooks the listener again. A test posts an
 * event through the fixture, which pumps the message loop until the work has settled, and then
 * reads the recorded calls and notices. The user preset folder on disk is deleted before and after
 * each use, so tests that use this fixture must not run in parallel on the same folder.
 */
#pragma once

#include "shell/MainController.h"
#include "shell/PluginProcessor.h"
#include "shell/ShellFixtures.h"
#include "shell/events/Broadcast.h"
#include "shell/presets/Presets.h"
#include "synth/TavikSynthAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <thread>
#include <vector>

namespace shelltest
{
// Must be called on the message thread, since JUCE dispatches messages there.
inline void pump (int ms = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Records listener calls and the thread they came on.
struct RecordingListener : MainController::Listener
{
    void onMasterOpened() override {}
    void onMasterClosed() override {}
    // Flags are written as digits, so the arguments true, false, true are recorded as
    // "updateFromModel 101".
    void updateFromModel (bool a, bool b, bool c) override { note ("updateFromModel " + juce::String ((int) a) + juce::String ((int) b) + juce::String ((int) c)); }
    void updateMasterFromModel (bool) override {}
    void updateNotesFromModel (bool, bool) override {}
    void updateCurrentChord (int, bool) override {}
    void updateParametersFromModel() override {}
    void updatePlayingState() override {}
    void updateToolBarFromModel (bool f) override { note ("updateToolBarFromModel " + juce::String ((int) f)); }
    void switchEditorView() override {}
    void showSettingsWindow() override { note ("showSettingsWindow"); }
    void showInternalWindow (const std::shared_ptr<juce::Component>&) override {}
    void repaint() override { note ("repaint"); }
    void dbg (const juce::String&, bool) override {}

    void note (const juce::String& call)
    {
        calls.add (call);
        // The flag is never cleared, so one call from a wrong thread stays visible to a check at
        // the end of the test.
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            offMessageThread = true;
    }

    juce::StringArray calls;
    bool offMessageThread = false;
};

// Catches what reaches the process-wide broadcast.
struct BroadcastCatcher : juce::ActionListener
{
    BroadcastCatcher() { ProcessBroadcast::addListener (this); }
    ~BroadcastCatcher() override { ProcessBroadcast::removeListener (this); }
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

// A shell processor with its editor window closed, its controller's listener and bus
// notices recorded, and an empty user preset folder.
struct Controller
{
    Controller()
    {
        // Done first, so presets left by an aborted earlier run can't be seen by the test.
        userFolder().deleteRecursively();
        // Closes the editor before the recorder becomes the listener. Deleting null is harmless if
        // no editor is open.
        delete processor.getActiveEditor();
        processor.keptEditor.reset();
        controller().listener = &listener;
        controller().getEventHandler()->addCaller<Controller, NotificationEvent> (this, &Controller::onNotice);
        processor.prepareToPlay (48000.0, 256);
    }

    ~Controller()
    {
        // The listener member is destroyed before the processor, because members go in reverse
        // order of declaration. Without this line the controller would hold a dangling pointer
        // while it shuts down.
        controller().listener = nullptr;
        userFolder().deleteRecursively();
    }

    // Puts a recorder in the synthesizer's place, saving `sound` as its state.
    RecordingProcessor& hostRecorder (const juce::MemoryBlock& sound)
    {
        // The plain pointer is taken before ownership moves into the device, so the returned
        // reference is valid as long as that device lives. The swap happens under the device
        // list's lock and replaces item 0 of the first track, so both must exist.
        auto owned = std::make_unique<RecordingProcessor>();
        owned->sound.replaceAll (sound.getData(), sound.getSize());
        auto* recorder = owned.get();
        auto device = std::make_shared<sequencer::PluginDevice> (juce::File(), std::move (owned));
        processor.sequencer->trackManager->getAllTracks().front()->deviceManager->devices.withLock ([&] (auto& items) { items[0] = device; return 0; });
        return *recorder;
    }

    static juce::File userFolder() { return Presets (false).presetsFolder.getChildFile ("User"); }

    MainController& controller() { return *processor.mainController; }
    TavikSynthAudioProcessor& synth() { return *controller().getSynth(); }
    model::Plugin& model() { return controller().plugin; }

    template <typename E, typename... Args>
    void post (Args&&... args)
    {
        // Posting only queues the event, so the loop is pumped to have it delivered. The wait that
        // follows is bounded: 200 rounds of 5 ms give up after about a second even if the timer is
        // still running.
        controller().getEventHandler()->triggerEvent<E> (std::forward<Args> (args)...);
        pump();
        // A preset request may start a program change: no blocks run here, so it ends
        // once the fade would have; wait for that.
        if (auto* synth = controller().getSynth())
            for (int i = 0; i < 200 && synth->isTimerRunning(); ++i)
                pump (5);
    }

    void onNotice (const NotificationEvent& e) { notices.add (e.message); }

    // Reads the level the synthesizer is heading for, not the momentary one, so the result doesn't
    // depend on how far a fade has got. The state lock is held during the read.
    float synthLevelTarget() { return synth().withStateLock ([this] { return synth().masterLevel.getTargetValue(); }); }

    // Declared first, so it outlives the recorders below during destruction.
    TavikStudioAudioProcessor processor;
    RecordingListener listener;
    juce::StringArray notices;
};
} // namespace shelltest
