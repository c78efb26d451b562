// The filter response display: the curve it computes, where it draws it, and when it polls
// its way to a repaint.
#include "synth/editor/sections/FiltRespComp.h"
#include "synth/editor/DisplayTestSupport.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace displaytest;

namespace
{
// A Q of 1/√2 puts a second-order low-pass or high-pass at 20·log10(0.7071) = -3.0103 dB at its
// cutoff, with no bump before it. The response table below relies on that figure.
constexpr double lowestQ = 0.7071067811865476;

// Answers cutoff, Q and type one by one and counts the calls. The type is kept as a plain int so
// that a step can set a value outside the three known ones, such as 7, and the cast in getType
// passes it on unchanged.
struct FakeFilter : FiltRespComp::Getter
{
    double cutoff = 1000.0, q = lowestQ;
    int type = lowPass;
    int singleCalls = 0;
    double getCutoff (int) override { ++singleCalls; return cutoff; }
    double getRes (int) override { ++singleCalls; return q; }
    FilterType getType (int) override { ++singleCalls; return (FilterType) type; }
};

struct OneStepFilter : FakeFilter
{
    int readings = 0;
    // Leaves singleCalls alone, so a count above zero can only come from a display that went round
    // the combined reading.
    FiltRespComp::Reading getFilterReading (int) override
    {
        ++readings;
        return { cutoff, q, (FilterType) type };
    }
};
} // namespace

TEST (FiltRespCompTest, ResponseValuesAtTheCutoffAndFarFromIt)
{
    struct Case { int type; float f, fc, q, db, tolerance; };
    // The expected levels follow from a second-order filter. The band-pass peaks at its Q, so Q 10
    // gives 20·log10(10) = 20 dB. The low-pass falls 40 dB per decade, so 10 kHz over a 1 kHz
    // cutoff gives -40 dB. Far inside the pass band the level is 0 dB.
    const Case cases[] = {
        { lowPass, 1000.0f, 1000.0f, (float) lowestQ, -3.0103f, 0.01f },
        { lowPass, 40.0f, 1000.0f, (float) lowestQ, 0.0f, 0.01f },
        { bandPass, 1000.0f, 1000.0f, 10.0f, 20.0f, 0.001f },
        { highPass, 1000.0f, 1000.0f, (float) lowestQ, -3.0103f, 0.01f },
        { highPass, 20000.0f, 1000.0f, (float) lowestQ, 0.0f, 0.01f },
        { lowPass, 10000.0f, 1000.0f, (float) lowestQ, -40.0f, 0.01f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (FiltRespComp::magnitudeDb (c.type, c.f, c.fc, c.q), c.db, c.tolerance) << c.type << " " << c.f;
}

TEST (FiltRespCompTest, ACutoffOrQOfZeroGivesAFiniteCurve)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float fc, q; };
    // Zero, negative and NaN settings are each tried with every type at both ends and inside the
    // axis, because a division by fc or q, or a logarithm of zero, would put an infinity or NaN
    // into the curve.
    for (const auto c : { Case { 0.0f, 1.0f }, Case { 1000.0f, 0.0f }, Case { 0.0f, 0.0f }, Case { -5.0f, -1.0f }, Case { nan, nan } })
        for (int type : { lowPass, bandPass, highPass })
            for (float f : { 40.0f, 1000.0f, 20000.0f })
                EXPECT_TRUE (std::isfinite (FiltRespComp::magnitudeDb (type, f, c.fc, c.q))) << c.fc << " " << c.q << " " << type;

    // A zero reaches the display through its getters too.
    FakeFilter filter;
    filter.cutoff = 0.0;
    filter.q = 0.0;
    FiltRespComp d (filter, 0);
    // The curve is filled by the tick, so the getters' zeros reach magnitudes only after this
    // call.
    d.timerCallback();
    for (float m : d.magnitudes)
        ASSERT_TRUE (std::isfinite (m));
}

