#include "shell/editor/PluginEditor.h"

#include "shell/PluginProcessor.h"
#include "shell/editor/MasterEditor.h"

TavikStudioAudioProcessorEditor::TavikStudioAudioProcessorEditor (TavikStudioAudioProcessor& p, std::shared_ptr<juce::AudioProcessorEditor> kept)
    : juce::AudioProcessorEditor (p), shellProcessor (p), masterEditor (std::move (kept))
{
    addChildComponent (debugerComponent);
    setSize (defaultWidth, defaultHeight);

    if (masterEditor != nullptr)
        showMaster();
    else
        triggerAsyncUpdate();

    shellProcessor.attachConsole (&debugerComponent);
    shellProcessor.notifyUpdate();
}

TavikStudioAudioProcessorEditor::~TavikStudioAudioProcessorEditor()
{
    shellProcessor.detachConsole (&debugerComponent);
    cancelPendingUpdate();
    openGLContext.detach();

    if (masterEditor != nullptr)
    {
        removeChildComponent (masterEditor.get());
        shellProcessor.keptEditor = masterEditor;
    }
}

void TavikStudioAudioProcessorEditor::setOpenGl (bool on)
{
    if (on)
        openGLContext.attachTo (*this);
    else
        openGLContext.detach();
}

void TavikStudioAudioProcessorEditor::handleAsyncUpdate()
{
    if (masterEditor == nullptr)
    {
        masterEditor = std::make_shared<MasterEditor> (shellProcessor, shellProcessor.mainController);
        showMaster();
    }
}

void TavikStudioAudioProcessorEditor::showMaster()
{
    addAndMakeVisible (masterEditor.get(), 0);
    resized();
}

void TavikStudioAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void TavikStudioAudioProcessorEditor::resized()
{
    if (masterEditor != nullptr)
        masterEditor->setBounds (getLocalBounds());
    debugerComponent.setBounds (getLocalBounds().removeFromBottom (getHeight() / 3));
}
