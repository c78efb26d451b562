/*
 * Checks the building blocks shared by the editor sections: a titled frame, a set of corner marks
 * and a helper that sets up radio buttons. The frame is laid out by setSize, so its options are
 * set before that call. Painted results are read from a component snapshot, with sample points
 * chosen on both sides of the expected edges. The button helper is tested through the state of its
 * buttons after toggling.
 */
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/sections/ConfigRadioButton.h"
#include "synth/editor/sections/EdgeComp.h"
#include "synth/editor/sections/KvGroupComp.h"

#include <gtest/gtest.h>

TEST (KvGroupComp, LayoutFollowsTheTabAndToggle)
{
    // The default tab is 70 wide, and the title gets 70 - 20 = 50 with or without a toggle; just
    // its left edge moves. A small frame clips it: 40 - 20 = 20 wide, or 12 - 5 = 7 high.
    struct Case { int w, h; bool hasToggle; juce::Rectangle<int> title; };
    const Case cases[] = {
        { 200, 100, true, { 20, 5, 50, 10 } },
        { 200, 100, false, { 5, 5, 50, 10 } },
        { 40, 100, true, { 20, 5, 20, 10 } },  // narrower than the tab
        { 200, 12, true, { 20, 5, 50, 7 } },   // lower than the tab
    };
    for (auto& c : cases)
    {
        KvGroupComp frame;
        // Must precede setSize, which triggers the layout that reads it.
        frame.hasToggle = c.hasToggle;
        frame.setSize (c.w, c.h);
        EXPECT_EQ (frame.titleLabel.getBounds(), c.title) << c.w << "x" << c.h;
        if (c.hasToggle)
            EXPECT_EQ (frame.toggle.getBounds(), juce::Rectangle<int> (10, 5, 10, 10));
    }
}

TEST (KvGroupComp, GroupNameSizesTheTabOnlyWhenAskedTo)
{
    KvGroupComp frame;
    frame.setSize (300, 100);
    frame.setGroupName ("A fairly long title");
    EXPECT_EQ (frame.titleWidth, 70);
    EXPECT_EQ (frame.titleLabel.getText(), "A fairly long title");

    // A width of 0 asks setGroupName to measure the text. Any longer name given above left the 70
    // alone.
    frame.titleWidth = 0;
    frame.setGroupName ("Delay");
    // The tab is the text width rounded up plus 30. The label is 20 narrower than the tab, which
    // leaves 10 px to spare around the text. Its width is already right without another setSize.
    const int expected = (int) std::ceil (frame.titleLabel.getFont().getStringWidthFloat ("Delay")) + 30;
    EXPECT_EQ (frame.titleWidth, expected);
    EXPECT_EQ (frame.titleLabel.getWidth(), expected - 20);
}

TEST (KvGroupComp, PaintsBodyTitleTabAndOptionalRightTab)
{
    for (bool rightTab : { false, true })
    {
        KvGroupComp frame;
        frame.colour = juce::Colour (0xff102030);
        frame.hasRightTab = rightTab;
        // The children are hidden so that the sampled pixels come from the frame's own painting.
        frame.toggle.setVisible (false);
        frame.titleLabel.setVisible (false);
        frame.setSize (300, 100);
        auto image = frame.createComponentSnapshot (frame.getLocalBounds());
        EXPECT_EQ (image.getPixelAt (150, 60), frame.colour);             // body
        EXPECT_EQ (image.getPixelAt (1, 16), frame.colour);               // square corner under the tab
        EXPECT_EQ (image.getPixelAt (30, 8), frame.colour);               // title tab
        // The frame is not opaque, so a spot it does not paint stays fully transparent in the
        // snapshot.
        EXPECT_EQ (image.getPixelAt (120, 5).getAlpha(), 0);              // between the tabs
        // Comparing with rightTab tests both directions: the tab must be there when asked for and
        // absent otherwise.
        EXPECT_EQ (image.getPixelAt (250, 8) == frame.colour, rightTab);  // right tab
    }
}

TEST (EdgeComp, DrawsEightArmsOfTheInnerWidthFraction)
{
    EdgeComp edge;
    edge.colour = juce::Colours::red;
    edge.setSize (200, 100);
    auto image = edge.createComponentSnapshot (edge.getLocalBounds());
    auto isArm = [&] (int x, int y) { return image.getPixelAt (x, y) == juce::Colours::red; };

    struct Case { int x, y; bool arm; };
    // Neighbouring points fix where an arm ends: 9 is painted and 10 is not. The downward arms
    // have the same length although the height is half the width, so both directions use the
    // width. At the right, the top arm starts at 190 and the bottom one at 191.
    const Case cases[] = {
        { 1, 1, true }, { 9, 1, true }, { 10, 1, false },     // top-left across, 9 px
        { 1, 9, true }, { 1, 10, false },                      // top-left down
        { 190, 1, true }, { 189, 1, false }, { 199, 9, true }, // top-right
        { 1, 99, true }, { 9, 99, true },                      // bottom-left across
        { 191, 99, true }, { 190, 99, false }, { 199, 99, true },
        { 100, 50, false }, { 100, 1, false },
    };
    for (auto& c : cases)
        EXPECT_EQ (isArm (c.x, c.y), c.arm) << c.x << "," << c.y;
}

TEST (ConfigRadioButton, MembersOfAGroupAreExclusive)
{
    // Declared before the buttons, so they are destroyed first and leave a parent that still
    // exists. JUCE looks for radio group members among siblings, so all three need this parent.
    juce::Component parent;
    juce::TextButton a, b, c;
    configRadioButton (parent, a, "0", juce::Colours::cyan, juce::Colours::white, 101);
    configRadioButton (parent, b, "-1", juce::Colours::cyan, juce::Colours::white, 101);
    EXPECT_EQ (parent.getNumChildComponents(), 2);
    EXPECT_TRUE (a.isVisible());
    EXPECT_EQ (a.getButtonText(), "0");
    EXPECT_EQ (a.findColour (juce::TextButton::textColourOnId), juce::Colours::cyan);
    EXPECT_EQ (a.findColour (juce::TextButton::textColourOffId), juce::Colours::white);
    EXPECT_TRUE (a.getClickingTogglesState());

    a.setToggleState (true, juce::sendNotification);
    b.setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (a.getToggleState());

    // A button that is on and joins the group turns the others off.
    c.setToggleState (true, juce::dontSendNotification);
    // c was switched on while it had no parent and no group, so b is still on up to this call.
    // Joining the group is what turns b off, and c must keep its state.
    configRadioButton (parent, c, "-2", juce::Colours::cyan, juce::Colours::white, 101);
    EXPECT_TRUE (c.getToggleState());
    EXPECT_FALSE (b.getToggleState());
}