TEST (FiltRespCompTest, TheAxisRunsFromFortyHertzToTwentyKilohertz)
{
    FakeFilter filter;
    FiltRespComp d (filter, 0);
    ASSERT_EQ (d.frequencies.size(), 256u);
    EXPECT_NEAR (d.frequencies.front(), 40.0f, 1e-3f);
    EXPECT_NEAR (d.frequencies.back(), 20000.0f, 0.05f);
    // The two ends differ: a frequency below the axis is held to the first point, while one above
    // it has no point and gives -1. A caller must check for -1 before using the result as an
    // index.
    EXPECT_EQ (d.nearestPoint (30.0f), 0);
    EXPECT_EQ (d.nearestPoint (30000.0f), -1);
    // 1 kHz lies well inside the axis, so k - 1 and k + 1 are both valid indices. Neither
    // neighbour may be closer than the chosen point.
    const int k = d.nearestPoint (1000.0f);
    EXPECT_LE (std::abs (d.frequencies[(size_t) k] - 1000.0f), std::abs (d.frequencies[(size_t) k + 1] - 1000.0f));
    EXPECT_LE (std::abs (d.frequencies[(size_t) k] - 1000.0f), std::abs (d.frequencies[(size_t) k - 1] - 1000.0f));
}

TEST (FiltRespCompTest, RecomputesAndRepaintsOnlyWhenCutoffQOrTypeChanged)
{
    FakeFilter filter;
    FiltRespComp d (filter, 1);
    d.setBounds (0, 0, 153, 99);
    ScopedRepaintCount repaints (d);

    struct Step { std::function<void()> change; int repaints; const char* what; };
    // The steps share one display and one filter, so their order matters: each is judged against
    // what the tick before it left behind. The quiet steps pass only if the display remembers the
    // values it last drew.
    const Step steps[] = {
        { [] {}, 1, "the first tick always draws" },
        { [] {}, 0, "unchanged" },
        { [] {}, 0, "still unchanged" },
        { [&] { filter.type = bandPass; }, 1, "type alone" },
        { [&] { filter.cutoff = 2000.0; }, 1, "cutoff" },
        { [&] { filter.q = 3.0; }, 1, "Q" },
        { [&] { filter.type = 7; }, 1, "an unknown type repaints the old curve" },
        { [] {}, 0, "unchanged again" },
    };
    for (const auto& s : steps)
    {
        // Copied before the change and the tick, so that the unknown type can be shown to leave
        // the curve as it was.
        const auto before = d.magnitudes;
        s.change();
        d.timerCallback();
        const auto n = repaints.takeBoth();
        EXPECT_EQ (n.whole, s.repaints) << s.what;
        if (s.repaints == 0)
            EXPECT_EQ (n.all, 0) << s.what << ": not even the handles moved";
        // Type 7 is still set in the last step, so this holds for both ticks: the first repaints
        // without computing a new curve, and the second does nothing because the unknown type has
        // been remembered.
        if (filter.type == 7)
            EXPECT_EQ (d.magnitudes, before) << s.what;
    }
}

TEST (FiltRespCompTest, AnOwnerThatReadsEverythingAtOnceIsPolledInOneCall)
{
    OneStepFilter filter;
    FiltRespComp d (filter, 0);
    for (int i = 0; i < 3; ++i)
        d.timerCallback();
    // One combined reading per tick, even though nothing changed between the ticks: the display
    // has to read in order to find out.
    EXPECT_EQ (filter.readings, 3);
    EXPECT_EQ (filter.singleCalls, 0);

    // Three separate getters are read value by value.
    FakeFilter a, b, c;
    FiltRespComp separate (a, b, c, 1);
    separate.timerCallback();
    // The sum shows that one tick makes three calls in all. It does not tell which getter was
    // asked for which value.
    EXPECT_EQ (a.singleCalls + b.singleCalls + c.singleCalls, 3);
}

