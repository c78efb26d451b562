#include "tests/ui/LookAndFeelFixture.h"
#include "ui/TooltipHelper.h"

namespace
{
using namespace juce;
using uitest::argb;

const Colour transparent = Colours::transparentBlack;

StringArray split (const TooltipHelper& helper, const String& text)
{
    StringArray lines;
    helper.splitLines (text, lines, true);
    return lines;
}

// Characters c repeated until prefix + them is wider than the helper's limit; the last one overflows.
String overflowingRun (const TooltipHelper& helper, const String& prefix, const String& c)
{
    String run;
    while (helper.widthOf (prefix + run) <= helper.maxWidth)
        run += c;
    return run;
}

TEST (TooltipSplit, BreaksAtTheLastBlankOrBeforeTheOverflowingCharacter)
{
    TsLookAndFeel lnf;
    const TooltipHelper helper (lnf);
    EXPECT_EQ (helper.maxWidth, 400);
    EXPECT_FLOAT_EQ (helper.font.getHeight(), 13.0f);
    EXPECT_TRUE (helper.font.isBold());
    EXPECT_EQ (helper.textColour.getARGB(), 0xffffffffu);

    EXPECT_EQ (split (helper, {}).size(), 0);
    EXPECT_EQ (split (helper, "Cutoff"), StringArray ("Cutoff"));

    // The second word overflows at its last letter: it moves to a line of its own, led by the blank.
    const auto word = overflowingRun (helper, "alpha ", "x");
    EXPECT_EQ (split (helper, "alpha " + word), StringArray ("alpha", " " + word));

    // Chinese has no blanks: it breaks before the character that would overflow.
    const String han = CharPointer_UTF8 ("\xe9\x9f\xb3"); // 音
    const auto chinese = overflowingRun (helper, {}, han) + han + han;
    const auto lines = split (helper, chinese);
    ASSERT_EQ (lines.size(), 2);
    EXPECT_LE (helper.widthOf (lines[0]), 400);
    EXPECT_GT (helper.widthOf (lines[0] + han), 400);
    EXPECT_EQ (lines.joinIntoString ({}), chinese);

    // Without blanks splitting, a blank is a character like any other.
    StringArray plain;
    helper.splitLines ("alpha " + word, plain, false);
    EXPECT_EQ (plain, StringArray ("alpha " + word.dropLastCharacters (1), "x"));
}

TEST (TooltipSplit, ALineLedByItsOnlyBlankBreaksAtTheCharacterWithoutEmptyLines)
{
    TsLookAndFeel lnf;
    const TooltipHelper helper (lnf);
    // A word far longer than a line, after a blank: every further overflow happens on a line
    // whose only blank is its first character.
    const auto longWord = overflowingRun (helper, {}, "m") + overflowingRun (helper, {}, "m") + "mmm";
    const auto text = "Rate " + longWord;
    const auto lines = split (helper, text);

    EXPECT_EQ (lines[0], "Rate");
    ASSERT_GE (lines.size(), 3);
    for (auto& line : lines)
    {
        EXPECT_FALSE (line.isEmpty()) << "no empty lines";
        EXPECT_LE (helper.widthOf (line), 400 + helper.widthOf ("m"));
    }
    EXPECT_TRUE (lines[1].startsWithChar (' '));
    EXPECT_EQ (lines.joinIntoString ({}), text) << "nothing lost or repeated";
}

TEST (TooltipBounds, SizeFromTheLinesAndPlacementAwayFromTheMiddle)
{
    TsLookAndFeel lnf;
    const TooltipHelper helper (lnf);
    const Rectangle<int> parent (0, 0, 1000, 800);
    const auto longText = overflowingRun (helper, {}, "w") + overflowingRun (helper, {}, "w") + "ww";

    struct Case
    {
        const char* name;
        String text;
        Point<int> at;
        Rectangle<int> expected;
    };
    const int oneLine = helper.widthOf ("Filter cutoff") + 14;
    const Case cases[] = {
        { "empty tip", {}, { 100, 100 }, { 124, 106, 24, 19 } },
        { "one line: its own width", "Filter cutoff", { 100, 100 }, { 124, 106, oneLine, 19 } },
        { "three lines: the full width however short", longText, { 100, 100 }, { 124, 106, 414, 45 } },
        { "right of and below the middle: opens up and left", "Filter cutoff", { 700, 600 }, { 700 - 12 - oneLine, 600 - 6 - 19, oneLine, 19 } },
        { "kept inside the parent", "Filter cutoff", { 990, 10 }, { 990 - 12 - oneLine, 16, oneLine, 19 } },
    };
    for (auto& c : cases)
        EXPECT_EQ (lnf.getTooltipBounds (c.text, c.at, parent), c.expected) << c.name;

    // Larger than the parent: shrunk to it, at its top-left corner.
    EXPECT_EQ (lnf.getTooltipBounds (longText, { 5, 5 }, { 10, 20, 200, 30 }), Rectangle<int> (10, 20, 200, 30));
}

class TooltipSnapshot : public uitest::DefaultLookAndFeel {};

TEST_F (TooltipSnapshot, LinesDrawnInStripsOnTheTooltipBackground)
{
    const String tip = String (CharPointer_UTF8 ("\xe6\xbb\xa4\xe6\xb3\xa2\xe5\x99\xa8\xe6\x88\xaa\xe6\xad\xa2\xe9\xa2\x91\xe7\x8e\x87\xef\xbc\x9a")) // 滤波器截止频率：
                       + "drag up or down to set the cutoff of the filter, double click to return it to its default value";
    const auto bounds = lnf.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 1000, 800 });
    const auto image = uitest::drawn (bounds.getWidth(), bounds.getHeight(), transparent, [&] (Graphics& g) { lnf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight()); });
    saveSnapshot (image, "ui/tooltip");

    EXPECT_EQ (bounds.getHeight(), 2 * 13 + 6);
    EXPECT_EQ (argb (image.getPixelAt (0, 0)), argb (Colour (0xff181f22))) << "square corners, transparent outline";
    EXPECT_GT (uitest::pixelsOtherThan (image, { 5, 5, 400, 13 }, Colour (0xff181f22)), 50) << "first line";
    EXPECT_GT (uitest::pixelsOtherThan (image, { 5, 18, 400, 13 }, Colour (0xff181f22)), 50) << "second line";
}

