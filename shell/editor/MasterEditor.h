#pragma once

#include "shell/MainController.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TavikStudioAudioProcessor;

// The shell window's body: it drives the window from the controller's model and embeds
// the hosted instrument's editor. It survives the window and is re-parented into the next.
class MasterEditor : public juce::AudioProcessorEditor,
                     public WithEventHandler,
                     public MainController::Listener
{
public:
    MasterEditor (TavikStudioAudioProcessor& processor, std::shared_ptr<MainController> controller);
    ~MasterEditor() override;

    // mode 1 shows, -1 hides, 0 toggles the hosted instrument's editor; `create` builds it
    // when it does not exist yet.
    void showTavikSynth (int mode, bool create, bool destroy);

    // The end of the bus search for every component inside the shell window.
    EventHandler* getEventHandler() const override;

    // Every notification posted on the controller's bus becomes a process-wide broadcast.
    void dispatch (const NotificationEvent&);

    void resized() override;
    void paint (juce::Graphics&) override;

    void onMasterOpened() override {}
    void onMasterClosed() override {}
    void updateFromModel (bool, bool, bool) override { updateToolBarFromModel (false); }
    void updateMasterFromModel (bool) override {}
    void updateNotesFromModel (bool, bool) override {}
    void updateCurrentChord (int, bool) override {}
    void updateParametersFromModel() override {}
    void updatePlayingState() override {}
    void updateToolBarFromModel (bool) override {}
    void switchEditorView() override {}
    void showSettingsWindow() override {}
    void showInternalWindow (const std::shared_ptr<juce::Component>&) override {}
    void repaint() override { juce::Component::repaint(); }
    void dbg (const juce::String&, bool) override {}

    juce::AudioProcessorEditor* getInstrumentEditor() const { return instrumentEditor.get(); }

    const std::shared_ptr<MainController> mainController;

private:
    std::unique_ptr<juce::AudioProcessorEditor> instrumentEditor;
};