TEST (FiltRespCompTest, DrawsTheCurveAtTwentyFourDecibelsPerHalfHeightOverTheGrid)
{
    ScopedTsLookAndFeel lf;
    FakeFilter filter;
    FiltRespComp d (filter, 0);
    // The size keeps the sums simple. 256 points have 255 gaps, so point k falls on column k, and
    // a half height of 80 px for 24 dB makes 3.33 px per decibel with 0 dB on row 80.
    d.setBounds (0, 0, 255, 160);
    d.timerCallback();
    const auto img = saveSnapshot (d, "displays/filter_lowpass_1k");

    auto xOf = [&] (float hz) { return (255 * d.nearestPoint (hz)) / 255; };
    // Low-pass at 1 kHz: -3 dB there, 1/8 of the half height below the centre; flat at 40 Hz.
    EXPECT_TRUE (columnHas (img, xOf (1000.0f), 80 + 10 - 2, 80 + 10 + 2, TsLookAndFeel::color_accent1));
    // Column 3 is near the 40 Hz end, where the low-pass passes everything, so the line sits on
    // the 0 dB row.
    EXPECT_TRUE (columnHas (img, 3, 78, 82, TsLookAndFeel::color_accent1));
    // A solid grid line at 100 Hz, away from the curve.
    const auto gridOnBg = TsLookAndFeel::color_background_darker2.overlaidWith (juce::Colours::grey.withAlpha (0.9f));
    // Rows 120 and 121 are 40 px below the centre, which is -12 dB, while the low-pass at 100 Hz
    // is still close to 0 dB on row 80. The curve therefore cannot be mistaken for the grid.
    EXPECT_TRUE (columnHas (img, xOf (100.0f), 120, 121, gridOnBg, 60));
    // Plain background between grid lines.
    EXPECT_TRUE (near (img.getPixelAt (xOf (100.0f) + 3, 130), TsLookAndFeel::color_background_darker2, 12));

    // Band-pass at Q 10 peaks at +20 dB: 5/6 of the way from the centre to the top.
    filter.type = bandPass;
    filter.q = 10.0;
    // Setting the fake's fields changes nothing on screen until a tick reads them.
    d.timerCallback();
    auto bp = saveSnapshot (d, "displays/filter_bandpass_q10");
    // 80 · 20 / 24 = 66.67 rounds to 67, so the peak is expected on row 80 - 67 = 13.
    const int peak = 80 - (int) std::lround (80.0 * 20.0 / 24.0);
    EXPECT_TRUE (columnHas (bp, xOf (1000.0f), peak - 2, peak + 2, TsLookAndFeel::color_accent1));

    // Switched off: the same curve in grey.
    d.enabled = false;
    bp = saveSnapshot (d, "displays/filter_bandpass_off");
    // The whole column is searched, so no part of the accent curve may remain; the next check
    // finds the grey one at the same height. No tick runs in between, which shows that enabled
    // alone decides the colour.
    EXPECT_FALSE (columnHas (bp, xOf (1000.0f), 0, 159, TsLookAndFeel::color_accent1));
    EXPECT_TRUE (columnHas (bp, xOf (1000.0f), peak - 2, peak + 2, TsLookAndFeel::color_grey));
}

TEST (FiltRespCompTest, TheHandleCoversTheWholeDisplay)
{
    FakeFilter filter;
    FiltRespComp d (filter, 0);
    EXPECT_EQ (d.getNumChildComponents(), 1);
    EXPECT_TRUE (d.handle.showRing);
    EXPECT_TRUE (d.handle.keepInsideX);
    // The horizontal range matches the frequency axis. The vertical one runs to 100 because it
    // holds resonance upside down: valueY is 100 minus the resonance.
    EXPECT_DOUBLE_EQ (d.handle.minValueX, 40.0);
    EXPECT_DOUBLE_EQ (d.handle.maxValueX, 20000.0);
    EXPECT_DOUBLE_EQ (d.handle.maxValueY, 100.0);
    EXPECT_DOUBLE_EQ (d.handle.maxFractionX, 1.0);
    EXPECT_DOUBLE_EQ (d.handle.maxFractionY, 1.0);
}

