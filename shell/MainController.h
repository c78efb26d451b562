#pragma once

#include "shell/sequencer/PluginDevice.h"
#include "shell/sequencer/Sequencer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class TavikStudioAudioProcessor;

// The shell's per-instance controller: it hosts the internal instrument on the engine's
// first track and drives the shell window through its Listener.
class MainController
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
    ~MainController();

    // The hosted instrument; null when the engine is gone or holds no plug-in device.
    juce::AudioProcessor* getAudioProcessor() const;

    void setAudioByPass (bool bypass);

    // Any thread, the audio thread included: queued for the device's next block.
    void triggerMidiBuffer (const juce::MidiBuffer& midi);

    bool isMuted() const { return mute.load(); }

    std::weak_ptr<sequencer::Sequencer> sequencer;
    std::atomic<Listener*> listener { nullptr };
    TavikStudioAudioProcessor* const processor;

    // Stands in for the shell model's mute flag until the model lands.
    std::atomic<bool> mute { false };

private:
    std::shared_ptr<sequencer::PluginDevice> firstPluginDevice() const;
};
