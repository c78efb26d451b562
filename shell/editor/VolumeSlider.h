#pragma once

#include "shell/events/GObject.h"

#include <functional>

// The tool bar's master volume knob, 0 to 1, with its value printed over it.
class VolumeSlider : public Panel
{
public:
    VolumeSlider();

    // Sets the knob and its printed value without telling anyone: a refresh from the model
    // never echoes back to it.
    void setValue (double v, juce::NotificationType = juce::dontSendNotification);

    // v rounded to the knob's steps, printed with one decimal.
    static juce::String printed (double v);

    void resized() override;

    std::function<void()> onChange;
    juce::Slider slider;
    juce::Label valueLabel;

private:
    void knobMoved();
    void valueTyped();
};

// The logo at the left of the tool bar: the product's icon and its name.
class Brand : public Panel
{
public:
    Brand();
    void paint (juce::Graphics&) override;

    juce::Image logo;
};
