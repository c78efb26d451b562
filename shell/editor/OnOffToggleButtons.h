#pragma once

#include "shell/editor/AnimatedToggle.h"

#include <functional>

// A switch with one state: any mouse button flips it, and the owner hears of it at once,
// not after the glide. Its level starts at 0 and glides to the state from construction on.
class OnOffToggle : public AnimatedToggle
{
public:
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onToggle;
    juce::Label label;
    bool isOn = true;
    juce::SmoothedValue<float> level;

protected:
    explicit OnOffToggle (const juce::String& text);
};

// A lit switch: a light with a halo at its left end, accent when on and grey when off.
class AudioToggleButton : public OnOffToggle
{
public:
    AudioToggleButton();
    ~AudioToggleButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;
};

// A switch whose whole face lights up in the accent colour when on.
class SyncToggleButton : public OnOffToggle, public juce::SettableTooltipClient
{
public:
    SyncToggleButton();
    ~SyncToggleButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;
};
