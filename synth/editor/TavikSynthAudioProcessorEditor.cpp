#include "synth/editor/TavikSynthAudioProcessorEditor.h"

#include "synth/TavikSynthAudioProcessor.h"

TavikSynthAudioProcessorEditor::TavikSynthAudioProcessorEditor (TavikSynthAudioProcessor& p)
    : juce::AudioProcessorEditor (p), synthProcessor (p)
{
    setSize (editorWidth, editorHeight);
    synthProcessor.listener = this;
}

TavikSynthAudioProcessorEditor::~TavikSynthAudioProcessorEditor()
{
    // A newer editor may have taken over; only clear the link when it is still ours.
    if (synthProcessor.listener == static_cast<Listener*> (this))
        synthProcessor.listener = nullptr;
}

void TavikSynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
