#pragma once

#include "shell/AsyncEventManager.h"
#include "shell/events/Events.h"
#include "shell/events/GObject.h"
#include "shell/model/Plugin.h"
#include "shell/sequencer/PluginDevice.h"
#include "shell/sequencer/Sequencer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

class TavikStudioAudioProcessor;
class TavikSynthAudioProcessor;

// The shell's per-instance controller: owns the event bus and the shell model, hosts the
// internal synthesizer on the engine's first track, and drives the shell window through
// its Listener.
class MainController : public GObject,
                       public juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onMasterOpened() = 0;
        virtual void onMasterClosed() = 0;
        virtual void updateFromModel (bool, bool, bool) = 0;
        virtual void updateMasterFromModel (bool) = 0;
        virtual void updateNotesFromModel (bool, bool) = 0;
        virtual void updateCurrentChord (int, bool) = 0;
        virtual void updateParametersFromModel() = 0;
        virtual void updatePlayingState() = 0;
        virtual void updateToolBarFromModel (bool) = 0;
        virtual void switchEditorView() = 0;
        virtual void showSettingsWindow() = 0;
        virtual void showInternalWindow (const std::shared_ptr<juce::Component>&) = 0;
        virtual void repaint() = 0;
        virtual void dbg (const juce::String&, bool) = 0;
    };

    MainController (TavikStudioAudioProcessor* processor, std::weak_ptr<sequencer::Sequencer> sequencer);
    ~MainController() override;

    EventHandler* getEventHandler() const override { return eventHandler.get(); }

    void onTriggerEvent (const EventHandler::Event&);
    void handleAsyncUpdate() override;

    // The hosted synthesizer; null when the engine is gone or holds no plug-in device.
    juce::AudioProcessor* getAudioProcessor() const;
    TavikSynthAudioProcessor* getSynth() const;

    void setAudioByPass (bool bypass);

    // Any thread, the audio thread included: queued for the device's next block.
    void triggerMidiBuffer (const juce::MidiBuffer& midi);

    void dispatch (const ButtonTestAction&);
    void dispatch (const TransportBarEvent&);
    void dispatch (const PresetEvent&);

    // The model's volume as the synthesizer's gain, and back from its current target.
    void applyMasterVolumeToSynth();
    void takeMasterVolumeFromSynth();

    // Runs a call on the attached listener on the message thread: at once when already
    // there, otherwise posted (a host restores state on a thread of its choosing). The
    // listener is looked up when the call runs, so a window closed meanwhile is skipped.
    void callListener (std::function<void (Listener&)> call);

    bool isMuted() const { return plugin.mute.load(); }

    // Tells the host that the user changed what the project state holds (any thread).
    void notifyStateChanged() const;

    std::shared_ptr<EventHandler> eventHandler;
    std::weak_ptr<sequencer::Sequencer> sequencer;
    model::Plugin plugin;
    std::atomic<Listener*> listener { nullptr };
    TavikStudioAudioProcessor* const processor;

private:
    std::shared_ptr<sequencer::PluginDevice> firstPluginDevice() const;
    void postError (const juce::String& message);
    void refreshAfterPresetRequest (bool fromSave);
    // Lives for one preset request: when it ends, tells the host if the request changed the
    // preset the project names or started loading one (a choice, a save, a rename, a delete).
    struct PresetRequestNotice
    {
        explicit PresetRequestNotice (MainController&);
        ~PresetRequestNotice();

        MainController& controller;
        const model::Plugin::Selection selection;
        const model::Plugin::Selection waiting;
    };

    void selectRequested (const PresetEvent&);
    void saveRequested();
    void renameRequested (const PresetEvent&);
    void deleteRequested (const PresetEvent&);

    // The model names a preset only once the synthesizer plays it: a selection of a
    // catalogue preset waits here for the end of the synthesizer's program change.
    void selectWhenLoaded (int program, const juce::String& name, const juce::String& category, const juce::String& folder);
    void programChangeEnded (int program, bool loaded);
    void playFirstPreset (TavikSynthAudioProcessor&);
    model::Plugin::Selection waitingSelection { -1, {}, {}, {} };

    AsyncEventManager listenerCalls;
};
