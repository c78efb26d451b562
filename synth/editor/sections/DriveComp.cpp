/*
 * Builds a section with a single knob that runs from 0 to 1 and reads as a percentage. Its layout
 * is done by layOutSingleKnob, which works only on the components passed to it.
 */
#include "synth/editor/sections/DriveComp.h"

#include "synth/editor/sections/SectionParts.h"
#include "synth/editor/sections/ValueText.h"
#include "ui/TsLookAndFeel.h"

juce::String DriveComp::SaturationSlider::getTextFromValue (double value)
{
    // A plain cast to int would show 28 for 0.29, as 0.29 * 100 falls just below 29 in double
    // precision.
    return juce::String (wholePartOfStep (value * 100.0)) + " %";
}

DriveComp::DriveComp()
{
    setUpSectionFrame (*this, group, TsLookAndFeel::color_background, "失真", "加入柔和的过载或完全失真",
                       "旁通/激活失真效果器");
    setUpSectionKnob (*this, saturationSlider, 0.0, 1.0, 0.01, 0.5);
    setUpCaption (*this, saturationLabel, "饱和度");
    // Reads the toggle once, at construction; a later change does not recolour the knob from here.
    saturationSlider.setColour (juce::Slider::rotarySliderFillColourId,
                                group.toggle.getToggleState() ? TsLookAndFeel::color_accent1 : TsLookAndFeel::color_grey);
}

DriveComp::~DriveComp() = default;

void DriveComp::layOutSingleKnob (juce::Component& section, KvGroupComp& frame, juce::Label& caption, juce::Component& knob)
{
    const int w = section.getWidth(), h = section.getHeight();
    frame.setBounds (0, 0, w, h);
    const int tab = std::min (frame.tabHeight, h);
    const int gap = std::min (h - tab, 5);
    // The content starts 5 px under the tab and stops 8 px above the bottom.
    const int content = std::max (std::min (h - tab - gap, h - tab - 13), 0);
    // With a height of 133 and a tab of 20, content is 100: the caption takes 25 to 45 and the
    // knob 45 to 125.
    const int captionH = std::min ((int) (0.2 * content), content);
    caption.setBounds (0, tab + gap, w, captionH);
    knob.setBounds (0, tab + gap + captionH, w, content - captionH);
}

void DriveComp::resized()
{
    layOutSingleKnob (*this, group, saturationLabel, saturationSlider);
}
