#pragma once

#include "synth/editor/sections/KvGroupComp.h"
#include "ui/Translated.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The set-up that every section repeats for its frame, knobs and captions.

// Adds the frame to `section`, titles it and sets its colour and tooltips.
void setUpSectionFrame (juce::Component& section, KvGroupComp& frame, juce::Colour colour,
                        const char* title, const char* titleTooltip, const char* toggleTooltip);

// Adds a rotary knob with a read-only 60 x 10 value box below it; a double click or an
// Alt-click returns it to `resetValue`.
void setUpSectionKnob (juce::Component& section, juce::Slider& knob, double minimum, double maximum,
                       double step, double resetValue);

// A knob of the small oscillator sections: as above, with the accent arc, a value suffix,
// a tooltip and a first value that the owner hears of asynchronously.
void setUpSmallSectionKnob (juce::Component& section, juce::Slider& knob, double minimum, double maximum,
                            double step, double firstValue, double resetValue, const char* suffix,
                            const char* tooltip);

// Adds a centred caption in dimmed white.
void setUpCaption (juce::Component& section, juce::Label& caption, const char* text);

// The three equal rows of the effect sections below `top`, each after an 8 px gap; together
// they leave 8 px at the bottom.
std::array<juce::Rectangle<int>, 3> threeKnobRows (int top, int width, int height);

// Gives `caption` the top fifth of `row` and returns the rest, the knob's area.
juce::Rectangle<int> placeCaption (juce::Rectangle<int> row, juce::Label& caption);
