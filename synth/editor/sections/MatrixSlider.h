#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One depth bar of the modulation matrix: percent without unit, nothing at 0, and no
// hover reaction.
class MatrixSlider : public juce::Slider
{
public:
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    juce::String getTextFromValue (double value) override;
};
