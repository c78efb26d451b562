/*
 * Exposes the section's controls as public members, so an owner can wire them directly; the
 * constructor prepares them and resized() places them.
 */
#pragma once

#include "synth/editor/sections/CCSlider.h"
#include "synth/editor/sections/DecibelSlider.h"
#include "synth/editor/sections/KvGroupComp.h"

// The sub oscillator's section: level, tone and octave (0, -1, -2).
class SubComp : public juce::Component
{
public:
    SubComp();
    ~SubComp() override;

    KvGroupComp group;
    DecibelSlider levelSlider;
    CCSlider toneSlider;
    juce::Label levelLabel, toneLabel, octaveLabel;
    juce::TextButton octave0Button, octaveDown1Button, octaveDown2Button;

    // The constructor passes this one id to configRadioButton for the three octave buttons.
    static constexpr int octaveRadioGroup = 101;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubComp)
};
