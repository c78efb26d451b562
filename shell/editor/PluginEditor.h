#pragma once

#include "shell/editor/DebugerComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>

class TavikStudioAudioProcessor;

// The plug-in's editor window. Its body, the MasterEditor, outlives the window: when the
// window closes it goes back to the processor, and the next window takes it over.
class TavikStudioAudioProcessorEditor : public juce::AudioProcessorEditor,
                                        private juce::AsyncUpdater
{
public:
    TavikStudioAudioProcessorEditor (TavikStudioAudioProcessor& processor, std::shared_ptr<juce::AudioProcessorEditor> keptMaster);
    ~TavikStudioAudioProcessorEditor() override;

    void resized() override;
    void paint (juce::Graphics&) override;

    juce::AudioProcessorEditor* getMasterEditor() const { return masterEditor.get(); }

    // Draws the window through OpenGL (the "useOpenGl" setting) or detaches it again.
    void setOpenGl (bool on);

    DebugerComponent debugerComponent;
    juce::OpenGLContext openGLContext;

    static constexpr int defaultWidth = 1060;
    static constexpr int defaultHeight = 600;

private:
    void handleAsyncUpdate() override;
    void showMaster();

    TavikStudioAudioProcessor& shellProcessor;
    std::shared_ptr<juce::AudioProcessorEditor> masterEditor;
};
