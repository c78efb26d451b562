#include "shell/editor/DebugerComponent.h"

DebugerComponent::DebugerComponent()
{
    view.setMultiLine (true);
    view.setReadOnly (true);
    addAndMakeVisible (view);
    setEnabled (false);
    writable = isEnabled();
}

DebugerComponent::~DebugerComponent() = default;

void DebugerComponent::enablementChanged()
{
    writable = isEnabled();
}

void DebugerComponent::resized()
{
    view.setBounds (getLocalBounds());
}

void DebugerComponent::add (const juce::String& text)
{
    asyncEventManager.triggerEvent ([this, text] (long long) { append (text); });
}

void DebugerComponent::add (long long time, std::shared_ptr<juce::MidiBuffer> midi)
{
    if (midi == nullptr || midi->isEmpty())
        return;

    asyncEventManager.triggerEvent ([this, time, midi] (long long)
    {
        for (const auto meta : *midi)
            append (juce::String (time) + " [" + juce::String (meta.samplePosition) + "] " + meta.getMessage().getDescription());
    });
}

void DebugerComponent::append (const juce::String& line)
{
    logText << "\n" << line;
    view.moveCaretToEnd();
    view.insertTextAtCaret ("\n" + line);
}
