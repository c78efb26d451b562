/*
 * Paints sliders, popup menus and a call-out box into off-screen images by calling the
 * look-and-feel's drawing methods directly, then checks the pixels. Flat areas are compared
 * exactly as hex strings, which also makes failures readable, while blended or antialiased areas
 * are compared within a tolerance. Text is judged by its first inked column or by the pixel
 * furthest from the background, so the checks do not depend on exact glyph shapes. Several tests
 * also save a snapshot of what they drew.
 */
#include "tests/ui/LookAndFeelFixture.h"

namespace
{
using namespace juce;
using uitest::argb;

// Alpha 0, so a pixel that still has zero alpha after drawing was not painted.
const Colour clearBackground = Colours::transparentBlack;
// The colour expected of slider tracks, the thumb ring and the value line of bars.
const Colour track (0xff181f22);

// Compares each channel on its own, alpha included. The 8-bit channels are promoted to int before
// the subtraction, so a negative difference does not wrap.
bool colourCloseTo (Colour a, Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// The wider default tolerance also counts pixels slightly off the colour, such as nearly covered
// edges of an arc.
int pixelsCloseTo (const Image& image, Colour colour, int tolerance = 8)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (colourCloseTo (image.getPixelAt (x, y), colour, tolerance))
                ++n;
    return n;
}

TEST (BarSliderDrawing, CentreShowsOnlyThePanelAndTheValueLineRunsFromTheMiddle)
{
    TsLookAndFeel lnf;
    Slider slider (Slider::LinearBar, Slider::NoTextBox);
    // The faint line is the track colour at alpha 0x4c, 76 of 255 or about 30 percent, blended
    // over the darker panel.
    const auto lineColour = TsLookAndFeel::color_background_darker2.overlaidWith (track.withAlpha ((uint8) 0x4c));

    struct Case
    {
        // The value's position as an x coordinate in pixels, not the slider's value.
        float sliderPos;
        int x;          // a pixel of the bottom line
        Colour expected;
    };
    // Each position is probed inside the value line and outside it. With the middle at 50, a
    // position of 70 colours columns 50 to 70, so 60 is solid while 45 and 75 show the faint line;
    // a position of 20 mirrors this to the left.
    const Case cases[] = {
        { 51.0f, 60, TsLookAndFeel::color_background_brighter1 }, // (100 + 2) / 2: the centre
        { 51.0f, 5, TsLookAndFeel::color_background_brighter1 },
        { 70.0f, 60, track },      // from 50 to 70
        { 70.0f, 45, lineColour }, // left of the middle: only the faint line
        { 70.0f, 75, lineColour },
        { 20.0f, 30, track },      // from 20 to 50
        { 20.0f, 15, lineColour },
        { 20.0f, 55, lineColour },
    };
    for (auto& c : cases)
    {
        // Row 19 is the last of the 20 rows, where the bottom line lies.
        const auto image = uitest::drawn (100, 20, clearBackground, [&] (Graphics& g) { lnf.drawLinearSlider (g, 0, 0, 100, 20, c.sliderPos, 0, 0, Slider::LinearBar, slider); });
        EXPECT_TRUE (colourCloseTo (image.getPixelAt (c.x, 19), c.expected)) << c.sliderPos << " at " << c.x << ": " << argb (image.getPixelAt (c.x, 19));
        // Row 5 is well above the line and shows the panel alone: the brighter colour at the
        // centre position, the darker one elsewhere.
        EXPECT_EQ (argb (image.getPixelAt (c.x, 5)), argb (c.sliderPos == 51.0f ? TsLookAndFeel::color_background_brighter1 : TsLookAndFeel::color_background_darker2));
    }

    // A vertical bar has the faint line only.
    Slider vertical (Slider::LinearBarVertical, Slider::NoTextBox);
    // Same size and position as the horizontal case whose pixel at 60 is solid, so the faint
    // colour there shows that no value line was drawn.
    const auto image = uitest::drawn (100, 20, clearBackground, [&] (Graphics& g) { lnf.drawLinearSlider (g, 0, 0, 100, 20, 70.0f, 0, 0, Slider::LinearBarVertical, vertical); });
    EXPECT_TRUE (colourCloseTo (image.getPixelAt (60, 19), lineColour));
}

TEST (LinearSliderDrawing, ThumbIsARingAndARisingTrackStopsShort)
{
    TsLookAndFeel lnf;
    // Vertical, 21 wide: the one-pixel track covers column 10 exactly.
    Slider slider (Slider::LinearVertical, Slider::NoTextBox);
    // For a vertical slider the position is a y coordinate, so the thumb is centred on row 40, and
    // the middle of 21 columns is 10.5, inside column 10.
    const auto image = uitest::drawn (21, 100, clearBackground, [&] (Graphics& g) { lnf.drawLinearSlider (g, 0, 0, 21, 100, 40.0f, 0, 0, Slider::LinearVertical, slider); });
    saveSnapshot (image, "ui/linear_slider_vertical");

    EXPECT_EQ (argb (image.getPixelAt (10, 40)), argb (TsLookAndFeel::color_background)) << "ring's centre";
    EXPECT_EQ (argb (image.getPixelAt (13, 40)), argb (track)) << "ring";
    EXPECT_EQ (argb (image.getPixelAt (10, 80)), argb (track)) << "value track";
    // The value track rises from the bottom to 40 + 7 = 47. Row 80 is therefore on it, while row
    // 45 lies in the gap and shows the background track.
    EXPECT_EQ (argb (image.getPixelAt (10, 45)), argb (TsLookAndFeel::color_background)) << "the value track stops 7 short of the thumb";
    EXPECT_EQ (argb (image.getPixelAt (10, 20)), argb (TsLookAndFeel::color_background)) << "background track above";

    // Horizontal, 40 high: the track is one pixel thick, not ten.
    Slider horizontal (Slider::LinearHorizontal, Slider::NoTextBox);
    // With 41 rows the middle is 20.5, so a one-pixel track fills row 20 exactly and rows 18 and
    // 22 stay unpainted.
    const auto wide = uitest::drawn (100, 41, clearBackground, [&] (Graphics& g) { lnf.drawLinearSlider (g, 0, 0, 100, 41, 70.0f, 0, 0, Slider::LinearHorizontal, horizontal); });
    EXPECT_EQ (argb (wide.getPixelAt (30, 20)), argb (track));
    EXPECT_EQ (wide.getPixelAt (30, 18).getAlpha(), 0);
    EXPECT_EQ (wide.getPixelAt (30, 22).getAlpha(), 0);
    // Column 66 is only 4 before the thumb at 70. A gap of 7, as on the vertical slider, would
    // leave it without the track colour.
    EXPECT_EQ (argb (wide.getPixelAt (66, 20)), argb (track)) << "a horizontal track runs into the ring";
}

TEST (RotarySliderDrawing, ValueArcOnlyWhenEnabled)
{
    TsLookAndFeel lnf;
    Component parent;
    Slider slider (Slider::RotaryHorizontalVerticalDrag, Slider::NoTextBox);
    // Being a child matters: a component counts as enabled only if its parents are, and the test
    // disables the parent rather than the slider.
    parent.addAndMakeVisible (slider);
    slider.setLookAndFeel (&lnf);
    // Angles run clockwise from the top. The sweep is 1.6 pi, so a proportion of 0.6 ends the
    // value arc at 1.2 pi + 0.96 pi = 2.16 pi, just past the top.
    const auto start = MathConstants<float>::pi * 1.2f, end = MathConstants<float>::pi * 2.8f;
    // Captures by reference, so each call draws the slider in its current enabled state.
    const auto draw = [&] { return uitest::drawn (60, 60, clearBackground, [&] (Graphics& g) { lnf.drawRotarySlider (g, 0, 0, 60, 60, 0.6f, start, end, slider); }); };

    const auto enabled = draw();
    saveSnapshot (enabled, "ui/rotary_slider");
    EXPECT_GT (pixelsCloseTo (enabled, TsLookAndFeel::color_accent1), 30);
    parent.setEnabled (false);
    const auto disabled = draw();
    saveSnapshot (disabled, "ui/rotary_slider_disabled");
    // The tolerance is widened from 8 to 40 because the count must be zero: accent pixels that are
    // only partly blended would be caught too.
    EXPECT_EQ (pixelsCloseTo (disabled, TsLookAndFeel::color_accent1, 40), 0);
    EXPECT_GT (uitest::pixelsOtherThan (disabled, disabled.getBounds(), clearBackground), 50) << "background arc and pointer stay";
    slider.setLookAndFeel (nullptr);
}

TEST (SliderTextBox, OutlinesAreTransparent)
{
    TsLookAndFeel lnf;
    Slider slider;
    // The method returns a new label that the caller owns, so the unique_ptr deletes it.
    std::unique_ptr<Label> box (lnf.createSliderTextBox (slider));
    // Alpha is zero, so the outline is invisible although its colour channels are white.
    EXPECT_EQ (box->findColour (Label::outlineColourId).getARGB(), 0x00ffffffu);
    EXPECT_EQ (box->findColour (Label::outlineWhenEditingColourId).getARGB(), 0x00ffffffu);
}

TEST (PopupMenuDrawing, FontSizes)
{
    TsLookAndFeel lnf;
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_EQ (lnf.getPopupMenuFont().getTypefacePtr(), lnf.regularTypeface);
    // The flag is read when the font is asked for, so changing it affects the next call on the
    // same object.
    lnf.largePopupMenu = true;
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 20.0f);
}

