// Preset browser rows and the animated icon: levels ramping on their timers, selection within
// a list, clicks on the row and on its star, colours and borders as drawn.
#include "shell/editor/RowObject.h"

#include "support/Snapshot.h"
#include "ui/IconTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Calls the callback by hand, so a ramp advances an exact number of steps without waiting for real
// time. These tests run no message loop, so a timer that has been started adds no steps of its
// own. It also works on a stopped timer.
void tick (juce::Timer& timer, int times)
{
    for (int i = 0; i < times; ++i)
        timer.timerCallback();
}

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
} // namespace

TEST (SmoothedSvgImage, HoverAndActiveCrossFadeOverSixTicks)
{
    // Child 0 is the rearmost in JUCE, so the active image at index 2 covers the normal one at
    // index 0 once it is opaque.
    SmoothedSvgImage star ("star", 1.0);
    EXPECT_TRUE (star.toggleMode);
    EXPECT_FALSE (star.isTimerRunning()) << "at rest nothing ticks";
    EXPECT_EQ (star.getChildComponent (0), &star.normalImage);
    EXPECT_EQ (star.getChildComponent (2), &star.activeImage);
    EXPECT_EQ (star.hoverImage.getAlpha(), 0.0f);

    star.mouseEnter (icontest::mouseAt (star, { 5, 5 }));
    tick (star, 3);
    // Three of six steps give 0.5. The tolerance is one step of 1/255 because a JUCE component
    // keeps its alpha in eight bits.
    EXPECT_NEAR (star.hoverImage.getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_TRUE (star.isTimerRunning());
    tick (star, 3);
    EXPECT_EQ (star.hoverImage.getAlpha(), 1.0f);
    EXPECT_FALSE (star.isTimerRunning()) << "the fade has settled";

    int clicks = 0;
    star.onClick = [&] { ++clicks; };
    // A release with a click count of 2 still counts here, so a quick second click on the icon is
    // not lost. The target flips at once, while the drawn alphas follow only with the ticks.
    star.mouseUp (icontest::mouseAt (star, { 5, 5 }, leftButton, 2));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (star.activeLevel.getTargetValue(), 1.0f);
    // The hover image fades out as the active image fades in.
    tick (star, 3);
    EXPECT_NEAR (star.activeImage.getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_NEAR (star.hoverImage.getAlpha(), 0.5f, 1.0f / 255.0f);
    // No mouseExit was sent, so the hover image vanishes only because the active one has taken
    // over. The normal image stays opaque beneath both, which keeps the background from showing
    // through halfway.
    tick (star, 3);
    EXPECT_EQ (star.activeImage.getAlpha(), 1.0f);
    EXPECT_EQ (star.hoverImage.getAlpha(), 0.0f);
    EXPECT_EQ (star.normalImage.getAlpha(), 1.0f);

    star.mouseUp (icontest::mouseAt (star, { 5, 5 }, rightButton));
    EXPECT_EQ (clicks, 1) << "only the left button clicks";
    star.mouseUp (icontest::mouseAt (star, { 5, 5 }));
    EXPECT_EQ (star.activeLevel.getTargetValue(), 0.0f);
}

TEST (SmoothedSvgImage, WithoutActiveArtworkClicksWithoutToggling)
{
    SmoothedSvgImage icon ("settings", 0.4);
    EXPECT_FALSE (icon.toggleMode);
    int clicks = 0;
    icon.onClick = [&] { ++clicks; };
    icon.mouseUp (icontest::mouseAt (icon, { 1, 1 }));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (icon.activeLevel.getTargetValue(), 0.0f);

    juce::Component parent;
    parent.addAndMakeVisible (icon);
    // Disabling the parent is enough, since a JUCE component counts as enabled only while its
    // parents are too. The handlers are called directly, so it is the icon itself that has to turn
    // the events down.
    parent.setEnabled (false);
    icon.mouseEnter (icontest::mouseAt (icon, { 1, 1 }));
    icon.mouseUp (icontest::mouseAt (icon, { 1, 1 }));
    EXPECT_EQ (icon.hoverLevel.getTargetValue(), 0.0f);
    EXPECT_EQ (clicks, 1) << "a disabled icon ignores the mouse";
}

TEST (RowObject, StarFollowsTheFavouriteArgument)
{
    struct Case
    {
        int favourite;
        bool starShown;
        float activeTarget;
    };
    // A negative value means no star, 0 an unlit one and a positive value a lit one, so 5 gives
    // the same result as 1.
    for (const auto& c : { Case { -1, false, 0.0f }, Case { 0, true, 0.0f }, Case { 1, true, 1.0f }, Case { 5, true, 1.0f } })
    {
        RowObject row ("Name", "Detail", c.favourite);
        row.setBounds (0, 0, 300, 30);
        EXPECT_EQ (row.star.getParentComponent() == &row && row.star.isVisible(), c.starShown) << c.favourite;
        EXPECT_EQ (row.star.activeLevel.getTargetValue(), c.activeTarget) << c.favourite;
        // The star sits 26 px from the right edge and is centred in the height: 300 - 26 = 274,
        // and (30 - 15) / 2 rounds down to 7. The bounds are set even when the star is not shown.
        EXPECT_EQ (row.star.getBounds(), juce::Rectangle<int> (274, 7, 15, 15));
        // No tick has run yet, so even a favourite row still stands at 0 with its target at 1.
        EXPECT_EQ (row.star.activeLevel.getCurrentValue(), 0.0f) << "an active star fades in";
    }
}

TEST (RowObject, SelectingDeselectsTheOtherRowsOfTheList)
{
    juce::Component list;
    RowObject a ("A", "", -1), b ("B", "", -1), c ("C", "", -1);
    for (auto* r : { &a, &b, &c })
        list.addAndMakeVisible (r);
    int clicksOnB = 0;
    b.onClick = [&] { ++clicksOnB; };

    a.setSelected (true, false);
    // Selection needs seven steps, and the exact comparison below relies on the ramp landing on
    // its target rather than near it.
    tick (a, 7);
    EXPECT_EQ (a.selection.getCurrentValue(), 1.0);
    // The rows have only their parent in common here, and a is deselected without being called.
    // Its state changes at once, but its colour still has to ramp down: after six of seven steps
    // about 1/7 is left.
    b.setSelected (true, true);
    EXPECT_EQ (clicksOnB, 1);
    EXPECT_FALSE (a.isSelected());
    EXPECT_TRUE (a.isTimerRunning());
    tick (a, 6);
    EXPECT_GT (a.selection.getCurrentValue(), 0.0) << "deselection ramps over seven ticks";
    tick (a, 1);
    EXPECT_EQ (a.selection.getCurrentValue(), 0.0);

    b.setSelected (true, true);
    EXPECT_EQ (clicksOnB, 1) << "selecting a selected row does nothing";
    EXPECT_FALSE (c.isSelected());
}

TEST (RowObject, FadesInOverFiveTicksThenStopsItsTimer)
{
    RowObject row ("A", "", -1);
    // Setting both current and target value drops any ramp under way, so the next line starts a
    // full one from 0. Four of five steps then give about 0.8.
    row.alpha.setCurrentAndTargetValue (0.0);
    row.alpha.setTargetValue (1.0);
    row.startTimerUnlessRunning();
    tick (row, 4);
    EXPECT_LT (row.getAlpha(), 1.0f);
    tick (row, 1);
    EXPECT_EQ (row.getAlpha(), 1.0f);
    EXPECT_TRUE (row.isTimerRunning());
    // The fifth tick reaches full alpha with the timer still on; it takes one more tick, with
    // nothing left to move, to stop it. The icon, in contrast, stops on the tick that settles it.
    tick (row, 1);
    EXPECT_FALSE (row.isTimerRunning());
}

TEST (RowObject, ClicksDoubleClicksAndTheStar)
{
    juce::Component list;
    RowObject row ("Bass", "Bass 1", 0);
    list.addAndMakeVisible (row);
    row.setBounds (0, 0, 300, 30);
    int clicks = 0, doubles = 0, toggles = 0;
    row.onClick = [&] { ++clicks; };
    row.onDoubleClick = [&] { ++doubles; };
    row.onFavouriteToggled = [&] { ++toggles; };

    // One click is left of these five calls: the second release of a double click adds none, and
    // neither right-button call has any effect. The double click arrives through its own callback,
    // beside the release.
    row.mouseUp (icontest::mouseAt (row, { 5, 5 }));
    row.mouseUp (icontest::mouseAt (row, { 5, 5 }, leftButton, 2));
    row.mouseDoubleClick (icontest::mouseAt (row, { 5, 5 }, leftButton, 2));
    row.mouseUp (icontest::mouseAt (row, { 5, 5 }, rightButton));
    row.mouseDoubleClick (icontest::mouseAt (row, { 5, 5 }, rightButton, 2));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (doubles, 1);

    EXPECT_EQ (row.getComponentAt (280, 15), &row.star) << "clicks on the star go to the star";
    // The star flips its own level and the row passes the click on as onFavouriteToggled, without
    // becoming selected.
    row.star.mouseUp (icontest::mouseAt (row.star, { 7, 7 }));
    EXPECT_EQ (toggles, 1);
    EXPECT_EQ (row.star.activeLevel.getTargetValue(), 1.0f);
    EXPECT_FALSE (row.isSelected());
}

TEST (RowObject, PaintsBlendedColoursTextAreasAndBorders)
{
    juce::Component list;
    list.setBounds (0, 0, 300, 96);
    list.setVisible (true);
    RowObject plain ("Pads", "", -1), chosen ("Warm Pad", "Pads", 1), framed ("Lead", "", -1);
    for (auto* r : { &plain, &chosen, &framed })
        list.addAndMakeVisible (r);
    plain.setBounds (0, 0, 300, 30);
    chosen.setBounds (0, 32, 300, 30);
    framed.setBounds (0, 64, 300, 30);
    chosen.setSelected (true, false);
    // Row and star run on separate timers, so each must be brought to its end. Otherwise the
    // snapshot would hold blended colours, and the exact comparisons below would fail.
    tick (chosen, 7);
    tick (chosen.star, 6);
    framed.borders = RowObject::top | RowObject::left | RowObject::bottom | RowObject::right;
    framed.mouseEnter (icontest::mouseAt (framed, { 5, 5 }));
    tick (framed, 3);

    const auto image = saveSnapshot (list, "preset_rows");
    struct PixelCase
    {
        int x, y;
        juce::Colour expected;
    };
    const auto halfHover = TsLookAndFeel::color_background_darker1; // hover background equals the resting one
    // Points are in the list's coordinates. The framed row covers y 64 to 93, so x 1, x 298 and y
    // 65 lie on the inner line of a border two pixels thick; a thinner one would fail there.
    const PixelCase cases[] = {
        { 150, 2, TsLookAndFeel::color_background_darker1 },  // resting background
        { 5, 47, TsLookAndFeel::color_background_darker2 },   // selected background
        { 0, 64, TsLookAndFeel::color_grey },                 // top-left border corner
        { 1, 80, TsLookAndFeel::color_grey },                 // left border, second line
        { 150, 65, TsLookAndFeel::color_grey },               // top border, second line
        { 150, 93, TsLookAndFeel::color_grey },               // bottom border
        { 298, 80, TsLookAndFeel::color_grey },               // right border
        { 150, 80, halfHover },                               // inside the framed row
    };
    for (const auto& c : cases)
        EXPECT_EQ (image.getPixelAt (c.x, c.y), c.expected) << c.x << "," << c.y;

    // Text: the selected name is drawn in the accent, the resting one in white.
    auto hasColour = [&] (juce::Rectangle<int> area, juce::Colour colour)
    {
        // The match is exact, so blended glyph edges don't count: one fully covered pixel is
        // enough, and it has to exist.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE (hasColour ({ 20, 0, 60, 30 }, TsLookAndFeel::color_white));
    EXPECT_TRUE (hasColour ({ 20, 32, 60, 30 }, TsLookAndFeel::color_accent1));
    EXPECT_TRUE (hasColour ({ 86, 32, 60, 30 }, TsLookAndFeel::color_accent1)) << "second text";
    EXPECT_TRUE (hasColour ({ 274, 39, 15, 15 }, juce::Colour (0xfffabb42))) << "favourite star";
    EXPECT_FALSE (hasColour ({ 0, 0, 19, 30 }, TsLookAndFeel::color_white)) << "name starts at x 20";
}

TEST (RowObject, SecondTextEndsWhereTheStarBegins)
{
    // A long second text is clipped 26 px before the right edge, star or not.
    for (const int favourite : { -1, 0 })
    {
        juce::Component list;
        list.setBounds (0, 0, 200, 30);
        // With an empty name, only the second text can draw in the row, and sixty wide letters are
        // certain to overrun 200 px.
        RowObject row ("", juce::String::repeatedString ("W", 60), favourite);
        list.addAndMakeVisible (row);
        row.setBounds (list.getLocalBounds());
        // Hides the star so that its own pixels can't colour the strip under test when favourite
        // is 0.
        row.star.setVisible (false);
        const auto image = row.createComponentSnapshot (row.getLocalBounds());
        // The strip starts at 200 - 26 = 174. ASSERT ends the test at the first wrong pixel
        // instead of reporting up to 780 of them.
        for (int y = 0; y < 30; ++y)
            for (int x = 174; x < 200; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), TsLookAndFeel::color_background_darker1) << x << "," << y << " favourite " << favourite;
    }
}
