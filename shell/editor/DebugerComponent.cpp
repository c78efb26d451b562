#include "shell/editor/DebugerComponent.h"

DebugerComponent::DebugerComponent()
{
    setEnabled (false);
    writable = isEnabled();
}

DebugerComponent::~DebugerComponent() = default;

void DebugerComponent::enablementChanged()
{
    writable = isEnabled();
}

void DebugerComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.85f));
    g.setColour (juce::Colours::lightgreen);
    g.setFont (12.0f);
    juce::StringArray lines;
    lines.addLines (logText.getLastCharacters (4096));
    const int visible = juce::jmax (1, getHeight() / 14);
    const int first = juce::jmax (0, lines.size() - visible);
    for (int i = first; i < lines.size(); ++i)
        g.drawText (lines[i], 4, (i - first) * 14, getWidth() - 8, 14, juce::Justification::centredLeft);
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
    if (logText.length() > maxLogChars)
        logText = logText.getLastCharacters (maxLogChars / 2);
    if (isShowing())
        repaint();
}