struct PixelCase
{
    const char* name;
    int x, y;
    bool filled;
};

void expectPixels (const Image& image, std::initializer_list<PixelCase> cases, const char* shape)
{
    for (auto& c : cases)
        EXPECT_EQ (image.getPixelAt (c.x, c.y).getAlpha() == 0xff, c.filled) << shape << ": " << c.name << " alpha " << (int) image.getPixelAt (c.x, c.y).getAlpha();
}

TEST (FancyTab, SlantAlongTheBottom)
{
    // Area (10, 10, 100, 50), slant 10: body 40 high with a round left corner, square right
    // corners, and a slope from (12.5, 49.5) down to the bottom-right corner.
    const auto image = uitest::drawn (130, 80, transparent, [] (Graphics& g) { TsLookAndFeel::drawFancyTab (g, TsLookAndFeel::color_background_brighter1, { 10, 10, 100, 50 }, 10, 0, false, false); });
    saveSnapshot (image, "ui/fancy_tab_bottom");
    expectPixels (image, {
        { "round top-left corner", 10, 10, false },
        { "square top-right corner", 109, 10, true },
        { "body", 50, 30, true },
        { "bottom-right corner of the slope", 108, 58, true },
        { "below the slope on the left", 15, 57, false },
        { "outside", 50, 65, false },
    }, "bottom");
    EXPECT_EQ (argb (image.getPixelAt (50, 30)), argb (TsLookAndFeel::color_background_brighter1));

    // A slant taller than the area leaves only the triangle, which reaches above the area.
    const auto tall = uitest::drawn (130, 80, transparent, [] (Graphics& g) { TsLookAndFeel::drawFancyTab (g, Colours::red, { 10, 30, 100, 20 }, 30, 0, false, false); });
    expectPixels (tall, { { "triangle above the area's top", 100, 25, true }, { "no body at the top-left", 12, 31, false } }, "tall slant");
}

TEST (FancyTab, SlantAlongASide)
{
    for (bool left : { true, false })
    {
        const auto image = uitest::drawn (120, 60, transparent, [&] (Graphics& g) { TsLookAndFeel::drawFancyTab (g, Colours::red, { 10, 10, 100, 40 }, 5, 1, left, false); });
        saveSnapshot (image, left ? "ui/fancy_tab_left" : "ui/fancy_tab_right");
        const int slantX = left ? 11 : 108;  // the slanted side's outer column, just inside the slope
        const int roundX = left ? 109 : 10;  // the round top corner on the other side
        expectPixels (image, {
            { "slanted side's bottom corner", slantX, 49, true },
            { "slanted side near the top", slantX, 12, false },
            { "round top corner", roundX, 10, false },
            { "square bottom corner", roundX, 49, true },
            { "body", 60, 30, true },
        }, left ? "left" : "right");
    }
}

TEST (RoundedRectangle, CornersWithTheirOwnRadii)
{
    const auto draw = [] (float tl, float tr, float br, float bl) {
        return uitest::drawn (60, 40, transparent, [&] (Graphics& g) { g.setColour (Colours::red); TsLookAndFeel::fillRoundedRectangle (g, { 10, 10, 40, 20 }, tl, tr, br, bl); });
    };

    expectPixels (draw (0, 0, 0, 0), { { "top-left", 10, 10, true }, { "bottom-right", 49, 29, true }, { "outside", 9, 10, false }, { "outside below", 49, 30, false } }, "square");

    const auto half = draw (3, 0, 0, 3); // the left half of the solo and mute button
    saveSnapshot (half, "ui/rounded_rectangle_left_half");
    expectPixels (half, { { "round top-left", 10, 10, false }, { "round bottom-left", 10, 29, false }, { "square top-right", 49, 10, true }, { "square bottom-right", 49, 29, true }, { "inside", 30, 20, true } }, "left half");
    EXPECT_EQ (argb (half.getPixelAt (30, 20)), argb (Colours::red)) << "drawn in the current colour";

    // Radii are limited to the shorter side (20), not half of it: the circles reach outside.
    const auto large = draw (20, 20, 20, 20);
    EXPECT_GT (uitest::pixelsOtherThan (large, { 0, 0, 60, 10 }, transparent), 0) << "above the rectangle";
}
} // namespace
