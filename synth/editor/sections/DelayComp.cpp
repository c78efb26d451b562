/*
 * Assembles the delay section from shared section helpers and arranges it in three knob rows, with
 * the mode buttons at the bottom right. The constructor gives the knobs their ranges and the
 * captions their text. setModeButton and setCompEnabled change appearance only: neither touches a
 * knob's range or value, so whoever switches the mode has to do that as well.
 */
#include "synth/editor/sections/DelayComp.h"

#include "synth/editor/sections/SectionParts.h"
#include "ui/TsLookAndFeel.h"

#include <sstream>

juce::String DelayComp::TimeSlider::getTextFromValue (double value)
{
    // Tested first because calling an empty std::function throws.
    if (textFromValueFunction)
        return textFromValueFunction (value);
    std::ostringstream text;
    // Default stream formatting keeps up to six significant digits and drops trailing zeros: 250.0
    // becomes "250".
    text << value;
    return juce::String (text.str());
}

DelayComp::DelayComp()
{
    setUpSectionFrame (*this, group, TsLookAndFeel::color_background, "延迟", "一个经典的立体声延迟效果器",
                       "关闭/打开延迟效果器");

    setUpSectionKnob (*this, leftTimeSlider, 5.0, 2000.0, 1.0, 1000.0);
    setUpSectionKnob (*this, rightTimeSlider, 5.0, 2000.0, 1.0, 1000.0);
    setUpCaption (*this, timeLabel, "延迟时间");
    setUpCaption (*this, leftLabel, "左");
    setUpCaption (*this, rightLabel, "右");

    setUpSectionKnob (*this, feedbackSlider, 0.0, 100.0, 1.0, 50.0);
    feedbackSlider.setTextValueSuffix (" %");
    setUpCaption (*this, feedbackLabel, "反馈");
    setUpSectionKnob (*this, mixSlider, 0.0, 100.0, 1.0, 50.0);
    mixSlider.setTextValueSuffix (" %");
    setUpCaption (*this, mixLabel, "混合");

    for (auto* button : { &msModeButton, &beatModeButton })
    {
        addAndMakeVisible (*button);
        // All three state images are recoloured, so the icon keeps its accent when hovered or
        // active.
        for (auto* image : { &button->normalImage, &button->hoverImage, &button->activeImage })
            image->replaceColour (TsLookAndFeel::color_accent_svg_varlo, TsLookAndFeel::color_accent1);
    }
    msModeButton.setTooltip (translated ("以毫秒/秒为单位设置延迟时间"));
    beatModeButton.setTooltip (translated ("将延迟时间设置为与BPM相关"));
}

DelayComp::~DelayComp() = default;

void DelayComp::setCompEnabled (bool enabled)
{
    const auto colour = enabled ? TsLookAndFeel::color_accent1 : TsLookAndFeel::color_grey;
    // The knobs are of two classes, and the casts give the braced list the single element type it
    // needs.
    for (auto* knob : { (juce::Slider*) &leftTimeSlider, (juce::Slider*) &rightTimeSlider,
                        (juce::Slider*) &feedbackSlider, (juce::Slider*) &mixSlider })
        knob->setColour (juce::Slider::rotarySliderFillColourId, colour);
}

void DelayComp::setModeButton (SvgAndTextButtonVarlo& button)
{
    // Compares addresses, so passing one of the two members activates it and clears the other.
    msModeButton.setActive (&button == &msModeButton);
    beatModeButton.setActive (&button == &beatModeButton);
}

void DelayComp::resized()
{
    const int w = getWidth(), h = getHeight();
    group.setBounds (0, 0, w, h);

    const auto rows = threeKnobRows (std::min (group.tabHeight, h), w, h);
    // The rectangle that placeCaption returns serves as the knob's bounds; for the time row it is
    // kept, to be split between two knobs.
    const auto timeKnobs = placeCaption (rows[0], timeLabel);
    feedbackSlider.setBounds (placeCaption (rows[1], feedbackLabel));
    mixSlider.setBounds (placeCaption (rows[2], mixLabel));

    // The time row holds two knobs, each marked at its outer top corner.
    const int x1 = (int) (0.1 * w), knobW = (int) (0.4 * w), x2 = (int) (0.5 * w);
    // At a width of 200 the left knob covers 20 to 100 and the right one 100 to 180.
    leftTimeSlider.setBounds (x1, timeKnobs.getY(), knobW, timeKnobs.getHeight());
    rightTimeSlider.setBounds (x2, timeKnobs.getY(), knobW, timeKnobs.getHeight());
    leftLabel.setBounds (x1, timeKnobs.getY() - 5, 20, 15);
    rightLabel.setBounds (x2 + knobW - 20, timeKnobs.getY() - 5, 20, 15);

    // Anchored to the bottom right corner: both buttons end 6 px above the bottom, with 2 px
    // between them and 6 px to the right edge.
    msModeButton.setBounds (w - 43, h - 21, 20, 15);
    beatModeButton.setBounds (w - 21, h - 21, 15, 15);
}
