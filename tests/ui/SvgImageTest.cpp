// The image widgets: where the drawing lands, what takes the clicks, sharing and recolouring.
#include "ui/Kv_SvgImage.h"
#include "ui/SvgImage.h"

#include "ui/IconTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using icontest::inkBounds;
using icontest::snapshot;

// One widget size and scale, with the rectangle its painted pixels should fill.
struct PlacementCase
{
    const char* resource;
    int width, height;
    double scale;
    juce::Rectangle<int> expectedInk;
};

// "sine_active_svg" is a filled box over its whole square frame, so its ink shows the box the
// drawing was fitted into.
TEST (SvgImage, DrawsCentredInTheScaledBoxKeepingProportions)
{
    // The scale shrinks the box around its centre, then the drawing is fitted into it. At 100 x
    // 100 and 0.4 the box is 40 wide and starts at (100 - 40) / 2 = 30. At 100 x 200 and 0.5 the
    // box is 50 x 100, so a square drawing is 50 wide and starts at y = (200 - 50) / 2 = 75.
    const PlacementCase cases[] = {
        { "sine_active_svg", 100, 100, 1.0, { 0, 0, 100, 100 } },
        { "sine_active_svg", 100, 100, 0.4, { 30, 30, 40, 40 } },
        { "sine_active_svg", 200, 100, 1.0, { 50, 0, 100, 100 } },
        { "sine_active_svg", 100, 200, 0.5, { 25, 75, 50, 50 } },
        // A 28 x 22 frame in a square: full width, centred vertically.
        { "lp_active_svg", 56, 56, 1.0, { 0, 6, 56, 44 } },
    };
    for (const auto& c : cases)
    {
        SvgImage image (c.resource, c.scale);
        image.setBounds (0, 0, c.width, c.height);
        // JUCE components start hidden, and a hidden SvgImage paints nothing.
        image.setVisible (true);
        const auto ink = inkBounds (snapshot (image));
        SCOPED_TRACE (juce::String (c.resource) + " " + juce::String (c.width) + "x" + juce::String (c.height) + " scale " + juce::String (c.scale));
        // One pixel of slack allows for antialiased edges.
        EXPECT_NEAR (ink.getX(), c.expectedInk.getX(), 1);
        EXPECT_NEAR (ink.getY(), c.expectedInk.getY(), 1);
        EXPECT_NEAR (ink.getWidth(), c.expectedInk.getWidth(), 1);
        EXPECT_NEAR (ink.getHeight(), c.expectedInk.getHeight(), 1);
    }
}

TEST (SvgImage, KvImageAlwaysDrawsAtThreeQuarters)
{
    for (const double asked : { 1.0, 0.4, 0.75 })
    {
        // Unlike SvgImage above, this widget is expected to draw without the test making it
        // visible.
        Kv_SvgImage image ("sine_active_svg", asked);
        image.setBounds (0, 0, 80, 80);
        EXPECT_EQ (image.getScale(), 0.75);
        const auto ink = inkBounds (snapshot (image));
        // The requested scale has no effect: 0.75 x 80 = 60 wide, leaving (80 - 60) / 2 = 10 on
        // each side.
        EXPECT_NEAR (ink.getX(), 10, 1) << asked;
        EXPECT_NEAR (ink.getWidth(), 60, 1) << asked;
    }
}

TEST (SvgImage, ClicksFallThroughToTheComponentBeneath)
{
    juce::Component owner;
    owner.setBounds (0, 0, 100, 100);
    owner.setVisible (true);
    SvgImage plain ("settings_svg", 1.0);
    Kv_SvgImage fixed ("settings_svg", 1.0);
    // The casts give both widget types one element type, so a single loop can cover them.
    for (juce::Component* image : { (juce::Component*) &plain, (juce::Component*) &fixed })
    {
        owner.addAndMakeVisible (*image);
        // The image covers its owner completely, so an ordinary component would be the one found
        // at (50, 50).
        image->setBounds (owner.getLocalBounds());
        EXPECT_EQ (owner.getComponentAt (50, 50), &owner) << image->getName();
        // Removed so that the next round tests the other image alone.
        owner.removeChildComponent (image);
    }
    EXPECT_EQ (plain.getName(), "settings_svg");
    EXPECT_EQ (fixed.getName(), "settings_svg");
}

