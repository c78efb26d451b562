/*
 * Turns a linear gain into decibel text.
 */
#include "synth/editor/sections/DecibelSlider.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

juce::String DecibelSlider::getTextFromValue (double gain)
{
    // A gain of 0 has no finite logarithm; 0.5 reads "-6.0 dB".
    double db = gain > 0.0 ? 20.0 * std::log10 (gain) : -100.0;
    db = std::max (db, -100.0);
    return juce::Decibels::toString (db, db > -10.0 ? 1 : 0, -60.0, true, "-inf");
}