// The leftmost column holding text pixels of an item's image, -1 when none.
int firstInkColumn (const Image& image, Colour background)
{
    // Columns form the outer loop, so the first hit is the leftmost one. The tolerance of 20 skips
    // very faint antialiased edges.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (! colourCloseTo (image.getPixelAt (x, y), background, 20))
                return x;
    return -1;
}

// Finds the pixel furthest from the background, taken as the text's full colour, since antialiased
// edges lie between the two. Returns the background itself when nothing was drawn.
Colour strongestInk (const Image& image, Colour background)
{
    Colour best = background;
    int bestDistance = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // The distance is the sum of the four channel differences, so it ranges from 0 to 4 x
            // 255 = 1020.
            const int d = std::abs (p.getRed() - background.getRed()) + std::abs (p.getGreen() - background.getGreen())
                          + std::abs (p.getBlue() - background.getBlue()) + std::abs (p.getAlpha() - background.getAlpha());
            // A strict comparison keeps the first of equally distant pixels, in row order.
            if (d > bestDistance)
            {
                bestDistance = d;
                best = p;
            }
        }
    return best;
}

TEST (PopupMenuDrawing, ItemColoursByState)
{
    TsLookAndFeel lnf;
    const auto menu = TsLookAndFeel::color_background_brighter1;
    const auto lit = TsLookAndFeel::color_background_darker1;

    // One combination of item flags with the colours it must give. The name only labels failures.
    struct Case
    {
        const char* name;
        bool active, highlighted, ticked;
        Colour background, text;
    };
    // Expected text colours repeat the order of painting: overlaidWith blends a partly transparent
    // colour over what is already there. The disabled row also asks for the highlight, yet expects
    // the plain menu background.
    const Case cases[] = {
        { "plain", true, false, false, menu, TsLookAndFeel::color_white },
        { "highlighted", true, true, false, lit, menu.overlaidWith (lit).overlaidWith (TsLookAndFeel::color_bright_white) },
        { "ticked: accent, no tick mark", true, false, true, menu, TsLookAndFeel::color_accent1 },
        { "ticked and highlighted keeps the accent", true, true, true, lit, TsLookAndFeel::color_accent1 },
        { "disabled: half alpha, never highlighted", false, true, false, menu, menu.overlaidWith (TsLookAndFeel::color_white.withMultipliedAlpha (0.5f)) },
    };
    for (auto& c : cases)
    {
        // The image starts in the menu colour because an item that is not highlighted is expected
        // to leave that colour showing.
        const auto image = uitest::drawn (200, 40, menu, [&] (Graphics& g) {
            lnf.drawPopupMenuItem (g, { 0, 0, 200, 40 }, false, c.active, c.highlighted, c.ticked, false, String (CharPointer_UTF8 ("\xe2\x96\xa0\xe2\x96\xa0")), {}, nullptr, nullptr); // two squares: solid ink
        });
        // The top right corner is clear of the text, so it shows the item's background alone.
        EXPECT_EQ (argb (image.getPixelAt (199, 0)), argb (c.background)) << c.name;
        EXPECT_TRUE (colourCloseTo (strongestInk (image, c.background), c.text, 3)) << c.name << ": " << argb (strongestInk (image, c.background));
    }
}

