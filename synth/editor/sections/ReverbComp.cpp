/*
 * Builds three percentage knobs in a frame and stacks them in equal rows below the tab strip. The
 * constructor sets ranges and double-click values but no current values, which are left to the
 * owner. Switching the section on or off recolours the knobs and touches neither their values nor
 * whether they respond.
 */
#include "synth/editor/sections/ReverbComp.h"

#include "synth/editor/sections/SectionParts.h"
#include "ui/TsLookAndFeel.h"

ReverbComp::ReverbComp()
{
    setUpSectionFrame (*this, group, TsLookAndFeel::color_background, "混响",
                       "通过添加混响来让声部数量听起来更有空间感", "关闭/打开混响效果器");

    setUpSectionKnob (*this, roomSizeSlider, 0.0, 100.0, 1.0, 50.0);
    roomSizeSlider.setTextValueSuffix (" %");
    setUpCaption (*this, roomSizeLabel, "房间大小");
    setUpSectionKnob (*this, widthSlider, 0.0, 100.0, 1.0, 100.0);
    widthSlider.setTextValueSuffix (" %");
    setUpCaption (*this, widthLabel, "宽度");
    setUpSectionKnob (*this, mixSlider, 0.0, 100.0, 1.0, 50.0);
    mixSlider.setTextValueSuffix (" %");
    setUpCaption (*this, mixLabel, "混合");

    // setUpSectionKnob leaves the arc colour alone, so this call supplies the first one from the
    // toggle's state. Nothing here listens to the toggle: later changes need another call.
    setCompEnabled (group.toggle.getToggleState());
}

ReverbComp::~ReverbComp() = default;

void ReverbComp::setCompEnabled (bool enabled)
{
    const auto colour = enabled ? TsLookAndFeel::color_accent1 : TsLookAndFeel::color_grey;
    for (auto* knob : { &roomSizeSlider, &widthSlider, &mixSlider })
        knob->setColour (juce::Slider::rotarySliderFillColourId, colour);
}

void ReverbComp::resized()
{
    group.setBounds (getLocalBounds());
    const auto rows = threeKnobRows (std::min (group.tabHeight, getHeight()), getWidth(), getHeight());
    // placeCaption positions the label and returns what remains of the row, which becomes the
    // knob's area.
    roomSizeSlider.setBounds (placeCaption (rows[0], roomSizeLabel));
    widthSlider.setBounds (placeCaption (rows[1], widthLabel));
    mixSlider.setBounds (placeCaption (rows[2], mixLabel));
}
