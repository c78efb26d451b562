// The envelope curve: where its corners go for a set of times, when it repaints, and that a
// time of zero is drawn as the shortest time.
#include "synth/editor/sections/ADSRCurveComp.h"
#include "synth/editor/DisplayTestSupport.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace displaytest;

namespace
{
struct CurveEnvelope : ADSRCurveComp::ADSRGetter
{
    float a = 0.01f, d = 0.3f, s = 0.6f, r = 0.5f;
    int singleCalls = 0;
    int lastIndex = -1;
    float getAttack (int i) override { ++singleCalls; lastIndex = i; return a; }
    float getDecay (int) override { ++singleCalls; return d; }
    float getSustain (int) override { ++singleCalls; return s; }
    float getRelease (int) override { ++singleCalls; return r; }
};

struct OneStepEnvelope : CurveEnvelope
{
    int readings = 0;
    ADSRCurveComp::Values getADSR (int) override
    {
        ++readings;
        return { a, d, s, r };
    }
};
} // namespace

TEST (ADSRCurveCompTest, CornersSpanAQuarterSegmentPerDecade)
{
    // 112 x 112: inner 100 x 100, seg 27.5, release start 82.5.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { ADSRCurveComp::Values v; float attackX, decayX, sustainY, releaseX; };
    const Case cases[] = {
        { { 0.001f, 0.001f, 1.0f, 0.001f }, 0.0f, 0.0f, 0.0f, 100.0f },
        { { 10.0f, 10.0f, 0.001f, 10.0f }, 27.5f, 55.0f, 100.0f, 82.5f },
        { { 0.1f, 1.0f, 0.5f, 0.1f }, 13.75f, 34.375f, 50.0499f, 91.25f },
        // Times of 0, below 0 or broken are drawn as the shortest time instead of log10(0).
        { { 0.0f, 0.0f, 0.5f, 0.0f }, 0.0f, 0.0f, 50.0499f, 100.0f },
        { { -1.0f, nan, 0.5f, -0.0f }, 0.0f, 0.0f, 50.0499f, 100.0f },
    };
    for (const auto& c : cases)
    {
        const auto k = ADSRCurveComp::cornersFor (c.v, 112.0f, 112.0f);
        EXPECT_NEAR (k.attackX, c.attackX, 1e-3f) << c.v.attack;
        EXPECT_NEAR (k.decayX, c.decayX, 1e-3f) << c.v.decay;
        EXPECT_NEAR (k.sustainY, c.sustainY, 1e-3f) << c.v.sustain;
        EXPECT_NEAR (k.releaseX, c.releaseX, 1e-3f) << c.v.release;
    }

    // Narrower than the margins: everything at the margin.
    const auto tiny = ADSRCurveComp::cornersFor ({ 10.0f, 10.0f, 0.5f, 10.0f }, 8.0f, 5.0f);
    EXPECT_EQ (tiny.innerW, 0.0f);
    EXPECT_EQ (tiny.innerH, 0.0f);
    EXPECT_EQ (tiny.attackX, 0.0f);
    EXPECT_EQ (tiny.releaseX, 0.0f);
}

TEST (ADSRCurveCompTest, RepaintsOnlyWhenAnEnvelopeValueChanged)
{
    CurveEnvelope env;
    ADSRCurveComp curve (env, 1);
    curve.setBounds (0, 0, 144, 101);
    ScopedRepaintCount repaints (curve);

    struct Step { std::function<void()> change; int repaints; const char* what; };
    const Step steps[] = {
        { [] {}, 1, "the first tick always repaints" },
        { [] {}, 0, "unchanged" },
        { [] {}, 0, "unchanged, however long it is shown" },
        { [&] { env.a = 0.02f; }, 1, "attack" },
        { [&] { env.d = 0.5f; }, 1, "decay" },
        { [&] { env.s = 0.2f; }, 1, "sustain" },
        { [&] { env.r = 2.0f; }, 1, "release" },
        { [] {}, 0, "unchanged again" },
    };
    for (const auto& s : steps)
    {
        s.change();
        curve.timerCallback();
        const auto n = repaints.takeBoth();
        EXPECT_EQ (n.whole, s.repaints) << s.what;
        if (s.repaints == 0)
            EXPECT_EQ (n.all, 0) << s.what << ": not even the handles moved";
    }
    EXPECT_EQ (env.lastIndex, 1);
}

