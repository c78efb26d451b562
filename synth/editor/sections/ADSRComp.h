#pragma once

// The section of one ADSR envelope: the live curve in corner brackets, with drag handles on its
// corners, and the attack, decay, sustain and release values with their captions below. The owner
// sets the title, the ranges and callbacks of the values and handles, and answers the getter.

#include "synth/editor/sections/ADSRCurveComp.h"
#include "synth/editor/sections/EdgeComp.h"
#include "synth/editor/sections/TextDragSlider.h"

class ADSRComp : public juce::Component
{
public:
    ADSRComp (ADSRCurveComp::ADSRGetter& getter, int envIndex);
    ~ADSRComp() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TextDragSlider attackSlider, decaySlider, sustainSlider, releaseSlider;
    juce::Label attackCaption, decayCaption, sustainCaption, releaseCaption;
    juce::Label titleLabel;
    ADSRCurveComp curve;
    EdgeComp frame;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ADSRComp)
};
