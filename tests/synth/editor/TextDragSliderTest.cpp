/*
 * Drives the slider by calling its mouse handlers directly with made-up events, then reads the
 * value, the label and the cursor. A press comes before a drag, which works from the value held at
 * that moment. Setting a value updates the label and notifies the owner, and the owner can supply
 * its own text through a callback.
 */
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/sections/TextDragSlider.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace controltest;

namespace
{
// Presses at y 100 and drags to y 100 + dy.
void dragBy (TextDragSlider& s, float dy, juce::ModifierKeys mods = leftButton)
{
    s.mouseDown (mouseAt (s, { 10, 100 }, mods));
    s.mouseDrag (mouseAt (s, { 10, 100 + dy }, { 10, 100 }, mods));
}
} // namespace

TEST (TextDragSlider, StartsAtZeroSecondsWithoutTellingTheOwner)
{
    TextDragSlider s;
    // The untouched slider shows seconds, while setting 0.0 explicitly gives "0 ms" in the next
    // test.
    EXPECT_EQ (s.label.getText(), "0.00 s");
    EXPECT_EQ (s.value, 0.0);
}

TEST (TextDragSlider, BuiltInTexts)
{
    // Below one second the text is in whole milliseconds, cut off and not rounded: 0.0456 gives
    // 45. From 1.0 it shows seconds with two decimals, and 10.0 has one.
    struct Case { double v; const char* text; };
    const Case cases[] = {
        { 0.005, "5 ms" }, { 0.0456, "45 ms" }, { 0.25, "250 ms" }, { 0.29, "290 ms" }, { 2.5, "2.50 s" },
        { 10.0, "10.0 s" }, { -0.5, "-500 ms" }, { 0.001, "1 ms" }, { 0.0, "0 ms" }, { 1.0, "1.00 s" },
    };
    for (auto& c : cases)
    {
        TextDragSlider s;
        int told = 0;
        s.onValueChange = [&] { ++told; };
        s.setValue (c.v);
        EXPECT_EQ (s.label.getText(), juce::String (c.text)) << c.v;
        EXPECT_EQ (told, 1);
    }
}

TEST (TextDragSlider, ValuesWithoutABuiltInTextKeepTheOldText)
{
    // 12 lies above the longest built-in format and NaN fits none, so the label keeps the text
    // from the earlier 2.0.
    for (double v : { 12.0, std::nan ("") })
    {
        TextDragSlider s;
        s.setValue (2.0);
        s.setValue (v);
        EXPECT_EQ (s.label.getText(), "2.00 s");
    }
    TextDragSlider own;
    // The callback reads the slider's value, so it has to run after the new value is stored.
    own.onUpdateText = [&] { own.label.setText (juce::String (own.value) + " st", juce::dontSendNotification); };
    own.setValue (12.0);
    EXPECT_EQ (own.label.getText(), "12 st");
}

TEST (TextDragSlider, DragHasASquaredResponseClampedToTheRange)
{
    // The change is (pixels / 40) squared, added when dragging up: 20 pixels give 0.25, 40 give 1
    // and 80 give 4. The result is held between 0.001 and 10, and inverted swaps the direction.
    struct Case { double start; float dy; bool inverted; double expected; const char* text; };
    const Case cases[] = {
        { 1.0, -20.0f, false, 1.25, "1.25 s" },
        { 1.0, 20.0f, false, 0.75, "750 ms" },
        { 1.0, -40.0f, false, 2.0, "2.00 s" },
        { 1.0, -80.0f, false, 5.0, "5.00 s" },
        { 1.0, 0.0f, false, 1.0, "1.00 s" },
        { 1.0, -1000.0f, false, 10.0, "10.0 s" },
        { 1.0, 1000.0f, false, 0.001, "1 ms" },
        { 1.0, 20.0f, true, 1.25, "1.25 s" },
        { 1.0, -20.4f, false, 1.25, "1.25 s" }, // travel rounded to whole pixels
    };
    for (auto& c : cases)
    {
        TextDragSlider s;
        s.inverted = c.inverted;
        s.setValue (c.start);
        dragBy (s, c.dy);
        EXPECT_NEAR (s.value, c.expected, 1e-12) << c.dy;
        EXPECT_EQ (s.label.getText(), juce::String (c.text)) << c.dy;
    }
}

TEST (TextDragSlider, DoubleClickResetsOnlyWhenEnabled)
{
    TextDragSlider s;
    s.doubleClickValue = 0.5;
    s.setValue (3.0);
    s.doubleClickEnabled = false;
    s.mouseDoubleClick (mouseAt (s, { 1, 1 }));
    EXPECT_EQ (s.value, 3.0);
    s.doubleClickEnabled = true;
    s.mouseDoubleClick (mouseAt (s, { 1, 1 }));
    EXPECT_EQ (s.value, 0.5);
}

TEST (TextDragSlider, PointerHiddenWhileDraggingIsShownAgainOnRelease)
{
    // The parent is needed for the last check: after the pointer leaves, the slider falls back to
    // its parent's cursor.
    juce::Component parent;
    TextDragSlider s;
    parent.addAndMakeVisible (s);
    s.setBounds (0, 0, 60, 20);
    s.mouseEnter (mouseAt (s, { 5, 5 }));
    EXPECT_EQ (s.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    dragBy (s, -10.0f);
    EXPECT_EQ (s.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    s.mouseUp (mouseAt (s, { 10, 90 }, { 10, 100 }, leftButton));
    EXPECT_EQ (s.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    s.mouseExit (mouseAt (s, { 100, 100 }));
    EXPECT_EQ (s.getMouseCursor(), parent.getMouseCursor());
}

TEST (TextDragSlider, RightDragMovesTheValueAndItsReleaseOpensTheMenu)
{
    MenuRecorder recorder;
    TextDragSlider s;
    s.setValue (1.0);
    dragBy (s, -20.0f, rightButton);
    EXPECT_DOUBLE_EQ (s.value, 1.25);
    EXPECT_EQ (recorder.timesShown, 0);
    // The menu opens on the release, even after a drag that changed the value. The left-button
    // release below must not add to the count.
    s.mouseUp (mouseAt (s, { 10, 80 }, { 10, 100 }, rightButton));
    EXPECT_EQ (recorder.timesShown, 1);
    s.mouseUp (mouseAt (s, { 10, 80 }, { 10, 100 }, leftButton));
    EXPECT_EQ (recorder.timesShown, 1);
}
