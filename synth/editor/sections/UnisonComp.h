#pragma once

#include "synth/editor/sections/CCSlider.h"
#include "synth/editor/sections/KvGroupComp.h"
#include "synth/editor/sections/SvgComboBox.h"

// The unison section: mode (classic, noise), detune amount and number of voices (2-8).
class UnisonComp : public juce::Component
{
public:
    UnisonComp();
    ~UnisonComp() override;

    KvGroupComp group;
    SvgComboBox modeBox { {}, "arrow_down" };
    CCSlider amountSlider;
    // The voice count as a knob (2 to 8). It is built but never laid out: the count is chosen
    // with the four buttons.
    CCSlider voicesSlider;
    juce::Label amountLabel, voicesLabel;
    juce::TextButton voices2Button, voices4Button, voices6Button, voices8Button;

    static constexpr int voicesRadioGroup = 102;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnisonComp)
};
