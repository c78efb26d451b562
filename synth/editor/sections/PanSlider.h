#pragma once

#include "synth/editor/sections/LeftRightSlider.h"
#include "synth/editor/sections/MidiControlComp.h"

// The oscillator's pan knob (-100..100), shown as "25L", "C" or "25R", with the controller menu.
class PanSlider : public LeftRightSlider,
                  public MidiControlComp
{
public:
    void mouseUp (const juce::MouseEvent& e) override;
    juce::String getTextFromValue (double value) override;
};