TEST (PopupMenuDrawing, IndentFollowsTheItemWidthAndLargeMenusInsetByFive)
{
    TsLookAndFeel lnf;
    const auto menu = TsLookAndFeel::color_background_brighter1;
    const String text = "III";
    // Clears to the menu colour and measures against the same colour, so the column found belongs
    // to what paint drew.
    const auto inkOf = [&] (int width, int height, auto&& paint) {
        return firstInkColumn (uitest::drawn (width, height, menu, paint), menu);
    };
    // Paints a plain active item filling the whole image and returns the column where its text
    // starts.
    const auto itemInk = [&] (int width, int height) {
        return inkOf (width, height, [&] (Graphics& g) { lnf.drawPopupMenuItem (g, { 0, 0, width, height }, false, true, false, false, false, text, {}, nullptr, nullptr); });
    };
    // Where the text's first ink lies when drawn at x 0 in the menu font.
    const auto textInk = [&] {
        return inkOf (200, 60, [&] (Graphics& g) {
            g.setColour (TsLookAndFeel::color_white);
            g.setFont (lnf.getPopupMenuFont());
            g.drawFittedText (text, 0, 0, 200, 60, Justification::centredLeft, 1);
        });
    };

    // A glyph does not start exactly at its origin. Measuring that offset separately leaves only
    // the indent to compare: an item 60 wide is indented 60 / 20 = 3, so its ink starts at 3 +
    // bearing.
    const auto bearing = textInk();
    EXPECT_EQ (itemInk (200, 30), 5 + bearing) << "200 / 20 is capped at 5";
    EXPECT_EQ (itemInk (60, 30), 3 + bearing) << "60 / 20";
    EXPECT_EQ (itemInk (40, 30), 2 + bearing);

    lnf.largePopupMenu = true;
    // The offset is measured again because the large menu uses a bigger font. The inset item is
    // still wide enough for its indent to be capped at 5.
    EXPECT_EQ (itemInk (200, 50), 5 + 5 + textInk()) << "inset 5, then indented 5";
}

