#pragma once

#include "synth/editor/sections/PresetComp.h"

// A strip for the top of the synthesizer's editor holding the user-preset chooser.
class HeaderComp : public juce::Component
{
public:
    HeaderComp();

    PresetComp presetComp;

    void resized() override;
};
