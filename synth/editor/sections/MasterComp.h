#pragma once

#include "synth/editor/sections/DecibelSlider.h"
#include "synth/editor/sections/GlideComp.h"

// The master section: an output level, a glide switch and its time. The editor builds it
// but does not show it (the tool bar's volume knob and the glide section do these jobs), so
// it carries no callbacks.
class MasterComp : public juce::Component
{
public:
    MasterComp();
    ~MasterComp() override;

    DecibelSlider outputSlider;
    juce::Label outputLabel;
    juce::TextButton glideButton;
    GlideComp::TimeSlider glideTimeSlider;
    juce::Label glideTimeLabel;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterComp)
};