TEST (ADSRCurveCompTest, AnOwnerThatReadsEverythingAtOnceIsPolledInOneCall)
{
    OneStepEnvelope env;
    ADSRCurveComp curve (env, 0);
    for (int i = 0; i < 3; ++i)
        curve.timerCallback();
    EXPECT_EQ (env.readings, 3);
    EXPECT_EQ (env.singleCalls, 0);
}

TEST (ADSRCurveCompTest, DrawsTheFourStagesAndMarksTheCorners)
{
    ScopedTsLookAndFeel lf;
    CurveEnvelope env;
    env.a = 0.1f;
    env.d = 1.0f;
    env.s = 0.5f;
    env.r = 0.1f;
    ADSRCurveComp curve (env, 0);
    curve.setBounds (0, 0, 112, 112);
    curve.timerCallback();
    const auto img = saveSnapshot (curve, "displays/adsr_curve");

    // Corners (inner 100 x 100, margin 6): attack peak x 19.75, decay end x 40.4, plateau y 56, release from x 97.25.
    EXPECT_TRUE (near (img.getPixelAt (60, 20), TsLookAndFeel::color_background));
    EXPECT_TRUE (columnHas (img, 70, 55, 57, TsLookAndFeel::color_accent1)) << "sustain plateau";
    EXPECT_TRUE (columnHas (img, 13, 50, 58, TsLookAndFeel::color_accent1)) << "attack rise";
    EXPECT_TRUE (columnHas (img, 100, 69, 75, TsLookAndFeel::color_accent1)) << "release falls to the corner";
    // The corner marks: 8 x 8 outlines centred on the corners.
    EXPECT_TRUE (near (img.getPixelAt (21, 2), TsLookAndFeel::color_accent2)) << "attack mark top edge";
    EXPECT_TRUE (near (img.getPixelAt ((int) (curve.decayX + 2.0f), 55), TsLookAndFeel::color_accent2, 40)) << "decay mark left edge";
    EXPECT_EQ (curve.handleCentres[0], juce::Point<int> (19, 6));
    EXPECT_EQ (curve.handleCentres[2], juce::Point<int> ((int) (curve.releaseX + 6.0f), (int) (curve.sustainY + 6.0f)));

    // An attack of zero draws like the shortest attack: a vertical rise at the left margin.
    env.a = 0.0f;
    curve.timerCallback();
    const auto zero = saveSnapshot (curve, "displays/adsr_curve_zero_attack");
    EXPECT_EQ (curve.attackX, 0.0f);
    EXPECT_TRUE (columnHas (zero, 6, 30, 90, TsLookAndFeel::color_accent1));
}

TEST (ADSRCurveCompTest, HandlesFollowTheCornersOfTheLastDrawing)
{
    ScopedTsLookAndFeel lf;
    CurveEnvelope env;
    env.a = 0.1f;
    env.d = 1.0f;
    env.s = 0.5f;
    env.r = 0.1f;
    ADSRCurveComp curve (env, 0);
    curve.setBounds (0, 0, 112, 112);

    // Until the first drawing they sit centred on the top-left corner.
    curve.timerCallback();
    for (auto* h : { &curve.attackHandle, &curve.decayHandle, &curve.releaseHandle })
    {
        EXPECT_EQ (h->getBounds(), juce::Rectangle<int> (-10, -10, 20, 20));
        EXPECT_FALSE (h->showRing);
    }

    // The drawing saves the corners; the next tick centres the handles on them.
    saveSnapshot (curve, "displays/adsr_curve_handles");
    curve.timerCallback();
    EXPECT_EQ (curve.attackHandle.getBounds().getCentre(), curve.handleCentres[0]);
    EXPECT_EQ (curve.decayHandle.getBounds().getCentre(), curve.handleCentres[1]);
    EXPECT_EQ (curve.releaseHandle.getBounds().getCentre(), curve.handleCentres[2]);

    // The decay handle's area starts where the attack handle was dragged to.
    curve.attackHandle.positionX = 28;
    curve.timerCallback();
    EXPECT_DOUBLE_EQ (curve.decayHandle.minFractionX, 0.25);
    EXPECT_DOUBLE_EQ (curve.decayHandle.maxFractionX, 0.5);
    EXPECT_DOUBLE_EQ (curve.releaseHandle.minFractionX, 0.75);
    EXPECT_TRUE (curve.releaseHandle.keepInsideX);
}
