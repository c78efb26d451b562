/*
 * Drives a button made of three images and a label through direct mouse calls and setActive, then
 * reads which image is visible. A left release on an enabled button shows the active image and
 * calls onActivate but leaves the toggle state alone; setActive changes image and toggle state
 * without calling onActivate. An owner therefore needs both: the callback to act on and setActive
 * to record the result.
 */
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/sections/SvgAndTextButtonVarlo.h"
#include "ui/TsLookAndFeel.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace
{
// Joining the names makes an overlap visible: two images shown at once give "normal+hover" and
// none gives an empty string, so one comparison checks all three flags.
juce::String shownImage (SvgAndTextButtonVarlo& b)
{
    juce::StringArray shown;
    if (b.normalImage.isVisible()) shown.add ("normal");
    if (b.hoverImage.isVisible()) shown.add ("hover");
    if (b.activeImage.isVisible()) shown.add ("active");
    return shown.joinIntoString ("+");
}
} // namespace

TEST (SvgAndTextButtonVarlo, BuiltShowingTheNormalImage)
{
    SvgAndTextButtonVarlo button ({}, "lp");
    EXPECT_EQ (shownImage (button), "normal");
    EXPECT_EQ (button.normalImage.getName(), "lp_svg");
    EXPECT_EQ (button.activeImage.getName(), "lp_active_svg");
    EXPECT_EQ (button.label.findColour (juce::Label::textColourId), TsLookAndFeel::color_white);
    bool self = true, children = true;
    // Both flags come back through references. They must be false so the image lets the mouse
    // through to the button behind it.
    button.hoverImage.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    button.setSize (20, 15);
    // Without text the image takes the whole button.
    EXPECT_EQ (button.normalImage.getBounds(), juce::Rectangle<int> (0, 0, 20, 15));
}

TEST (SvgAndTextButtonVarlo, HoverAndActivation)
{
    SvgAndTextButtonVarlo button ({}, "sine");
    button.setSize (20, 20);
    int activations = 0;
    button.onActivate = [&] { ++activations; };

    button.mouseEnter (mouseAt (button, { 5, 5 }));
    EXPECT_EQ (shownImage (button), "hover");
    // The exit point is outside the 20 pixel width.
    button.mouseExit (mouseAt (button, { 50, 5 }));
    EXPECT_EQ (shownImage (button), "normal");

    button.mouseDown (mouseAt (button, { 5, 5 }, leftButton));
    button.mouseUp (mouseAt (button, { 5, 5 }, leftButton));
    EXPECT_EQ (activations, 1);
    EXPECT_EQ (shownImage (button), "active");
    EXPECT_EQ (button.label.findColour (juce::Label::textColourId), TsLookAndFeel::color_accent1);
    EXPECT_FALSE (button.getToggleState()); // the owner sets the state with setActive

    // An active button ignores hover and is activated again by a click.
    button.mouseEnter (mouseAt (button, { 5, 5 }));
    button.mouseExit (mouseAt (button, { 50, 5 }));
    EXPECT_EQ (shownImage (button), "active");
    button.mouseUp (mouseAt (button, { 5, 5 }, leftButton));
    EXPECT_EQ (activations, 2);
}

TEST (SvgAndTextButtonVarlo, OnlyALeftClickOnAnEnabledButtonActivates)
{
    juce::Component parent;
    SvgAndTextButtonVarlo button ({}, "saw");
    parent.addAndMakeVisible (button);
    int activations = 0;
    button.onActivate = [&] { ++activations; };

    button.mouseUp (mouseAt (button, { 5, 5 }, rightButton));
    EXPECT_EQ (activations, 0);
    EXPECT_EQ (shownImage (button), "normal");

    // Disabling the parent is enough, since a JUCE component counts as enabled only when its
    // parents are too.
    parent.setEnabled (false);
    button.mouseUp (mouseAt (button, { 5, 5 }, leftButton));
    EXPECT_EQ (activations, 0);
    EXPECT_EQ (shownImage (button), "normal");

    parent.setEnabled (true);
    button.mouseUp (mouseAt (button, { 5, 5 }, leftButton));
    EXPECT_EQ (activations, 1);
}

TEST (SvgAndTextButtonVarlo, SetActiveSwapsImagesAndState)
{
    SvgAndTextButtonVarlo button ({}, "hzrate");
    int activations = 0;
    button.onActivate = [&] { ++activations; };
    button.setActive (true);
    EXPECT_EQ (shownImage (button), "active");
    EXPECT_TRUE (button.getToggleState());
    button.setActive (false);
    EXPECT_EQ (shownImage (button), "normal");
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (activations, 0);
}

TEST (SvgAndTextButtonVarlo, WithTextTheIconSitsAtTheLeft)
{
    SvgAndTextButtonVarlo button ("Rate", "hzrate");
    button.setSize (120, 45);
    // The 35 pixel icon is centred in the height: (45 - 35) / 2 = 5.
    EXPECT_EQ (button.normalImage.getBounds(), juce::Rectangle<int> (0, 5, 35, 35));
    EXPECT_EQ (button.label.getRight(), 120);
}