// The handle is placed from cutoff and resonance whenever either changes or the display gets
// a size: set before the display has one, it still lands on the curve's corner once it has.
TEST (FiltRespCompTest, TheHandleSitsOnTheCurvesCornerAtEverySize)
{
    struct Case { double hz, resonance; };
    const Case cases[] = { { 40.0, 0.0 }, { 558.0, 0.0 }, { 1600.0, 40.0 }, { 894.4, 100.0 }, { 20000.0, 73.0 } };
    for (const auto& c : cases)
    {
        FakeFilter filter;
        FiltRespComp d (filter, 0);
        // Both values are set while the display still has no size. The loop then resizes the same
        // display three times without setting them again, so it must keep the values themselves
        // and not just a pixel position.
        d.setHandleCutoff (c.hz);
        d.setHandleResonance (c.resonance);
        for (const auto size : { juce::Point<int> (153, 99), juce::Point<int> (600, 99), juce::Point<int> (300, 250) })
        {
            d.setSize (size.x, size.y);
            // Position on the logarithmic axis, from 0 at 40 Hz to 1 at 20 kHz, a ratio of 500.
            // For example 894.4 Hz is close to the geometric middle, so t is about 0.5.
            const double t = std::log (c.hz / 40.0) / std::log (500.0);
            const double corner = size.x * t;
            const auto handle = d.handle.getBounds();
            EXPECT_EQ (handle.getWidth(), 20);
            // The 20 px handle stays inside, so its left edge travels size.x - 20: at width 153
            // and t just under 0.5 that is 66.5, cut to 66. The 1e-9 keeps a product a hair below
            // a whole number from losing a pixel.
            EXPECT_EQ (handle.getX(), (int) ((size.x - 20) * t + 1e-9)) << c.hz << " at " << size.x;
            // Keeping the handle inside moves its centre off the corner by 10 - 20·t before the
            // cut to whole pixels: 10 px to the right at 40 Hz, none in the middle and 10 px to
            // the left at 20 kHz.
            EXPECT_LE (std::abs (handle.toDouble().getCentreX() - corner), 10.0) << c.hz << " at " << size.x;
            // Full resonance is at the top. At height 99 a resonance of 40 gives 79 · 60 / 100 =
            // 47.4, cut to 47.
            EXPECT_EQ (handle.getY(), (int) ((size.y - 20) * (100.0 - c.resonance) / 100.0)) << c.resonance << " at " << size.y;
        }
    }

    // The poll does not move it.
    FakeFilter filter;
    FiltRespComp d (filter, 0);
    d.setSize (300, 100);
    d.setHandleCutoff (894.4);
    const auto placed = d.handle.getBounds();
    filter.cutoff = 5000.0;
    // The tick takes in the new cutoff for the curve, but the handle waits for setHandleCutoff.
    d.timerCallback();
    EXPECT_EQ (d.handle.getBounds(), placed);
}

// A drag moves the values by its own travel from where they stood, not from the pixel grid.
TEST (FiltRespCompTest, ADragChangesCutoffAndResonanceByItsTravelOnly)
{
    struct Case { double hz, resonance; float dx, dy; };
    // The last case does not move at all. Values worked back from the handle's whole-pixel
    // position would shift there, so it catches a drag that starts from the pixels.
    const Case cases[] = { { 1600.0, 37.0, 10.0f, 0.0f }, { 558.0, 0.0, -10.0f, 0.0f }, { 1600.0, 37.0, 0.0f, -8.0f }, { 1600.0, 37.0, 0.0f, 0.0f } };
    for (const auto& c : cases)
    {
        FakeFilter filter;
        FiltRespComp d (filter, 0);
        d.setSize (153, 99);
        d.setHandleCutoff (c.hz);
        d.setHandleResonance (c.resonance);
        // Pressed away from the middle of the 20 px handle, so a handle that jumped to centre
        // itself under the pointer would change the values.
        const juce::Point<float> press (5.0f, 5.0f);
        const auto now = juce::Time::getCurrentTime();
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        // The press has to come before the drag, since travel is measured from it. Both events
        // give positions relative to the handle.
        d.handle.mouseDown (juce::MouseEvent (source, press, left, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &d.handle, &d.handle, now, press, now, 1, false));
        const auto to = press + juce::Point<float> (c.dx, c.dy);
        d.handle.mouseDrag (juce::MouseEvent (source, to, left, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &d.handle, &d.handle, now, press, now, 1, false));

        const double hz = juce::jlimit (40.0, 20000.0, d.handle.valueX);
        const double resonance = 100.0 - d.handle.valueY;
        // 133 px of travel cover the whole ratio of 500, so 10 px multiply the cutoff by
        // 500^(10/133), about 1.596, and 1600 Hz becomes about 2553 Hz.
        EXPECT_NEAR (hz, c.hz * std::pow (500.0, c.dx / (153.0 - 20.0)), c.hz * 1e-9) << c.dx;
        // Upward travel is negative and raises the resonance: -8 px of 79 add 800 / 79, about
        // 10.1, so 37 becomes about 47.1.
        EXPECT_NEAR (resonance, c.resonance - 100.0 * c.dy / (99.0 - 20.0), 1e-9) << c.dy;
    }
}
