// The envelope section on its own, with a fake envelope: layout at the editor's size, the
// handles on the curve's corners, and its look.
#include "synth/editor/sections/ADSRComp.h"
#include "synth/editor/DisplayTestSupport.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

using namespace displaytest;

namespace
{
// Ignores the index in every getter, so a section built for envelope 0 or 1 reads the same times.
// The plain fields let a test pass the same numbers on to the sliders.
struct FakeEnvelope : ADSRCurveComp::ADSRGetter
{
    float a = 0.05f, d = 0.4f, s = 0.6f, r = 1.2f;
    float getAttack (int) override { return a; }
    float getDecay (int) override { return d; }
    float getSustain (int) override { return s; }
    float getRelease (int) override { return r; }
};
} // namespace

TEST (ADSRCompTest, LaysOutItsChildrenAtTheEditorSize)
{
    ScopedTsLookAndFeel lf;
    FakeEnvelope env;
    ADSRComp s (env, 0);
    s.setBounds (0, 0, 182, 182);

    struct Case { juce::Component& c; juce::Rectangle<int> bounds; const char* name; };
    // The four value columns share the width left inside a margin of 5: (182 - 10) / 4 = 43, which
    // puts them at x 5, 48, 91 and 134. The curve is the frame inset by 4 on each side, so 15 + 4
    // = 19 and 152 - 8 = 144.
    const Case cases[] = {
        { s.titleLabel, { 5, 5, 80, 12 }, "title" },
        { s.frame, { 15, 27, 152, 109 }, "frame" },
        { s.curve, { 19, 31, 144, 101 }, "curve" },
        { s.attackCaption, { 5, 150, 43, 13 }, "attackCaption" },
        { s.attackSlider, { 5, 163, 43, 13 }, "attackSlider" },
        { s.decayCaption, { 48, 150, 43, 13 }, "decayCaption" },
        { s.sustainCaption, { 91, 150, 43, 13 }, "sustainCaption" },
        { s.releaseCaption, { 134, 150, 43, 13 }, "releaseCaption" },
        { s.releaseSlider, { 134, 163, 43, 13 }, "releaseSlider" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.c.getBounds(), c.bounds) << c.name;

    // Bottom to top: frame, curve, the values, the title.
    EXPECT_LT (s.getIndexOfChildComponent (&s.frame), s.getIndexOfChildComponent (&s.curve));
    // JUCE paints children in index order, so the last index is the topmost child.
    EXPECT_EQ (s.getIndexOfChildComponent (&s.titleLabel), s.getNumChildComponents() - 1);
}

TEST (ADSRCompTest, DrawsTheCurveInItsBracketsWithTheValuesBelow)
{
    ScopedTsLookAndFeel lf;
    FakeEnvelope env;
    ADSRComp s (env, 1);
    s.setBounds (0, 0, 182, 182);
    s.titleLabel.setText ("ENV", juce::dontSendNotification);
    s.attackSlider.setValue (env.a);
    s.decaySlider.setValue (env.d);
    s.sustainSlider.onUpdateText = [&] { s.sustainSlider.label.setText (juce::String (s.sustainSlider.value, 2), juce::dontSendNotification); };
    s.sustainSlider.setValue (env.s);
    s.releaseSlider.setValue (env.r);
    // Ticked by hand because no message loop runs here to fire the timer, and the tick is where
    // the curve picks up the envelope's values.
    s.curve.timerCallback();

    const auto img = saveSnapshot (s, "sections/adsr");
    EXPECT_TRUE (near (img.getPixelAt (2, 100), TsLookAndFeel::color_background)) << "panel";
    EXPECT_TRUE (near (img.getPixelAt (16, 28), TsLookAndFeel::color_accent2, 40)) << "top-left bracket";
    bool curve = false;
    // Rows 31 to 131 are the curve's full height (31 + 101 - 1), and one column with the line
    // colour is enough to stop the scan.
    for (int x = 25; x < 160 && ! curve; ++x)
        curve = columnHas (img, x, 31, 131, TsLookAndFeel::color_accent1);
    EXPECT_TRUE (curve);
}