TEST (PopupMenuDrawing, SubMenuArrowTakesTheHighlightColourOnATickedItem)
{
    TsLookAndFeel lnf;
    const auto lit = TsLookAndFeel::color_background_darker1;
    const auto image = uitest::drawn (200, 30, lit, [&] (Graphics& g) {
        // Highlighted, ticked and with a submenu at once, so the text and the arrow have to differ
        // in colour within one item.
        lnf.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, true, true, true, String (CharPointer_UTF8 ("\xe2\x96\xa0\xe2\x96\xa0")), {}, nullptr, nullptr);
    });
    // The arrow sits at the right end of the item.
    const auto arrow = strongestInk (image.getClippedImage ({ 180, 0, 20, 30 }), lit);
    // Text and arrow are told apart by channel: grey-white has red and green close together, while
    // the cyan accent has far more blue than red.
    EXPECT_GT (arrow.getRed(), lit.getRed() + 40) << "an arrow is drawn: " << argb (arrow);
    EXPECT_LT (std::abs (arrow.getRed() - arrow.getGreen()), 30) << "grey-white, not the cyan accent: " << argb (arrow);
    // The crop holds the text but not the arrow at columns 180 to 199, so each ink is measured
    // without the other.
    const auto text = strongestInk (image.getClippedImage ({ 0, 0, 60, 30 }), lit);
    EXPECT_GT (text.getBlue(), text.getRed() + 80) << "the text keeps the cyan accent: " << argb (text);
}

