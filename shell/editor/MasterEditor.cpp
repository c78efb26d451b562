#include "shell/editor/MasterEditor.h"

#include "shell/PluginProcessor.h"
#include "shell/editor/PluginEditor.h"

MasterEditor::MasterEditor (TavikStudioAudioProcessor& p, std::shared_ptr<MainController> controller)
    : juce::AudioProcessorEditor (p), mainController (std::move (controller))
{
    setSize (TavikStudioAudioProcessorEditor::defaultWidth, TavikStudioAudioProcessorEditor::defaultHeight);
    if (mainController != nullptr)
    {
        mainController->getEventHandler()->addCaller<MasterEditor, NotificationEvent> (this, &MasterEditor::dispatch);
        mainController->listener = this;
    }
    onMasterOpened();
    showTavikSynth (1, true, false);
}

MasterEditor::~MasterEditor()
{
    if (mainController != nullptr)
    {
        MainController::Listener* self = this;
        mainController->listener.compare_exchange_strong (self, nullptr);
        mainController->getEventHandler()->removeCaller<MasterEditor, NotificationEvent> (this, &MasterEditor::dispatch);
    }
    // The instrument's editor goes before its processor, which outlives this body.
    instrumentEditor.reset();
}

EventHandler* MasterEditor::getEventHandler() const
{
    return mainController != nullptr ? mainController->getEventHandler() : nullptr;
}

void MasterEditor::dispatch (const NotificationEvent& event)
{
    event.send();
}

void MasterEditor::showTavikSynth (int mode, bool create, bool destroy)
{
    auto* instrument = mainController != nullptr ? mainController->getAudioProcessor() : nullptr;
    if (instrument == nullptr)
        return;

    if (instrumentEditor == nullptr && create && instrument->hasEditor())
    {
        instrumentEditor.reset (instrument->createEditorIfNeeded());
        if (instrumentEditor != nullptr)
            addChildComponent (instrumentEditor.get());
    }

    if (instrumentEditor == nullptr)
        return;

    const bool show = mode > 0 || (mode == 0 && ! instrumentEditor->isVisible());
    instrumentEditor->setVisible (show);
    if (! show && destroy)
        instrumentEditor.reset();
    resized();
}

void MasterEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1d22));
}

void MasterEditor::resized()
{
    if (instrumentEditor != nullptr)
        instrumentEditor->setTopLeftPosition ((getWidth() - instrumentEditor->getWidth()) / 2,
                                              juce::jmax (0, getHeight() - instrumentEditor->getHeight()));
}
