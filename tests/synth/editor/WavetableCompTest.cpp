// The wave-table display: what it blends and draws for a position, when its polling repaints,
// and where a click puts the position.
#include "synth/editor/sections/WavetableComp.h"
#include "synth/editor/DisplayTestSupport.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace displaytest;
using Table = WavetableComp<float>;

namespace
{
// Position source under the test's control. It also records how it was asked, so tests can check
// how often the table polls and with which index.
struct FakePosition : Table::PosGetter
{
    double value = 0.0;
    int calls = 0;
    // Starts at -1, which no table here uses, so a table that never asks is noticed.
    int lastIndex = -1;
    double getPosition (int index) override
    {
        ++calls;
        lastIndex = index;
        return value;
    }
};

// A flat frame has the same value at every sample, so a blend of two can be checked at any single
// index.
Table::Frame constantFrame (float v)
{
    Table::Frame f;
    f.fill (v);
    return f;
}

// Dividing by the frame size and not by size - 1 leaves out the end point, so a whole number of
// cycles joins up when the frame repeats.
Table::Frame sineFrame (float cycles = 1.0f)
{
    Table::Frame f;
    for (size_t k = 0; k < f.size(); ++k)
        f[k] = std::sin (juce::MathConstants<float>::twoPi * cycles * (float) k / (float) f.size());
    return f;
}

// Writes the member directly, so the flag has to be raised by hand; otherwise the next tick could
// take the picture as unchanged.
void setFrames (Table& t, std::vector<Table::Frame> frames)
{
    t.frames = std::move (frames);
    t.needsRepaint = true;
}
} // namespace

