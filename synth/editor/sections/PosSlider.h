#pragma once

#include "synth/editor/sections/MidiSlider.h"

// The oscillator's wave-table position knob: the framework's own value text, controller menu.
class PosSlider : public MidiSlider
{
};
