#pragma once

#include "synth/editor/sections/CCSlider.h"
#include "synth/editor/sections/KvGroupComp.h"
#include "synth/editor/sections/MidiSlider.h"
#include "synth/editor/sections/SvgAndTextButtonVarlo.h"

// The stereo delay's section: left and right times, feedback, mix, and the choice between
// times in milliseconds and times that follow the host tempo.
class DelayComp : public juce::Component
{
public:
    // The owner's text (tempo-synced note lengths) when it sets one, else the bare number.
    class TimeSlider : public MidiSlider
    {
    public:
        juce::String getTextFromValue (double value) override;
    };

    DelayComp();
    ~DelayComp() override;

    KvGroupComp group;
    TimeSlider leftTimeSlider, rightTimeSlider;
    juce::Label timeLabel, leftLabel, rightLabel;
    CCSlider feedbackSlider;
    juce::Label feedbackLabel;
    CCSlider mixSlider;
    juce::Label mixLabel;
    SvgAndTextButtonVarlo msModeButton { {}, "hzrate" };
    SvgAndTextButtonVarlo beatModeButton { {}, "beatrate" };

    // The four knobs' value arcs: accent when on, grey when off.
    void setCompEnabled (bool enabled);

    // Marks `button` (one of the two mode buttons) as the active mode.
    void setModeButton (SvgAndTextButtonVarlo& button);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayComp)
};
