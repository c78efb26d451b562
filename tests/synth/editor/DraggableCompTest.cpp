/*
 * Checks how a drag handle turns pointer movement into values and positions, and how it treats the
 * cursor, the right button and its ring. HandleInParent places a handle in a parent of known size,
 * since the drag area is given as fractions of that parent. dragBy then sends a press and one
 * drag, and the test reads the results from the handle's public fields. The release is sent
 * separately where a test needs it.
 */
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/sections/DraggableComp.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace controltest;

namespace
{
// The parent is declared first so that the handle, its child, is destroyed before it.
struct HandleInParent
{
    HandleInParent (int parentWidth, int parentHeight, int handleSize = 20)
    {
        parent.setSize (parentWidth, parentHeight);
        parent.addAndMakeVisible (handle);
        handle.setBounds (0, 0, handleSize, handleSize);
    }

    // Presses on the handle and drags the pointer by (dx, dy).
    void dragBy (float dx, float dy, juce::ModifierKeys mods = leftButton)
    {
        // The press is at (5, 5), so the distance dragged is exactly (dx, dy). No release follows,
        // which lets a test look at the state in mid-drag.
        handle.mouseDown (mouseAt (handle, { 5, 5 }, mods));
        handle.mouseDrag (mouseAt (handle, { 5 + dx, 5 + dy }, { 5, 5 }, mods));
    }

    juce::Component parent;
    DraggableComp handle;
};
} // namespace

TEST (DraggableComp, HorizontalValueIsLogarithmicOverTheDragArea)
{
    struct Case { float dx; double value; int position; };
    // The default area is a quarter of the 400 wide parent, 100 pixels, and spans the four decades
    // from 0.001 to 10. That is 25 pixels per decade, so 50 pixels give 0.001 * 10^2 = 0.1. Drags
    // beyond either end are clamped.
    const Case cases[] = {
        { 0.0f, 0.001, 0 }, { 50.0f, 0.1, 50 }, { 25.0f, 0.01, 25 }, { 100.0f, 10.0, 100 }, { 300.0f, 10.0, 100 },
        { -30.0f, 0.001, 0 },
    };
    for (auto& c : cases)
    {
        HandleInParent h (400, 200);
        int drags = 0;
        h.handle.onDrag = [&] { ++drags; };
        h.dragBy (c.dx, 0.0f);
        EXPECT_NEAR (h.handle.valueX, c.value, c.value * 1e-9) << c.dx;
        EXPECT_EQ (h.handle.positionX, c.position) << c.dx;
        // One drag event gives one callback, even when the value is clamped or does not move.
        EXPECT_EQ (drags, 1);
    }
}

TEST (DraggableComp, KeepInsideLeavesRoomForTheHandle)
{
    HandleInParent h (400, 200);
    h.handle.keepInsideX = true;
    h.handle.maxFractionX = 1.0;
    h.dragBy (1000.0f, 0.0f);
    // The handle's own width is taken off the area: 400 - 20 = 380. The far end still maps to the
    // full maximum.
    EXPECT_EQ (h.handle.positionX, 380);
    EXPECT_DOUBLE_EQ (h.handle.valueX, 10.0);
}

TEST (DraggableComp, VerticalValueIsLinearAndGrowsDownwards)
{
    HandleInParent h (400, 200);
    h.handle.maxFractionY = 1.0;           // area 0..180
    h.handle.minValueY = 0.0;
    h.handle.maxValueY = 100.0;
    struct Case { float dy; double value; int position; };
    // The same handle serves all cases. The last one expects 0 right after a position of 180, so
    // each drag is measured from the handle's unmoved bounds and not from the previous result.
    const Case cases[] = { { 90.0f, 50.0, 90 }, { 180.0f, 100.0, 180 }, { 500.0f, 100.0, 180 }, { -5.0f, 0.0, 0 } };
    for (auto& c : cases)
    {
        h.dragBy (0.0f, c.dy);
        EXPECT_DOUBLE_EQ (h.handle.valueY, c.value) << c.dy;
        EXPECT_EQ (h.handle.positionY, c.position) << c.dy;
    }
}

TEST (DraggableComp, DefaultVerticalAreaHasNoHeight)
{
    HandleInParent h (400, 200);
    h.dragBy (0.0f, 0.0f);
    EXPECT_EQ (h.handle.valueY, 0.0);
    // With no height to travel, one pixel down already yields 1.0 while the position stays at 0.
    h.dragBy (0.0f, 1.0f);
    EXPECT_EQ (h.handle.valueY, 1.0);
    EXPECT_EQ (h.handle.positionY, 0);
}

