#pragma once

#include "synth/editor/sections/MidiControlComp.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A framework slider with the right-click controller menu: the release of the right
// button opens it. Every release also reaches the slider, which ends its drag and
// shows a pointer hidden by a velocity drag again.
class MidiSlider : public juce::Slider,
                   public MidiControlComp
{
public:
    MidiSlider() = default;

    void mouseUp (const juce::MouseEvent& e) override { releaseWithMenu (*this, *this, e); }

    static void releaseWithMenu (juce::Slider& slider, MidiControlComp& menuOwner, const juce::MouseEvent& e)
    {
        slider.juce::Slider::mouseUp (e);
        if (e.mods.isRightButtonDown())
            menuOwner.showMidiCCMenu();
    }
};
