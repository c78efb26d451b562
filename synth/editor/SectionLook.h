#pragma once

#include "synth/editor/sections/KvGroupComp.h"

#include <initializer_list>

// A switched-on section shows its title and knob fills in the accent colour, a switched-off
// one in grey; the controls stay usable either way.
namespace SectionLook
{
inline juce::Colour colourFor (bool on)
{
    return on ? TsLookAndFeel::color_accent1 : TsLookAndFeel::color_grey;
}

inline void apply (juce::Component& section, KvGroupComp& frame, std::initializer_list<juce::Slider*> knobs, bool on)
{
    frame.titleLabel.setColour (juce::Label::textColourId, colourFor (on));
    for (auto* knob : knobs)
        knob->setColour (juce::Slider::rotarySliderFillColourId, colourFor (on));
    section.repaint();
}
} // namespace SectionLook
