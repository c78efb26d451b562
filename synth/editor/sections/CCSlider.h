#pragma once

#include "synth/editor/sections/MidiSlider.h"

// A knob with the framework's own value text and the controller menu.
class CCSlider : public MidiSlider
{
};
