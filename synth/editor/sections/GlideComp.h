#pragma once

#include "synth/editor/sections/KvGroupComp.h"
#include "synth/editor/sections/MidiSlider.h"

// The glide's section: one time knob.
class GlideComp : public juce::Component
{
public:
    // Seconds, shown in ms below 1 s.
    class TimeSlider : public MidiSlider
    {
    public:
        juce::String getTextFromValue (double seconds) override;
    };

    GlideComp();
    ~GlideComp() override;

    KvGroupComp group;
    TimeSlider glideTimeSlider;
    juce::Label glideTimeLabel;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlideComp)
};