TEST (DraggableComp, EmptyAreaOrZeroMinimumStaysFinite)
{
    struct Case { double minX, maxX, minFracX, maxFracX, minFracY, maxFracY; int parentW; };
    // Each row would break a plain log mapping or clamp: the logarithm of 0 or of a negative
    // number, a division by an empty width, or a lower limit above the upper one.
    const Case cases[] = {
        { 0.0, 10.0, 0.0, 0.25, 0.0, 0.0, 400 },   // log scale from 0
        { 0.001, 10.0, 0.5, 0.5, 0.0, 0.0, 400 },  // no width
        { 0.001, 10.0, 0.0, 0.25, 0.0, 0.0, 0 },   // parent of no size
        { 0.001, 10.0, 0.6, 0.2, 0.9, 0.1, 400 },  // inverted areas
        { -1.0, 1.0, 0.0, 1.0, 0.0, 1.0, 400 },
    };
    for (auto& c : cases)
    {
        // Covers a drag before the start, on it, a short way in and far past the end.
        for (float dx : { -50.0f, 0.0f, 30.0f, 1000.0f })
        {
            HandleInParent h (c.parentW, 200);
            h.handle.minValueX = c.minX;
            h.handle.maxValueX = c.maxX;
            h.handle.minFractionX = c.minFracX;
            h.handle.maxFractionX = c.maxFracX;
            h.handle.minFractionY = c.minFracY;
            h.handle.maxFractionY = c.maxFracY;
            h.dragBy (dx, dx);
            EXPECT_TRUE (std::isfinite (h.handle.valueX)) << c.minX << " " << dx;
            EXPECT_TRUE (std::isfinite (h.handle.valueY)) << c.minX << " " << dx;
            EXPECT_GE (h.handle.valueX, c.minX);
            EXPECT_LE (h.handle.valueX, c.maxX);
        }
    }
    HandleInParent linear (400, 200);
    linear.handle.minValueX = 0.0;
    linear.handle.maxFractionX = 1.0;
    // Halfway across the full 400 pixels gives half of 10.
    linear.dragBy (200.0f, 0.0f);
    EXPECT_DOUBLE_EQ (linear.handle.valueX, 5.0); // a scale from 0 is linear
}

TEST (DraggableComp, PointerHiddenWhileDraggingIsShownAgainOnRelease)
{
    HandleInParent h (400, 200);
    h.handle.mouseEnter (mouseAt (h.handle, { 5, 5 }));
    h.dragBy (10.0f, 0.0f);
    EXPECT_EQ (h.handle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    // The pointer is still over the handle at release, so the hand returns; leaving the handle
    // then gives it the same cursor as its parent.
    h.handle.mouseUp (mouseAt (h.handle, { 15, 5 }, { 5, 5 }, leftButton));
    EXPECT_EQ (h.handle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    h.handle.mouseExit (mouseAt (h.handle, { 100, 100 }));
    EXPECT_EQ (h.handle.getMouseCursor(), h.parent.getMouseCursor());
}

TEST (DraggableComp, RightDragMovesValuesAndItsReleaseOpensTheMenu)
{
    MenuRecorder recorder;
    HandleInParent h (400, 200);
    h.dragBy (50.0f, 0.0f, rightButton);
    EXPECT_NEAR (h.handle.valueX, 0.1, 1e-12);
    h.handle.mouseUp (mouseAt (h.handle, { 55, 5 }, { 5, 5 }, rightButton));
    // The recorder has been counting since before the press, so a count of 1 also shows that
    // neither the press nor the drag opened a menu.
    EXPECT_EQ (recorder.timesShown, 1);
}

TEST (DraggableComp, RingOnlyWhenAsked)
{
    for (bool ring : { false, true })
    {
        DraggableComp handle;
        handle.setSize (20, 20);
        handle.showRing = ring;
        auto image = handle.createComponentSnapshot (handle.getLocalBounds());
        // The point (10, 2) lies on the ring near the top edge. The centre stays transparent with
        // or without it.
        EXPECT_EQ (image.getPixelAt (10, 2).getAlpha() > 100, ring);
        EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
    }
}
