/*
 * Writes the pan value as a number with a side letter and passes mouse releases to the handler in
 * MidiSlider.
 */
#include "synth/editor/sections/PanSlider.h"

#include "synth/editor/sections/MidiSlider.h"

#include <cmath>

void PanSlider::mouseUp (const juce::MouseEvent& e)
{
    MidiSlider::releaseWithMenu (*this, *this, e);
}

juce::String PanSlider::getTextFromValue (double value)
{
    // Halving turns -100..100 into 50L..50R: -50 gives "25L", 3 gives "1R" because the fraction is
    // cut, and -2 to 2 gives "C".
    const double half = value * 0.5;
    if (half < -1.0)
        return juce::String ((int) std::abs (half)) + "L";
    if (half > 1.0)
        return juce::String ((int) half) + "R";
    return "C";
}
