#pragma once

#include "shell/MainController.h"
#include "shell/editor/SettingsComponent.h"
#include "shell/editor/ToolBar.h"
#include "ui/ScopedLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TavikStudioAudioProcessor;

// The shell window's body: the tool bar, the about box and the synthesizer's editor, driven
// by the controller through its Listener. It outlives the window: the processor keeps it
// between windows and the next window shows it again.
//
// The processor makes it when it is created, so that it is there before a host asks for a
// window; it is never the processor's active editor (a host asks for a view only while
// there is none). Its content is built the first time a window shows it, so an instance
// whose window is never opened does not pay for it.
class MasterEditor : public juce::AudioProcessorEditor,
                     public MainController::Listener,
                     public WithEventHandler,
                     private juce::AsyncUpdater
{
public:
    explicit MasterEditor (TavikStudioAudioProcessor& processor);
    ~MasterEditor() override;

    // Builds the content once; later calls do nothing.
    void buildContent();
    bool isContentBuilt() const { return contentBuilt; }

    // mode 1 shows, -1 hides, 0 toggles the synthesizer's editor; `create` builds it when
    // it does not exist yet, `destroy` deletes it.
    void showTavikSynth (int mode, bool create, bool destroy);

    // The end of the bus search for every component inside the shell window.
    EventHandler* getEventHandler() const override;

    // Every notification posted on the controller's bus becomes a process-wide broadcast.
    void dispatch (const NotificationEvent&);

    void resized() override;
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override {}
    void mouseUp (const juce::MouseEvent&) override;

    void onMasterOpened() override { juce::Component::repaint(); }
    void onMasterClosed() override {}
    void updateFromModel (bool, bool, bool) override;
    void updateMasterFromModel (bool) override {}
    void updateNotesFromModel (bool, bool) override {}
    void updateCurrentChord (int, bool) override {}
    void updateParametersFromModel() override {}
    void updatePlayingState() override;
    void updateToolBarFromModel (bool) override;
    void switchEditorView() override { showTavikSynth (0, true, false); }
    void showSettingsWindow() override;
    void showInternalWindow (const std::shared_ptr<juce::Component>&) override {}
    void repaint() override { juce::Component::repaint(); }
    void dbg (const juce::String&, bool) override {}

    // The synthesizer's active editor, or null.
    juce::AudioProcessorEditor* getSynthEditor() const;

    // Null until the content is built.
    ToolBar* getToolBar() const { return toolBar.get(); }
    SettingsComponent* getSettingsComponent() const { return settingsComponent.get(); }

    TavikStudioAudioProcessor& processor;
    const std::shared_ptr<MainController> mainController;

private:
    void handleAsyncUpdate() override;
    juce::AudioProcessor* findSynthProcessor() const;
    juce::Rectangle<int> synthEditorBounds (bool centred) const;

    void openGlToggled();

    bool contentBuilt = false;
    // The interface's look and feel, made the process default while a body has content.
    std::optional<ScopedLookAndFeel> scopedLookAndFeel;
    std::unique_ptr<ToolBar> toolBar;
    std::unique_ptr<SettingsComponent> settingsComponent;
    std::vector<std::function<void()>> pendingCalls;
    juce::Rectangle<int> upperArea, lowerArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterEditor)
};
