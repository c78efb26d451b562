#pragma once

#include "synth/editor/sections/KvGroupComp.h"
#include "synth/editor/sections/MidiSlider.h"

// The drive's section: one saturation knob.
class DriveComp : public juce::Component
{
public:
    // Saturation 0..1 shown in percent.
    class SaturationSlider : public MidiSlider
    {
    public:
        juce::String getTextFromValue (double value) override;
    };

    DriveComp();
    ~DriveComp() override;

    KvGroupComp group;
    SaturationSlider saturationSlider;
    juce::Label saturationLabel;

    void resized() override;

    // The caption and knob of a drive or glide section of this size.
    static void layOutSingleKnob (juce::Component& section, KvGroupComp& frame, juce::Label& caption, juce::Component& knob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveComp)
};
