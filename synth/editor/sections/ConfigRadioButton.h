#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Adds `button` to `parent` as one member of radio group `radioGroupId`: shown, with
// `text`, its on/off text colours, and clicks toggling its state.
void configRadioButton (juce::Component& parent, juce::TextButton& button, juce::String text,
                        juce::Colour textOnColour, juce::Colour textOffColour, int radioGroupId);