TEST (SvgImage, DrawsNothingInsideAHiddenParent)
{
    juce::Component owner;
    owner.setBounds (0, 0, 40, 40);
    SvgImage image ("sine_active_svg", 1.0);
    owner.addAndMakeVisible (image);
    image.setBounds (owner.getLocalBounds());

    owner.setVisible (true);
    // Checked first to show that the image does draw here, so the empty result below comes from
    // hiding the owner.
    EXPECT_FALSE (inkBounds (snapshot (owner)).isEmpty());
    owner.setVisible (false);
    EXPECT_TRUE (inkBounds (snapshot (owner)).isEmpty());
    owner.setVisible (true);
    image.setVisible (false);
    // The snapshot is taken of the image directly, so its own visibility matters here, not only
    // its parent's.
    EXPECT_TRUE (inkBounds (snapshot (image)).isEmpty()) << "a hidden image asked to paint itself";
}

TEST (SvgImage, UnknownResourceGivesASilentBlankWidget)
{
    // Names include the "_svg" ending, so "star" finds nothing although "star_svg" exists.
    for (const char* name : { "no_such_icon_svg", "", "star" /* base name, not a resource */ })
    {
        SvgImage image (name, 1.0);
        Kv_SvgImage fixed (name, 1.0);
        image.setBounds (0, 0, 30, 30);
        image.setVisible (true);
        fixed.setBounds (0, 0, 30, 30);
        EXPECT_EQ (image.getDrawable(), nullptr);
        EXPECT_EQ (fixed.getDrawable(), nullptr);
        // Recolouring must also cope with a widget that has no drawing.
        image.replaceColour (juce::Colours::red, juce::Colours::blue);
        EXPECT_TRUE (inkBounds (snapshot (image)).isEmpty());
        EXPECT_TRUE (inkBounds (snapshot (fixed)).isEmpty());
    }
}

TEST (SvgImage, DrawingIsParsedOnceAndShared)
{
    // Different scales and widget types are used on purpose: neither may lead to a second copy of
    // the drawing.
    SvgImage first ("star_svg", 1.0);
    SvgImage second ("star_svg", 0.5);
    Kv_SvgImage third ("star_svg", 1.0);
    // Without this, three null pointers would compare equal and the checks below would prove
    // nothing.
    ASSERT_NE (first.getDrawable(), nullptr);
    EXPECT_EQ (first.getDrawable(), second.getDrawable());
    EXPECT_EQ (first.getDrawable(), third.getDrawable());
    EXPECT_EQ (SvgCache::get ("no_such_icon_svg"), nullptr);
}

// The filter section turns the violet of its type icons orange; the other widgets showing
// the same icon keep theirs.
TEST (SvgImage, RecolouringChangesOnlyThatWidget)
{
    const juce::Colour violet (0xffbc87ff), orange (0xfffabb42);
    SvgImage recoloured ("lp_active_svg", 1.0);
    SvgImage untouched ("lp_active_svg", 1.0);
    // Only this widget moves to a drawing of its own; the untouched one must still point to the
    // cached drawing, as checked below.
    recoloured.replaceColour (violet, orange);

    EXPECT_NE (recoloured.getDrawable(), untouched.getDrawable());
    EXPECT_EQ (untouched.getDrawable(), SvgCache::get ("lp_active_svg").get());

    for (auto* image : { &recoloured, &untouched })
    {
        // Exactly twice the 28 x 22 frame, so the drawing fills the widget without margins and
        // pixel (3, 22) is at mid-height near the left edge.
        image->setBounds (0, 0, 56, 44);
        image->setVisible (true);
    }
    // (3, 22): inside the filled box, left of the glyph.
    EXPECT_EQ (snapshot (recoloured).getPixelAt (3, 22), orange);
    // Sampled after the other widget was recoloured, so a change to the shared drawing would show
    // here.
    EXPECT_EQ (snapshot (untouched).getPixelAt (3, 22), violet);
}
} // namespace
