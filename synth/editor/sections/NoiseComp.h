#pragma once

#include "synth/editor/sections/DecibelSlider.h"
#include "synth/editor/sections/KvGroupComp.h"
#include "synth/editor/sections/SvgComboBox.h"

// The noise generator's section: type (white, pink), level and the sends to the two filters.
class NoiseComp : public juce::Component
{
public:
    NoiseComp();
    ~NoiseComp() override;

    KvGroupComp group;
    DecibelSlider levelSlider;
    juce::Label levelLabel, filterLabel;
    juce::TextButton filter1Button, filter2Button;
    SvgComboBox typeBox { {}, "arrow_down" };

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseComp)
};
