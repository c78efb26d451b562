/*
 * Builds the glide section with shared helpers and borrows DriveComp's layout, so a change to that
 * layout also moves this knob.
 */
#include "synth/editor/sections/GlideComp.h"

#include "synth/editor/sections/DriveComp.h"
#include "synth/editor/sections/SectionParts.h"
#include "synth/editor/sections/ValueText.h"
#include "ui/TsLookAndFeel.h"

juce::String GlideComp::TimeSlider::getTextFromValue (double seconds)
{
    if (seconds < 1.0)
        return juce::String (wholePartOfStep (seconds * 1000.0)) + " ms";
    // Two fixed decimals: 1.5 reads "1.50 s".
    return juce::String (seconds, 2) + " s";
}

GlideComp::GlideComp()
{
    setUpSectionFrame (*this, group, TsLookAndFeel::color_background, "滑音", "给音符之间添加滑音效果",
                       "关闭/打开滑音效果");
    setUpSectionKnob (*this, glideTimeSlider, 0.001, 2.0, 0.001, 0.1);
    setUpCaption (*this, glideTimeLabel, "延迟时间");
    // The toggle is read once, after the frame is set up; switching it later does not recolour the
    // knob here.
    glideTimeSlider.setColour (juce::Slider::rotarySliderFillColourId,
                               group.toggle.getToggleState() ? TsLookAndFeel::color_accent1 : TsLookAndFeel::color_grey);
}

GlideComp::~GlideComp() = default;

void GlideComp::resized()
{
    DriveComp::layOutSingleKnob (*this, group, glideTimeLabel, glideTimeSlider);
}
