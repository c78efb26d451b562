#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A centre-out knob: instead of the look and feel's value arc it draws an arc from the
// top centre towards the side of the value, and none at the value 0.
class LeftRightSlider : public juce::Slider
{
public:
    LeftRightSlider();

    void paint (juce::Graphics& g) override;
};
