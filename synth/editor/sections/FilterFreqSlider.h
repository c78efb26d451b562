#pragma once

#include "synth/editor/sections/MidiSlider.h"

// The cutoff knob: holds a normalised 0..1 that maps to 40 Hz..20 kHz on a log scale.
class FilterFreqSlider : public MidiSlider
{
public:
    static double frequencyForValue (double normalised);
    juce::String getTextFromValue (double value) override;
};
