// The filter section on its own, with fake getters: layout at the editor's size and when tiny,
// its knob defaults, its handle and its look.
#include "synth/editor/sections/FilterComp.h"
#include "synth/editor/DisplayTestSupport.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

using namespace displaytest;

namespace
{
// Supplies fixed values with no counting, as the tests here look at layout and drawing and not at
// how the section polls.
struct SectionFilter : FiltRespComp::Getter
{
    double cutoff = 2000.0, q = 2.0;
    FilterType type = lowPass;
    double getCutoff (int) override { return cutoff; }
    double getRes (int) override { return q; }
    FilterType getType (int) override { return type; }
};
} // namespace

TEST (FilterCompTest, LaysOutItsChildrenAtTheEditorSize)
{
    // Declared before the section so that it is destroyed after it; a component must not outlive
    // the look and feel it draws with.
    ScopedTsLookAndFeel lf;
    SectionFilter filter;
    FilterComp s (filter, 0);
    s.setBounds (0, 0, 276, 154);
    s.setVisible (true); // icons draw only inside a visible chain

    struct Case { juce::Component& c; juce::Rectangle<int> bounds; const char* name; };
    // The frame is inset by 10 px on each side, so 276 x 154 leaves 256 x 134. The knob column
    // starts at the frame's left edge, with each label ending where its knob begins: 35 + 9 = 44
    // and 94 + 7 = 101.
    const Case cases[] = {
        { s.group, { 10, 10, 256, 134 }, "group" },
        { s.response, { 61, 35, 153, 99 }, "response" },
        { s.cutoffLabel, { 10, 35, 46, 9 }, "cutoffLabel" },
        { s.cutoffSlider, { 10, 44, 46, 40 }, "cutoffSlider" },
        { s.resonanceLabel, { 10, 94, 46, 7 }, "resonanceLabel" },
        { s.resonanceSlider, { 10, 101, 46, 32 }, "resonanceSlider" },
        { s.lpButton, { 227, 35, 25, 29 }, "lp" },
        { s.bpButton, { 227, 67, 25, 29 }, "bp" },
        { s.hpButton, { 227, 100, 25, 29 }, "hp" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.c.getBounds(), c.bounds) << c.name;
}

TEST (FilterCompTest, ATinySectionGivesEveryChildZeroHeight)
{
    SectionFilter filter;
    FilterComp s (filter, 1);
    // A 10 px inset on both sides uses up all 20 px. The children must end at zero height and not
    // at a negative one.
    s.setBounds (0, 0, 20, 20);
    EXPECT_TRUE (s.group.getBounds().isEmpty());
    EXPECT_EQ (s.response.getHeight(), 0);
    for (auto* b : { &s.lpButton, &s.bpButton, &s.hpButton })
        EXPECT_EQ (b->getHeight(), 0);
}

TEST (FilterCompTest, KnobsResetToFullyOpenAndNoResonance)
{
    SectionFilter filter;
    FilterComp s (filter, 0);
    // The cutoff knob works on its own scale and not in hertz: 1.0 is the top, which the text
    // below shows as 20 kHz.
    EXPECT_DOUBLE_EQ (s.cutoffSlider.getDoubleClickReturnValue(), 1.0);
    EXPECT_DOUBLE_EQ (s.resonanceSlider.getDoubleClickReturnValue(), 0.0);
    EXPECT_TRUE (s.group.toggle.getToggleState());
    EXPECT_EQ (s.cutoffSlider.getTextFromValue (1.0), "20 kHz");
}

TEST (FilterCompTest, DrawsTheResponseKnobsAndTypeIconsInItsAccent)
{
    ScopedTsLookAndFeel lf;
    SectionFilter filter;
    FilterComp s (filter, 0);
    s.setBounds (0, 0, 276, 154);
    s.setVisible (true); // icons draw only inside a visible chain
    s.group.titleLabel.setText ("ON", juce::dontSendNotification);
    s.cutoffSlider.setValue (0.6, juce::dontSendNotification);
    s.resonanceSlider.setValue (13.0, juce::dontSendNotification);
    s.lpButton.setActive (true);
    // The curve is computed by the tick, so one is run by hand before the snapshot.
    s.response.timerCallback();

    const auto img = saveSnapshot (s, "sections/filter");
    EXPECT_TRUE (near (img.getPixelAt (4, 4), juce::Colours::transparentBlack, 0) || img.getPixelAt (4, 4).getAlpha() == 0)
        << "the frame starts 10 px in";
    // This point is inside the frame, which ends at row 144, but below the resonance knob, which
    // ends at row 133, so only the body colour can be there.
    EXPECT_TRUE (near (img.getPixelAt (15, 140), TsLookAndFeel::color_background)) << "frame body";
    bool curve = false;
    // The search stays within the response display, columns 61 to 213 and rows 35 to 133. One
    // matching column is enough, so the test does not depend on the exact shape of the curve.
    for (int x = 65; x < 210 && ! curve; ++x)
        curve = columnHas (img, x, 36, 132, TsLookAndFeel::color_accent1);
    EXPECT_TRUE (curve) << "response curve";
    bool violet = false, accent = false;
    // Covers the column of three type buttons from the top of the first to the bottom of the last.
    // A single pixel near the icons' own violet fails the test, while the accent needs to turn up
    // only once.
    for (int y = 35; y < 129; ++y)
        for (int x = 227; x < 252; ++x)
        {
            violet = violet || near (img.getPixelAt (x, y), TsLookAndFeel::color_accent_svg_varlo, 30);
            accent = accent || near (img.getPixelAt (x, y), TsLookAndFeel::color_accent2, 40);
        }
    EXPECT_FALSE (violet) << "type icons are recoloured";
    EXPECT_TRUE (accent);
}
