#pragma once

#include "shell/editor/AnimatedToggle.h"

#include <functional>

// A lit switch: a light with a halo at its left end, accent when on and grey when off.
class AudioToggleButton : public AnimatedToggle
{
public:
    AudioToggleButton();
    ~AudioToggleButton() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void()> onToggle;
    juce::Label label;
    bool isOn = true;
    juce::SmoothedValue<float> level;
};

// A switch whose whole face lights up in the accent colour when on.
class SyncToggleButton : public AnimatedToggle, public juce::SettableTooltipClient
{
public:
    SyncToggleButton();
    ~SyncToggleButton() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void()> onToggle;
    juce::Label label;
    bool isOn = true;
    juce::SmoothedValue<float> level;
};
