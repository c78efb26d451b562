#pragma once

#include "shell/AsyncEventManager.h"
#include "shell/editor/CornerResizeLimits.h"
#include "shell/editor/DebugerComponent.h"
#include "shell/editor/ListPanel.h"
#include "shell/editor/NotificationPanel.h"
#include "shell/events/Events.h"
#include "ui/TsLookAndFeel.h"
#include "ui/WhileShowing.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>

class TavikStudioAudioProcessor;
class MainController;

// The window the host opens for the plug-in: a thin frame around the long-lived body
// (MasterEditor), with the overlays that live and die with the window: the preset browser,
// the notifications and the hidden developer console. It receives the process-wide
// broadcast (its own instance's messages and the shared ones): notifications become toasts,
// preset messages open the browser.
class TavikStudioAudioProcessorEditor : public juce::AudioProcessorEditor,
                                        public juce::ActionListener,
                                        private juce::Timer
{
public:
    TavikStudioAudioProcessorEditor (TavikStudioAudioProcessor& processor, std::shared_ptr<juce::AudioProcessorEditor> keptBody);
    ~TavikStudioAudioProcessorEditor() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void actionListenerCallback (const juce::String& message) override;
    void dispatch (const ToolTipEvent&);

    // Fills the preset browser from a fresh catalogue scan and shows it on the current preset.
    void showPresets();

    juce::AudioProcessorEditor* getMasterEditor() const { return masterEditor.get(); }

    // Draws the window through OpenGL (the "useOpenGl" setting) or detaches it again.
    void setOpenGl (bool on);

    static constexpr int minWidth = 1060, minHeight = 600;
    static constexpr int maxWidth = 2000, maxHeight = 2000;

    // A stored size (from a project: possibly 0, negative or huge) brought within the limits.
    static juce::Point<int> clampedSize (int width, int height);

    DebugerComponent debugerComponent;
    TavikStudioAudioProcessor& processor;

private:
    void init();
    void initialise();
    void timerCallback() override;
    std::shared_ptr<MainController> lockController() const;
    // The size the project keeps for the window: the user's choice with the resize corner.
    juce::Point<int> keptSize() const;
    void keepSize (juce::Point<int> size);
    // Keeps the size the corner chose and tells the host if it changed; with windowStays the
    // window is also brought to that size (a host's echo may have left it at another).
    void endCornerDrag (bool windowStays);

    std::shared_ptr<juce::AudioProcessorEditor> masterEditor;
    std::weak_ptr<MainController> controllerRef;

public:
    juce::OpenGLContext openGLContext;

private:
    juce::SharedResourcePointer<juce::TooltipWindow> tooltipWindow;

public:
    NotificationPanel notificationPanel;
    ListPanel presetBrowser;

private:
    AsyncEventManager asyncEventManager;
    // Installed on nothing: lends its typeface to the loading text.
    TsLookAndFeel ownLookAndFeel;
    juce::Label loadingLabel;
    CornerResizeLimits sizeLimits;
    juce::ResizableCornerComponent resizeCorner { this, &sizeLimits };
    juce::Point<int> keptSizeBeforeDrag;
    // The window's own 200 ms tick runs only while it shows.
    WhileShowing ticking { *this, WhileShowing::runTimer (*this, 200) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavikStudioAudioProcessorEditor)
};
