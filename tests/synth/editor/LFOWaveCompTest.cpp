// The LFO display: how many cycles it draws for a rate, which waveform it shows, its fade-in,
// its polling and the rate a drag sets.
#include "synth/editor/sections/LFOWaveComp.h"
#include "synth/editor/DisplayTestSupport.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace displaytest;

namespace
{
// Counts the separate calls and has every value open to change. The attack of 1 ms is short enough
// that the fade plays no part unless a test sets a longer one.
struct WaveLfo : LFOWaveComp::Getter
{
    double position = 0.0;
    float freq = 1.0f, beat = 0.25f, bpm = 120.0f, attack = 0.001f;
    int singleCalls = 0;

    double getPosition (int) override { ++singleCalls; return position; }
    float getLFOFreq (int) override { ++singleCalls; return freq; }
    float getLFOBeatRate (int) override { ++singleCalls; return beat; }
    float getBPM() override { ++singleCalls; return bpm; }
    float getLFOAttack (int) override { ++singleCalls; return attack; }
};

// Answers the whole reading in one call, as an owner that reads under one lock does.
struct OneStepLfo : WaveLfo
{
    int readings = 0;
    LFOWaveComp::Reading getLFOReading (int) override
    {
        ++readings;
        return { position, freq, beat, bpm, attack };
    }
};

// A flat frame draws as a level line, so the row it lands on identifies the frame.
WavetableComp<float>::Frame constantFrame (float v)
{
    WavetableComp<float>::Frame f;
    f.fill (v);
    return f;
}
} // namespace

