/*
 * Formats a bar's depth as percent: 0.25 reads "25", 0 reads empty.
 */
#include "synth/editor/sections/MatrixSlider.h"

#include <sstream>

juce::String MatrixSlider::getTextFromValue (double value)
{
    if (value == 0.0)
        return {};
    std::ostringstream text;
    text << value * 100.0;
    return juce::String (text.str());
}
