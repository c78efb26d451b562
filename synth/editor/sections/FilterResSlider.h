#pragma once

#include "synth/editor/sections/MidiSlider.h"

// The filter resonance knob: the framework's own value text, controller menu.
class FilterResSlider : public MidiSlider
{
};