TEST (PopupMenuDrawing, SeparatorIsAFaintLineInset5)
{
    TsLookAndFeel lnf;
    // The item is 9 high, so its middle is in row 4. The first flag marks it as a separator, and
    // the text is empty.
    const auto image = uitest::drawn (100, 9, clearBackground, [&] (Graphics& g) { lnf.drawPopupMenuItem (g, { 0, 0, 100, 9 }, true, true, false, false, false, {}, {}, nullptr, nullptr); });
    EXPECT_TRUE (colourCloseTo (image.getPixelAt (50, 4), TsLookAndFeel::color_white.withAlpha ((uint8) 0x4c))) << argb (image.getPixelAt (50, 4));
    // Columns 4 and 95 are the first ones outside the line, which spans 5 to 94 after an inset of
    // 5 on each side.
    EXPECT_EQ (image.getPixelAt (4, 4).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (95, 4).getAlpha(), 0);
    // The four rows above the line must stay untouched, so no item background is painted there.
    EXPECT_EQ (uitest::pixelsOtherThan (image, { 0, 0, 100, 4 }, clearBackground), 0);
}

class MenuSnapshot : public uitest::DefaultLookAndFeel {};

TEST_F (MenuSnapshot, NormalAndLargeMenus)
{
    const String chinese = CharPointer_UTF8 ("\xe5\x88\xa0\xe9\x99\xa4\xe6\x8e\xa7\xe5\x88\xb6\xe5\x99\xa8"); // 删除控制器
    for (bool large : { false, true })
    {
        lnf.largePopupMenu = large;
        const int itemH = large ? 34 : 22;
        // Six items and one separator of 9: 22 x 6 + 9 = 141 rows for the normal menu, 34 x 6 + 9
        // = 213 for the large one.
        const auto image = uitest::drawn (220, itemH * 6 + 9, clearBackground, [&] (Graphics& g) {
            lnf.drawPopupMenuBackground (g, 220, itemH * 6 + 9);
            int y = 0;
            // Draws one item at y and moves y down, so the order of calls is the order in the
            // menu.
            const auto item = [&] (const String& text, bool active, bool lit, bool ticked, bool sub, const String& key) {
                lnf.drawPopupMenuItem (g, { 0, y, 220, itemH }, false, active, lit, ticked, sub, text, key, nullptr, nullptr);
                y += itemH;
            };
            item ("Learn MIDI CC", true, false, false, false, {});
            item ("CC 74", true, false, true, false, {});
            item ("Highlighted", true, true, false, false, "Ctrl+H");
            // Drawn without the helper because a separator is 9 high instead of itemH, so y is
            // advanced by hand.
            lnf.drawPopupMenuItem (g, { 0, y, 220, 9 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
            y += 9;
            item ("Assign", true, true, false, true, {});
            item (chinese, true, false, false, false, {});
            item ("Disabled", false, true, false, false, {});
        });
        saveSnapshot (image, large ? "ui/popup_menu_large" : "ui/popup_menu");
        // The first item is not highlighted, so the right edge near the top still shows the panel
        // colour.
        EXPECT_EQ (argb (image.getPixelAt (219, 1)), argb (TsLookAndFeel::color_background_brighter1));
    }
}

TEST (CallOutBoxDrawing, TranslucentPanelOverAShadow)
{
    TsLookAndFeel lnf;
    Component content;
    content.setSize (60, 40);
    Component parent;
    parent.setSize (300, 300);
    // Declared after content and parent, so it is destroyed before the two components it refers
    // to.
    CallOutBox box (content, { 100, 10, 20, 20 }, &parent);
    Path path;
    path.addRectangle (10.0f, 10.0f, 80.0f, 50.0f);
    // Starts as a null image, so it can be valid afterwards only if the drawing call filled it.
    Image cached;
    // Cleared to white so that the shadow shows up as darkening.
    const auto image = uitest::drawn (box.getWidth(), box.getHeight(), Colours::white, [&] (Graphics& g) { lnf.drawCallOutBoxBackground (box, g, path, cached); });
    EXPECT_TRUE (cached.isValid()) << "the shadow is kept for the next paint";
    // Inside, the panel colour over its own shadow: close to the palette background.
    EXPECT_TRUE (colourCloseTo (image.getPixelAt (50, 35), TsLookAndFeel::color_background, 12)) << argb (image.getPixelAt (50, 35));
    // The panel path ends at y = 10 + 50 = 60, so row 63 is 3 pixels below it. Plain white would
    // have brightness 1.
    EXPECT_LT (image.getPixelAt (50, 63).getBrightness(), 0.95f) << "shadow below the panel";
}
} // namespace