TEST (WavetableCompTest, BlendsTheTwoNearestFramesAndKeepsThePositionInsideTheTable)
{
    FakePosition pos;
    // The second argument is the index the table passes to getPosition, checked at the end of the
    // test.
    Table t (pos, 1);
    setFrames (t, { constantFrame (0.0f), constantFrame (1.0f), constantFrame (-1.0f) });

    // The position is scaled by the number of frames minus one. With three frames 0.25 becomes
    // 0.5, an equal blend of 0 and 1, and 0.75 becomes 1.5, an equal blend of 1 and -1, which is
    // 0.
    struct Case { double reported; float position; float shown; };
    const Case cases[] = {
        { 0.0, 0.0f, 0.0f },
        { 0.25, 0.25f, 0.5f },   // half way from frame 0 to frame 1
        { 0.75, 0.75f, 0.0f },   // half way from frame 1 to frame 2
        { 1.0, 1.0f, -1.0f },    // the last frame; the wrap to frame 0 has no weight
        { 1.7, 1.0f, -1.0f },    // beyond the table: the last frame
        { -3.0, 0.0f, 0.0f },    // before the table: the first frame
        { std::numeric_limits<double>::quiet_NaN(), 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        pos.value = c.reported;
        // Forces the blend to be worked out again even when the clamped position equals the
        // previous one, as with 1.7 after 1.0.
        t.needsRepaint = true;
        t.timerCallback();
        EXPECT_EQ (t.position, c.position) << c.reported;
        EXPECT_NEAR (t.currentFrame[64], c.shown, 1e-6f) << c.reported;
    }
    EXPECT_EQ (pos.lastIndex, 1);
}

// With a single frame there is no neighbour to blend with, so the position must have no effect on
// the samples.
TEST (WavetableCompTest, OneFrameIsShownAtEveryPosition)
{
    FakePosition pos;
    Table t (pos, 0);
    setFrames (t, { constantFrame (0.5f) });
    for (double p : { 0.0, 0.4, 1.0 })
    {
        pos.value = p;
        t.needsRepaint = true;
        t.timerCallback();
        EXPECT_FLOAT_EQ (t.currentFrame[10], 0.5f) << p;
    }
}

TEST (WavetableCompTest, RepaintsOnlyWhenWhatItShowsChanged)
{
    FakePosition pos;

    // Each step is one timer tick; repaints is the number expected from that tick alone, and the
    // state carries over from the step before.
    struct Step { bool overview; double position; bool newFrames; int repaints; const char* what; };
    const Step single[] = {
        { false, 0.0, false, 1, "the first tick always repaints" },
        { false, 0.0, false, 0, "same position, same frames" },
        { false, 0.0, false, 0, "still nothing new" },
        { false, 0.5, false, 1, "a new position" },
        { false, 0.5, true, 1, "new frames" },
        { false, 7.0, false, 1, "a position beyond the table moves to the end" },
        { false, 9.0, false, 0, "another one beyond the table shows the same end" },
    };
    const Step overview[] = {
        { true, 0.0, false, 1, "the first tick always repaints" },
        { true, 0.3, false, 0, "the stack does not depend on the position" },
        { true, 0.6, true, 1, "new frames" },
        { true, 0.6, false, 0, "nothing new" },
    };

    // The two sequences differ in length, so the loop takes a pointer to the first step of each
    // and finds the matching end below.
    for (const auto* steps : { std::begin (single), std::begin (overview) })
    {
        // A new table for each sequence, since both expect the very first tick to repaint.
        Table t (pos, 0);
        t.setBounds (0, 0, 100, 80);
        ScopedRepaintCount repaints (t);
        const auto* end = steps == std::begin (single) ? std::end (single) : std::end (overview);
        for (auto* s = steps; s != end; ++s)
        {
            t.showAllFrames = s->overview;
            pos.value = s->position;
            // New frames count as a change even in the overview, where a new position does not.
            if (s->newFrames)
                setFrames (t, { sineFrame(), constantFrame (0.2f) });
            t.timerCallback();
            EXPECT_EQ (repaints.take(), s->repaints) << s->what;
        }
    }
}

TEST (WavetableCompTest, EachTickAsksForThePositionOnce)
{
    FakePosition pos;
    Table t (pos, 3);
    // The reported position never changes here, so ticks with nothing new to show must still ask,
    // and ask only once.
    for (int i = 0; i < 5; ++i)
        t.timerCallback();
    EXPECT_EQ (pos.calls, 5);
    EXPECT_EQ (pos.lastIndex, 3);
}

TEST (WavetableCompTest, AnEmptyTableDrawsNothingAndSurvivesEveryTick)
{
    ScopedTsLookAndFeel lf;
    FakePosition pos;
    pos.value = 0.5;
    Table t (pos, 0);
    t.setBounds (0, 0, 120, 90);
    // The tick runs at position 0.5 with no frames at all, so neither the blend nor the drawing
    // may index into the list.
    setFrames (t, {});
    t.timerCallback();

    for (bool overview : { false, true })
    {
        t.showAllFrames = overview;
        const auto img = saveSnapshot (t, overview ? "displays/wavetable_empty_overview" : "displays/wavetable_empty_single");
        // Stops here without an image, because the pixel checks below would mean nothing.
        ASSERT_TRUE (img.isValid());
        // No line anywhere: the single view stays transparent, the stack shows its background only.
        for (int y = 0; y < img.getHeight(); ++y)
            EXPECT_FALSE (near (img.getPixelAt (60, y), TsLookAndFeel::color_accent2)) << y;
    }
}

TEST (WavetableCompTest, SingleFrameLineSitsWhereTheStackPutsItsPosition)
{
    ScopedTsLookAndFeel lf;
    FakePosition pos;
    Table t (pos, 0);
    t.setBounds (0, 0, 165, 110); // hh = 100
    setFrames (t, { constantFrame (0.0f), constantFrame (0.0f), constantFrame (0.0f) });

    // Three frames stacked at 5 + 100 - (slot + 1) * 25: slots 0, 1, 2 at 80, 55, 30.
    struct Case { double position; int y; };
    // The spacing is the inner height divided by frames + 1: 100 / 4 = 25. Position 0.5 of three
    // frames falls on slot 1, at 105 - 50 = 55.
    for (const auto c : { Case { 0.0, 80 }, Case { 0.5, 55 }, Case { 1.0, 30 } })
    {
        pos.value = c.position;
        t.timerCallback();
        const auto img = saveSnapshot (t, "displays/wavetable_single_" + juce::String (c.y));
        // The frames are flat, so the line has the same height in every column. One pixel either
        // way allows for smoothed edges.
        EXPECT_TRUE (columnHas (img, 80, c.y - 1, c.y + 1, TsLookAndFeel::color_accent2)) << c.position;
        EXPECT_EQ (img.getPixelAt (80, c.y - 12).getAlpha(), 0) << "no background in the single view";
    }

    // Disabled: pale white instead of the accent.
    t.setEnabled (false);
    pos.value = 0.5;
    t.timerCallback();
    const auto img = saveSnapshot (t, "displays/wavetable_single_disabled");
    EXPECT_FALSE (columnHas (img, 80, 50, 60, TsLookAndFeel::color_accent2));
    EXPECT_TRUE (columnHas (img, 80, 54, 56, TsLookAndFeel::color_white.withAlpha ((juce::uint8) 0x99), 40));
}

TEST (WavetableCompTest, OverviewStacksEveryFrameOnItsBackground)
{
    ScopedTsLookAndFeel lf;
    FakePosition pos;
    Table t (pos, 0);
    // 99 less a margin of 5 at top and bottom leaves 89, the height used in the base line formula
    // below.
    t.setBounds (0, 0, 165, 99);
    t.showAllFrames = true;
    std::vector<Table::Frame> frames;
    // The cycles rise from 1 to 2.875 in steps of 1/8, so each frame has a different shape.
    for (int i = 0; i < 16; ++i)
        frames.push_back (sineFrame (1.0f + (float) i / 8.0f));
    setFrames (t, frames);
    t.timerCallback();

    const auto img = saveSnapshot (t, "displays/wavetable_overview_16");
    EXPECT_TRUE (near (img.getPixelAt (82, 2), TsLookAndFeel::color_background));
    // Frame 0 (lowest) starts at its base line on the left: 5 + 89 - 89/17.
    const int base0 = (int) std::lround (5.0 + 89.0 - 89.0 / 17.0 - std::sin (juce::MathConstants<double>::twoPi / 128.0) * 0.05 * 89.0);
    const auto line = TsLookAndFeel::color_white.withAlpha ((juce::uint8) 0x33);
    const auto onBackground = TsLookAndFeel::color_background.overlaidWith (line);
    // Column 1 lies near the second of 128 samples, where the sine is about 0.049. At 5 percent of
    // 89 that lifts the line by about 0.22, so 88.76 becomes 88.55 and rounds to 89. The line is
    // translucent, so the expected colour is the mix with the background.
    EXPECT_TRUE (columnHas (img, 1, base0 - 1, base0 + 1, onBackground, 8));
}

TEST (WavetableCompTest, AClickPicksThePositionFromTheTopWithWiderMarginsForFourFrames)
{
    FakePosition pos;
    Table t (pos, 0);
    t.setBounds (0, 0, 100, 200);
    int drags = 0;
    t.onDrag = [&] { ++drags; };

    // The share of the height kept as margin is 0.2 for 4 frames and 0.125 for 16. At height 200
    // and 4 frames, clicks down to y 40 give 1 and from y 160 give 0. With 16 frames y 30 gives 1
    // - (0.15 - 0.125) / 0.75, about 0.967.
    struct Case { int frames; int y; float position; };
    const Case cases[] = {
        { 4, 10, 1.0f },  { 4, 39, 1.0f }, { 4, 100, 0.5f }, { 4, 170, 0.0f }, { 4, 41, 1.0f - (41.0f / 200.0f - 0.2f) / 0.6f },
        { 16, 10, 1.0f }, { 16, 30, 1.0f - (30.0f / 200.0f - 0.125f) / 0.75f }, { 16, 100, 0.5f }, { 16, 180, 0.0f },
    };
    for (const auto& c : cases)
    {
        // Only the number of frames matters for the margin. The position is read right after the
        // press, with no tick in between.
        t.frames.assign ((size_t) c.frames, constantFrame (0.0f));
        t.mouseDown (mouseAt (t, { 50.0f, (float) c.y }, { 50.0f, (float) c.y }));
        EXPECT_NEAR (t.position, c.position, 1e-6f) << c.frames << " frames, y " << c.y;
    }
    // Every press has to notify the owner exactly once, also when the position is held at an end.
    EXPECT_EQ (drags, (int) std::size (cases));

    // A drag follows the pointer and hides it; the release shows it again.
    t.frames.assign (16, constantFrame (0.0f));
    // The press point at y 10 would give 1, so a result of 0 shows that the current pointer at y
    // 180 is used.
    t.mouseDrag (mouseAt (t, { 50.0f, 180.0f }, { 50.0f, 10.0f }));
    EXPECT_FLOAT_EQ (t.position, 0.0f);
    EXPECT_EQ (t.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    t.mouseUp (mouseAt (t, { 50.0f, 180.0f }, { 50.0f, 10.0f }));
    EXPECT_EQ (t.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}
