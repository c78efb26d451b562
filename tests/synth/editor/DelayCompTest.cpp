/*
 * Checks the delay section as a component on its own: the text of its time knobs, its layout, the
 * two mode buttons, the reset by double-click and its drawn look. Each test builds a fresh
 * DelayComp and calls its methods directly, with synthetic mouse events where a click is needed.
 * State is set up silently or by explicit calls, so no owner or audio code is involved.
 */
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/SectionSnapshot.h"
#include "synth/editor/sections/DelayComp.h"

#include <gtest/gtest.h>

using namespace controltest;
using namespace sectiontest;

TEST (DelayComp, TimeTextIsTheOwnersOrTheBareNumber)
{
    DelayComp::TimeSlider time;
    EXPECT_EQ (time.getTextFromValue (1000.0), "1000");
    EXPECT_EQ (time.getTextFromValue (12.5), "12.5");
    // Once set, the owner's function replaces the bare number entirely: 4.0 is cast to 4 and
    // becomes "1/4".
    time.textFromValueFunction = [] (double v) { return juce::String ("1/") + juce::String ((int) v); };
    EXPECT_EQ (time.getTextFromValue (4.0), "1/4");
}

TEST (DelayComp, LaidOutAtItsEditorSize)
{
    DelayComp delay;
    delay.setSize (133, 198);
    struct Case { juce::Component& c; juce::Rectangle<int> bounds; };
    // Rows repeat every 58 pixels, a caption of 10, a knob of 40 and a gap of 8, so knobs start at
    // 33, 91 and 149. The two time knobs share the first row and meet at x 13 + 53 = 66.
    const Case cases[] = {
        { delay.group, { 0, 0, 133, 198 } },
        { delay.timeLabel, { 0, 23, 133, 10 } },
        { delay.leftTimeSlider, { 13, 33, 53, 40 } },
        { delay.rightTimeSlider, { 66, 33, 53, 40 } },
        { delay.leftLabel, { 13, 28, 20, 15 } },
        { delay.rightLabel, { 99, 28, 20, 15 } },
        { delay.feedbackLabel, { 0, 81, 133, 10 } },
        { delay.feedbackSlider, { 0, 91, 133, 40 } },
        { delay.mixSlider, { 0, 149, 133, 40 } },
        { delay.msModeButton, { 90, 177, 20, 15 } },
        { delay.beatModeButton, { 112, 177, 15, 15 } },
    };
    for (auto& c : cases)
        EXPECT_EQ (c.c.getBounds(), c.bounds) << c.c.getName();

    // Too low for the knob rows: the knobs have to collapse to no height.
    delay.setSize (133, 49);
    EXPECT_EQ (delay.leftTimeSlider.getHeight(), 0);
    EXPECT_EQ (delay.mixSlider.getHeight(), 0);
}

TEST (DelayComp, ModeButtonsAndOnOff)
{
    DelayComp delay;
    EXPECT_FALSE (delay.msModeButton.isActive());
    EXPECT_FALSE (delay.beatModeButton.isActive());
    EXPECT_FALSE (delay.group.toggle.getToggleState());

    delay.setModeButton (delay.beatModeButton);
    EXPECT_TRUE (delay.beatModeButton.isActive());
    EXPECT_FALSE (delay.msModeButton.isActive());
    // Choosing the active mode again must leave it on; a plain toggle would switch it off and
    // leave no mode selected.
    delay.setModeButton (delay.beatModeButton);
    EXPECT_TRUE (delay.beatModeButton.getToggleState());
    delay.setModeButton (delay.msModeButton);
    EXPECT_TRUE (delay.msModeButton.isActive());
    EXPECT_FALSE (delay.beatModeButton.isActive());

    delay.feedbackSlider.setValue (70.0, juce::dontSendNotification);
    delay.setCompEnabled (false);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (auto* knob : { (juce::Slider*) &delay.leftTimeSlider, (juce::Slider*) &delay.rightTimeSlider,
                        (juce::Slider*) &delay.feedbackSlider, (juce::Slider*) &delay.mixSlider })
        EXPECT_EQ (knob->findColour (juce::Slider::rotarySliderFillColourId), TsLookAndFeel::color_grey);
    // Disabling changes the arc colour but keeps the value and the chosen mode.
    EXPECT_EQ (delay.feedbackSlider.getValue(), 70.0);
    EXPECT_TRUE (delay.msModeButton.isActive());
}

TEST (DelayComp, DoubleClickDefaults)
{
    DelayComp delay;
    delay.setSize (133, 198);
    struct Case { juce::Slider& knob; double reset; };
    const Case cases[] = { { delay.leftTimeSlider, 1000.0 }, { delay.rightTimeSlider, 1000.0 },
                           { delay.feedbackSlider, 50.0 }, { delay.mixSlider, 50.0 } };
    for (auto& c : cases)
    {
        // Starts at the minimum, away from the default, so that the reset is visible.
        c.knob.setValue (c.knob.getMinimum(), juce::dontSendNotification);
        c.knob.mouseDoubleClick (mouseAt (c.knob, c.knob.getLocalBounds().getCentre().toFloat()));
        EXPECT_EQ (c.knob.getValue(), c.reset);
    }
    EXPECT_EQ (delay.feedbackSlider.getTextFromValue (50.0), "50 %");
}

TEST (DelayComp, Snapshot)
{
    DelayComp delay;
    // Set without notification, so the enabled look is requested by its own call on the next line.
    delay.group.toggle.setToggleState (true, juce::dontSendNotification);
    delay.setCompEnabled (true);
    delay.setModeButton (delay.msModeButton);
    delay.leftTimeSlider.setValue (375.0);
    delay.rightTimeSlider.setValue (500.0);
    delay.feedbackSlider.setValue (40.0);
    delay.mixSlider.setValue (25.0);
    auto image = drawSection (delay, 133, 198, "DelayComp");
    // A wider tolerance, because thin anti-aliased text has few pixels of the pure colour.
    EXPECT_GT (countNear (image, delay.group.titleLabel.getBounds(), TsLookAndFeel::color_accent1, 40), 5); // title
    EXPECT_GT (countNear (image, delay.feedbackSlider.getBounds(), TsLookAndFeel::color_accent1), 20);
    EXPECT_GT (countDrawn (image, delay.timeLabel.getBounds(), TsLookAndFeel::color_background), 10);
    EXPECT_GT (countDrawn (image, delay.msModeButton.getBounds(), TsLookAndFeel::color_background), 10);
}
