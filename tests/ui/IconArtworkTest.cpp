// The embedded artwork: every icon the editors ask for exists, its states line up, and it is
// painted in the palette (the violet parts being the ones the sections recolour).
#include "ui/SvgCache.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <set>

namespace
{
// Base names, which statesOf turns into resource names: these ten have a resting and a hover
// drawing, the choice and transport icons an active one as well.
const juce::StringArray plainIcons { "settings", "arrow_left", "arrow_right", "arrow_down", "save", "edit", "delete", "sound_preset", "undo", "redo" };
const juce::StringArray choiceIcons { "lp", "bp", "hp", "sine", "tri", "rect", "saw", "hzrate", "beatrate" };
const juce::StringArray transportIcons { "rewind", "play", "stop" };
// Full resource names already, so they are used as they stand and not passed to statesOf.
const juce::StringArray singleImages { "note_svg", "note_off_svg", "sinus_svg", "sinus_off_svg", "TAVIK_Icon_svg" };

// The resting state comes first, and the bounds test relies on that by measuring the others
// against states[0]. BinaryData replaces the dot of a file name with an underscore, so
// star_hover.svg is found as star_hover_svg.
juce::StringArray statesOf (const juce::String& base, bool withActive)
{
    juce::StringArray names { base + "_svg", base + "_hover_svg" };
    if (withActive)
        names.add (base + "_active_svg");
    return names;
}

// Gives 5 single images, 20 plain, 27 choice, 6 star and synth and 9 transport names, 67 in all.
// An icon added to one of the lists is covered here without further change.
juce::StringArray everyIcon()
{
    juce::StringArray all (singleImages);
    for (const auto& base : plainIcons)
        all.addArray (statesOf (base, false));
    for (const auto& base : choiceIcons)
        all.addArray (statesOf (base, true));
    all.addArray (statesOf ("star", true));
    all.addArray (statesOf ("synth", true));
    for (const auto& base : transportIcons)
        all.addArray (statesOf (base, true));
    return all;
}

// Walks the drawing tree and adds the fill and stroke colours of each shape to the set, where
// repeats collapse into one.
void collectColours (const juce::Drawable& d, std::set<juce::uint32>& colours)
{
    if (auto* shape = dynamic_cast<const juce::DrawableShape*> (&d))
    {
        // A shape without a visible stroke can still carry a stroke colour. A transparent fill
        // takes its place, passes the flat colour check and is then dropped for its zero alpha.
        const bool stroked = shape->getStrokeType().getStrokeThickness() > 0.0f;
        for (const auto& fill : { shape->getFill(), stroked ? shape->getStrokeFill() : juce::FillType (juce::Colours::transparentBlack) })
        {
            EXPECT_TRUE (fill.isColour()) << "only flat colours are used";
            if (fill.colour.getAlpha() != 0)
                colours.insert (fill.colour.getARGB());
        }
    }
    for (auto* child : d.getChildren())
        if (auto* drawable = dynamic_cast<const juce::Drawable*> (child))
            collectColours (*drawable, colours);
}

// An unreadable resource gives an empty set. The palette test then has nothing to look at and
// passes, leaving the report to the test for embedded icons, while a comparison with an expected
// set fails.
std::set<juce::uint32> coloursOf (const juce::String& resource)
{
    std::set<juce::uint32> colours;
    if (const auto drawing = SvgCache::get (resource))
        collectColours (*drawing, colours);
    return colours;
}

// Alpha comes first, as in getARGB. The sets compare whole values, so a colour one step away in
// one channel counts as foreign.
constexpr juce::uint32 white = 0xffd1d2d7, accent1 = 0xff54d9ff, accent2 = 0xfffabb42, grey = 0xff5a5c6a,
                       violet = 0xffbc87ff, background = 0xff1d1f34, panel = 0xff26293c;
} // namespace

TEST (IconArtwork, EveryIconTheEditorsNameIsEmbeddedAndReadable)
{
    for (const auto& name : everyIcon())
        EXPECT_NE (SvgCache::get (name), nullptr) << name;
}

// Widgets stack or cross-fade the states of an icon: they must cover the same area.
TEST (IconArtwork, StatesOfAnIconShareTheirBounds)
{
    // ASSERT_NE returns from the lambda and not from the test, so the remaining icons are still
    // checked after a missing one.
    auto check = [] (const juce::String& base, bool withActive)
    {
        const auto states = statesOf (base, withActive);
        const auto first = SvgCache::get (states[0]);
        ASSERT_NE (first, nullptr) << base;
        for (const auto& state : states)
            if (const auto drawing = SvgCache::get (state))
                EXPECT_EQ (drawing->getDrawableBounds(), first->getDrawableBounds()) << state;
    };
    for (const auto& base : plainIcons)
        check (base, false);
    for (const auto& base : choiceIcons)
        check (base, true);
    check ("star", true);
    check ("synth", true);
    for (const auto& base : transportIcons)
        check (base, true);
}

