#pragma once

#include "synth/editor/sections/MidiSlider.h"

// A level knob holding a linear gain, shown in decibels ("-inf dB" at -60 dB and below).
class DecibelSlider : public MidiSlider
{
public:
    juce::String getTextFromValue (double gain) override;
};
