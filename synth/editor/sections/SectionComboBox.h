#pragma once

#include "synth/editor/sections/SvgComboBox.h"

#include <initializer_list>
#include <utility>

// Adds a section's drop-down list: its items, id 1 chosen (the owner hears of it
// asynchronously), dark background and outlines, the tooltip on the box and its arrow.
void setUpSectionComboBox (juce::Component& section, SvgComboBox& box,
                           std::initializer_list<std::pair<const char*, int>> items, const char* tooltip);