TEST (IconArtwork, IconsArePaintedInThePalette)
{
    const std::set<juce::uint32> palette { white, accent1, accent2, grey, violet, background, panel };
    for (const auto& name : everyIcon())
        for (const auto colour : coloursOf (name))
            EXPECT_TRUE (palette.count (colour) == 1) << name << " uses " << juce::String::toHexString ((int) colour);
}

// Filter, LFO and delay sections recolour the violet of these icons in every state, so each
// state carries its accent in exactly that violet; the plain buttons swap white for cyan.
TEST (IconArtwork, StateColoursFollowTheirWidgets)
{
    // At rest these icons hold no violet, so recolouring changes just the hover and active
    // drawings.
    for (const auto& base : choiceIcons)
    {
        EXPECT_EQ (coloursOf (base + "_svg"), (std::set<juce::uint32> { grey, white })) << base;
        EXPECT_EQ (coloursOf (base + "_hover_svg"), (std::set<juce::uint32> { violet })) << base;
        EXPECT_EQ (coloursOf (base + "_active_svg"), (std::set<juce::uint32> { violet, background })) << base;

        // Recolouring alters the drawing, so it is done on a copy and the one from SvgCache stays
        // violet. replaceColour returns true if it found the colour, and it matches exactly; a
        // violet slightly off would be left alone.
        const auto copy = SvgCache::get (base + "_active_svg")->createCopy();
        EXPECT_TRUE (copy->replaceColour (juce::Colour (violet), juce::Colour (accent2))) << base;
    }
    for (const auto& base : plainIcons)
    {
        EXPECT_EQ (coloursOf (base + "_svg"), (std::set<juce::uint32> { white })) << base;
        EXPECT_EQ (coloursOf (base + "_hover_svg"), (std::set<juce::uint32> { accent1 })) << base;
    }
    EXPECT_EQ (coloursOf ("star_svg"), (std::set<juce::uint32> { grey }));
    // Hover and active share one colour here, so these checks cannot tell the two drawings apart;
    // the same holds for the transport icons.
    EXPECT_EQ (coloursOf ("star_hover_svg"), (std::set<juce::uint32> { accent2 }));
    EXPECT_EQ (coloursOf ("star_active_svg"), (std::set<juce::uint32> { accent2 }));
    EXPECT_EQ (coloursOf ("synth_svg"), (std::set<juce::uint32> { white }));
    EXPECT_EQ (coloursOf ("synth_hover_svg"), (std::set<juce::uint32> { accent1 }));
    EXPECT_EQ (coloursOf ("synth_active_svg"), (std::set<juce::uint32> { accent1, background }));
    for (const auto& base : transportIcons)
    {
        EXPECT_EQ (coloursOf (base + "_svg"), (std::set<juce::uint32> { white })) << base;
        EXPECT_EQ (coloursOf (base + "_hover_svg"), (std::set<juce::uint32> { accent1 })) << base;
        EXPECT_EQ (coloursOf (base + "_active_svg"), (std::set<juce::uint32> { accent1 })) << base;
    }
}

TEST (IconArtwork, ProductIconIsASquarePngWithARoundedTile)
{
    int size = 0;
    // Fills in size and returns null for an unknown name, so the pointer is checked before the
    // bytes are decoded.
    const auto* data = BinaryData::getNamedResource ("TAVIK_Icon_png", size);
    ASSERT_NE (data, nullptr);
    const auto icon = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    ASSERT_TRUE (icon.isValid());
    EXPECT_EQ (icon.getWidth(), icon.getHeight());
    EXPECT_GE (icon.getWidth(), 64);
    const int s = icon.getWidth();
    EXPECT_EQ (icon.getPixelAt (0, 0).getAlpha(), 0) << "rounded corners are see-through";
    // Samples the middle of the top and left sides, an eighth of the width inwards: (32, 8) and
    // (8, 32) for an icon 64 wide. The tile must be opaque there while the corner is empty.
    EXPECT_EQ (icon.getPixelAt (s / 2, s / 8).getAlpha(), 255);
    EXPECT_EQ (icon.getPixelAt (s / 8, s / 2).getAlpha(), 255);
}
