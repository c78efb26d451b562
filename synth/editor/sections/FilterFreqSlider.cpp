/*
 * Maps the knob's position exponentially to hertz and picks unit and decimals by size; position
 * 0.5 gives about 894 Hz.
 */
#include "synth/editor/sections/FilterFreqSlider.h"

#include <cmath>

double FilterFreqSlider::frequencyForValue (double normalised)
{
    return 40.0 * std::pow (500.0, normalised);
}

juce::String FilterFreqSlider::getTextFromValue (double value)
{
    const double f = frequencyForValue (value);
    if (f < 100.0)
        return juce::String (f, 1) + " Hz";
    if (f < 1000.0)
        return juce::String ((int) f) + " Hz";
    // Tenths are cut, not rounded: 1999 Hz reads 1.9 kHz.
    if (f < 10000.0)
        return juce::String (std::trunc (f / 1000.0 / 0.1) * 0.1, 1) + " kHz";
    return juce::String ((int) (f / 1000.0)) + " kHz";
}