TEST (LFOWaveCompTest, PointCountFollowsTheRateAndNeverPassesTheBuffer)
{
    struct Case { float hz; int count; };
    // The count grows in a straight line from 128 points at 0.1 Hz to 1536 at 60 Hz and is cut to
    // a whole number: 1 Hz gives 128 + 0.9 · 23.506 = 149.2, so 149. At 128 points a cycle the
    // upper limit is twelve cycles. A rate whose count would be negative, and NaN, give 0, so
    // nothing is read from the buffer.
    const Case cases[] = {
        { 0.1f, 128 }, { 1.0f, 149 }, { 30.0f, 830 }, { 60.0f, 1536 },
        { 61.0f, 1536 }, { 400.0f, 1536 }, { 1.0e9f, 1536 },   // fast tempo-synced notes
        { -100.0f, 0 }, { std::nanf (""), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LFOWaveComp::pointCountForRate (c.hz), c.count) << c.hz;
}

TEST (LFOWaveCompTest, DraggedNoteLengthsSnapToTheShorterRowOnABoundary)
{
    struct Case { float d; float length; };
    // A length goes up to the next one in the list, so 0.3 becomes 0.5, while a value exactly on
    // an entry keeps it, so 0.5 stays 0.5. Zero, negative lengths and those past the longest entry
    // fall back to 1.
    const Case cases[] = {
        { 3.0f, 4.0f }, { 1.5f, 2.0f }, { 1.0f, 1.0f }, { 0.75f, 1.0f }, { 0.5f, 0.5f }, { 0.3f, 0.5f },
        { 0.25f, 0.25f }, { 0.2f, 0.25f }, { 0.1f, 0.125f }, { 0.07f, 0.083333336f }, { 0.05f, 0.0625f },
        { 0.04f, 0.041666668f }, { 0.03f, 0.03125f }, { 0.02f, 0.020833334f }, { 0.01f, 0.015625f },
        { 0.0f, 1.0f }, { -1.0f, 1.0f }, { 9.0f, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (LFOWaveComp::snapNoteLength (c.d), c.length) << c.d;
}

TEST (LFOWaveCompTest, RepaintsWhenPositionRateAttackOrFramesChangeButNotForTempoAlone)
{
    WaveLfo lfo;
    LFOWaveComp d (lfo, lfo, lfo, 2);
    d.setBounds (0, 0, 92, 90);
    ScopedRepaintCount repaints (d);

    struct Step { std::function<void()> change; int repaints; const char* what; };
    // The steps build on one another. A position beyond the end is held to it before it is
    // compared, which is why going from 4.0 to 5.0 counts as no change.
    const Step steps[] = {
        { [] {}, 1, "the first tick always repaints" },
        { [] {}, 0, "nothing new" },
        { [&] { lfo.bpm = 140.0f; lfo.beat = 0.5f; }, 0, "tempo and note length alone" },
        { [&] { lfo.freq = 2.0f; }, 1, "a new rate" },
        { [&] { lfo.attack = 2.0f; }, 1, "a new attack" },
        { [&] { lfo.position = 0.5; }, 1, "a new waveform position" },
        { [&] { d.needsRepaint = true; }, 1, "new frames" },
        { [&] { lfo.position = 4.0; }, 1, "a position beyond the table moves to the end" },
        { [&] { lfo.position = 5.0; }, 0, "the same end again" },
    };
    for (const auto& s : steps)
    {
        s.change();
        d.timerCallback();
        EXPECT_EQ (repaints.take(), s.repaints) << s.what;
    }
    // Tempo and note length caused no repaint of their own, yet the display must have taken them
    // in, because a drag in beat mode works from them.
    EXPECT_FLOAT_EQ (d.bpm, 140.0f);
    EXPECT_FLOAT_EQ (d.beatLength, 0.5f);
}

TEST (LFOWaveCompTest, AnOwnerThatReadsEverythingAtOnceIsPolledInOneCall)
{
    OneStepLfo lfo;
    LFOWaveComp d (lfo, 3);
    for (int i = 0; i < 4; ++i)
        d.timerCallback();
    // Four ticks make four readings although the values stay the same, and none of the separate
    // getters is used.
    EXPECT_EQ (lfo.readings, 4);
    EXPECT_EQ (lfo.singleCalls, 0);
}

TEST (LFOWaveCompTest, ShowsTheFrameAtOrAboveThePositionWithoutBlending)
{
    ScopedTsLookAndFeel lf;
    WaveLfo lfo;
    lfo.freq = 0.1f; // one cycle
    LFOWaveComp d (lfo, lfo, lfo, 2);
    d.setBounds (0, 0, 92, 90);
    // Four flat "waveforms" at distinct levels, so the drawn row tells which one is shown.
    d.frames = { constantFrame (0.8f), constantFrame (0.4f), constantFrame (-0.4f), constantFrame (-0.8f) };
    // The frames were replaced directly, so the flag tells the next tick that there is something
    // new to draw.
    d.needsRepaint = true;

    struct Case { double position; float level; };
    // With four frames the index is the position times 3, rounded up: 0.33 gives 0.99 and frame 1,
    // 0.34 gives 1.02 and frame 2, and 1.0 gives frame 3.
    for (const auto c : { Case { 0.0, 0.8f }, Case { 0.33, 0.4f }, Case { 0.34, -0.4f }, Case { 0.66, -0.4f }, Case { 1.0, -0.8f } })
    {
        lfo.position = c.position;
        d.timerCallback();
        const auto img = saveSnapshot (d, "displays/lfo_frame_" + juce::String (c.position));
        // Level 0 is on row 45 and a full level reaches 40.5 px from it, so 0.8 is drawn at 45 -
        // 32.4 = 12.6, which rounds to row 13.
        const int y = (int) std::lround (45.0f - c.level * 0.45f * 90.0f);
        EXPECT_TRUE (columnHas (img, 46, y - 1, y + 1, TsLookAndFeel::color_accent2)) << c.position;
        // A point in the other half must be plain background, which shows that no frame from the
        // opposite side is drawn as well.
        EXPECT_TRUE (near (img.getPixelAt (46, y > 45 ? 10 : 80), TsLookAndFeel::color_background)) << c.position;
    }
}

TEST (LFOWaveCompTest, AttackFadesTheShapeInAndAnAttackOfZeroDrawsUnfaded)
{
    ScopedTsLookAndFeel lf;
    WaveLfo lfo;
    lfo.freq = 0.1f;
    LFOWaveComp d (lfo, lfo, lfo, 2);
    d.setBounds (0, 0, 92, 90);
    d.frames = { constantFrame (1.0f) };

    // 10 s: the level grows linearly across the drawn points, half way up in the middle.
    lfo.attack = 10.0f;
    d.needsRepaint = true;
    d.timerCallback();
    auto img = saveSnapshot (d, "displays/lfo_attack_10s");
    // Half of the full 40.5 px is about 20 px, so the line crosses column 46 near row 25. The
    // range of rows 22 to 28 leaves room for the slope and the line's width.
    EXPECT_TRUE (columnHas (img, 46, 45 - 21 - 2, 45 - 19 + 2, TsLookAndFeel::color_accent2));
    // An unfaded shape would be near row 5, so the top rows must be empty here.
    EXPECT_FALSE (columnHas (img, 46, 0, 15, TsLookAndFeel::color_accent2));

    // 0 s (and anything non-finite) is drawn as the shortest attack: full level almost at once.
    for (float attack : { 0.0f, -1.0f, std::nanf ("") })
    {
        lfo.attack = attack;
        // Set on each pass so that the tick repaints whether or not the new attack compares as
        // different; NaN is unequal even to itself.
        d.needsRepaint = true;
        d.timerCallback();
        img = saveSnapshot (d, "displays/lfo_attack_0s");
        const int top = (int) std::lround (45.0f - 0.45f * 90.0f);
        EXPECT_TRUE (columnHas (img, 46, top - 1, top + 1, TsLookAndFeel::color_accent2)) << attack;
        // Column 10 is close to the left edge, so finding the full level there shows that the fade
        // is over almost at once, not only by the middle.
        EXPECT_TRUE (columnHas (img, 10, top - 1, top + 1, TsLookAndFeel::color_accent2)) << attack;
    }
}

TEST (LFOWaveCompTest, RatesAboveSixtyHertzDrawTwelveCyclesAndStayInsideTheBuffer)
{
    ScopedTsLookAndFeel lf;
    WaveLfo lfo;
    lfo.freq = 480.0f; // a 1/64 note at 480 BPM would ask for far more points than the buffer holds
    LFOWaveComp d (lfo, lfo, lfo, 2);
    d.setBounds (0, 0, 92, 90);
    WavetableComp<float>::Frame saw;
    // Rises from -1 to just under 1 over 128 samples.
    for (size_t k = 0; k < saw.size(); ++k)
        saw[k] = (float) k / 64.0f - 1.0f;
    d.frames = { saw };
    d.timerCallback();
    const auto img = saveSnapshot (d, "displays/lfo_fast");
    // Each column counts once at most. Needing more than 80 of the 92 shows that the capped points
    // are still spread over the display's width and do not stop part of the way.
    int columnsWithLine = 0;
    for (int x = 0; x < 92; ++x)
        columnsWithLine += columnHas (img, x, 0, 89, TsLookAndFeel::color_accent2) ? 1 : 0;
    EXPECT_GT (columnsWithLine, 80);
}

TEST (LFOWaveCompTest, DraggingSetsTheRateInHertzOrInNoteLengths)
{
    WaveLfo lfo;
    LFOWaveComp d (lfo, lfo, lfo, 2);
    d.setBounds (0, 0, 92, 100);
    int drags = 0;
    d.onDrag = [&] { ++drags; };

    // The press records the value to start from, so freq or beatLength must be set before this is
    // called. There is no release, so the cursor stays hidden until the mouseUp further down.
    auto drag = [&] (float dy) {
        d.mouseDown (mouseAt (d, { 40.0f, 50.0f }, { 40.0f, 50.0f }));
        d.mouseDrag (mouseAt (d, { 40.0f, 50.0f + dy }, { 40.0f, 50.0f }));
    };

    // Hertz: up by the full height adds 30 Hz; the ends stop at 0.1 and 30.
    struct HzCase { float start; float dy; float freq; };
    // With a height of 100 each pixel is 0.3 Hz. Ten pixels up add 3, so 1 becomes 4; ten down
    // would give -2 and stop at 0.1; the full height up from 20 would give 50 and stops at 30.
    for (const auto c : { HzCase { 1.0f, -10.0f, 4.0f }, HzCase { 1.0f, 10.0f, 0.1f }, HzCase { 20.0f, -100.0f, 30.0f } })
    {
        d.freq = c.start;
        drag (c.dy);
        EXPECT_NEAR (d.freq, c.freq, 1e-5f) << c.start << " " << c.dy;
    }
    EXPECT_EQ (d.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    d.mouseUp (mouseAt (d, { 40.0f, 50.0f }, { 40.0f, 50.0f }));
    EXPECT_EQ (d.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // Tempo-synced: a quarter dragged down by a quarter of the height gives a half note.
    d.hzMode = false;
    d.bpm = 120.0f;
    // Travel over the height is added to the note length, so down makes it longer: 0.25 + 25/100 =
    // 0.5. The sum is limited to between 1/64 and 1 before it snaps, so -1.75 ends at 0.015625 and
    // not at the fallback of 1. The rate is then bpm / 240 / length, here 0.5 / 0.5 = 1 Hz.
    struct BeatCase { float start; float dy; float length; float freq; };
    for (const auto c : { BeatCase { 0.25f, 25.0f, 0.5f, 1.0f }, BeatCase { 0.25f, -200.0f, 0.015625f, 32.0f },
                          BeatCase { 0.25f, 0.0f, 0.25f, 2.0f }, BeatCase { 0.5f, 300.0f, 1.0f, 0.5f } })
    {
        d.beatLength = c.start;
        drag (c.dy);
        EXPECT_FLOAT_EQ (d.beatLength, c.length) << c.start << " " << c.dy;
        EXPECT_NEAR (d.freq, c.freq, 1e-4f) << c.start << " " << c.dy;
    }
    // Three hertz drags and four tempo drags. The one with no travel counts too, so onDrag follows
    // the event and not a change of value.
    EXPECT_EQ (drags, 7);
}
