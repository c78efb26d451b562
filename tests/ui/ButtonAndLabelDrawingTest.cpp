/*
 * Calls the look and feel's draw methods on off-screen images and reads pixels back, so no window
 * is needed. Button states come from a table of expected colours, while label text is compared
 * pixel by pixel with the same text drawn by hand in the expected font. Toggles, text editors and
 * combo boxes are sampled at chosen points. The last test paints a whole panel of controls, saves
 * it as a snapshot and samples a few places on it.
 */
#include "tests/ui/LookAndFeelFixture.h"

namespace
{
using namespace juce;
using uitest::argb;

// Drawing on a transparent ground lets alpha alone tell painted pixels from untouched ones, as the
// corner checks need.
const Colour clear = Colours::transparentBlack;

// The most opaque pixel of an image: inside a glyph stroke, the text colour itself.
Colour mostOpaquePixel (const Image& image)
{
    // Glyph edges are antialiased and have less alpha than the text colour, so the highest alpha
    // belongs to a fully covered pixel. With text at alpha 0x80 the result is that
    // half-transparent colour; with nothing drawn it stays clear.
    Colour best = clear;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}

// Compares channel by channel, alpha included. Half-transparent colours are rounded when stored
// premultiplied by alpha, so an exact match would be too strict. The uint8 channels are promoted
// to int, so a difference may be negative before abs.
bool closeTo (Colour a, Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// One row of the state table. Toggling, the on state and enablement are set on the button itself;
// highlighted and down are handed to the draw methods as arguments, so no mouse is simulated.
struct ButtonCase
{
    const char* name;
    bool togglesOnClick, on, highlighted, down, enabled;
    uint32 background; // at the button's centre
    uint32 text;       // the text's colour (alpha included)
};

TEST (ButtonDrawing, BackgroundAndTextColoursByState)
{
    // The rows show which state wins. A disabled button at rest has both colours at alpha 0x80,
    // but once highlighted its background is fully opaque and just the text is halved. A toggle
    // that is on takes the off background, 0xff303145, as its text colour, where a plain button
    // that is on takes black.
    const ButtonCase cases[] = {
        { "plain, resting", false, false, false, false, true, 0xff303145, 0xffd1d2d7 },
        { "plain, highlighted: accent, black text", false, false, true, false, true, 0xff54d9ff, 0xff000000 },
        { "plain, pressed: accent, text as resting", false, false, false, true, true, 0xff54d9ff, 0xffd1d2d7 },
        { "plain, on", false, true, false, false, true, 0xff54d9ff, 0xff000000 },
        { "plain, disabled and highlighted: accent at full alpha, text at half", false, false, true, false, false, 0xff54d9ff, 0x80000000 },
        { "plain, disabled", false, false, false, false, false, 0x80303145, 0x80d1d2d7 },
        { "toggle, off, highlighted keeps its background, accent text", true, false, true, false, true, 0xff303145, 0xff54d9ff },
        { "toggle, on: text in the off background colour", true, true, false, false, true, 0xff54d9ff, 0xff303145 },
        { "toggle, on, highlighted", true, true, true, true, true, 0xff54d9ff, 0xff303145 },
        { "toggle, off, resting", true, false, false, false, true, 0xff303145, 0xffd1d2d7 },
    };

    TsLookAndFeel lnf;
    // Strokes must be thick enough to cover whole pixels, or mostOpaquePixel would return a
    // blended edge instead of the text colour.
    lnf.fontSize = 30.0f;
    Component parent;
    for (auto& c : cases)
    {
        // Made anew for each row, so no state carries over; its destructor takes it out of the
        // parent.
        TextButton button ("Ab");
        parent.addAndMakeVisible (button);
        button.setLookAndFeel (&lnf);
        button.setBounds (0, 0, 120, 50);
        button.setClickingTogglesState (c.togglesOnClick);
        button.setToggleState (c.on, dontSendNotification);
        button.setEnabled (c.enabled);

        // TextButton picks its colour id by toggle state in the same way when it paints itself, so
        // the method gets the colour it would get in use.
        const auto passed = button.findColour (c.on ? TextButton::buttonOnColourId : TextButton::buttonColourId);
        // Background and text go to separate images; on a shared one a glyph could cover the
        // sampled centre at (60, 25).
        const auto background = uitest::drawn (120, 50, clear, [&] (Graphics& g) { lnf.drawButtonBackground (g, button, passed, c.highlighted, c.down); });
        EXPECT_TRUE (closeTo (background.getPixelAt (60, 25), Colour (c.background))) << c.name << ": " << argb (background.getPixelAt (60, 25));
        EXPECT_EQ (background.getPixelAt (0, 0).getAlpha(), 0) << c.name << ": rounded corner";

        const auto text = uitest::drawn (120, 50, clear, [&] (Graphics& g) { lnf.drawButtonText (g, button, c.highlighted, c.down); });
        EXPECT_TRUE (closeTo (mostOpaquePixel (text), Colour (c.text))) << c.name << ": " << argb (mostOpaquePixel (text));
        button.setLookAndFeel (nullptr);
    }
}

TEST (ButtonDrawing, ConnectedEdgesLoseTheirRoundCorners)
{
    TsLookAndFeel lnf;
    TextButton button;
    button.setBounds (0, 0, 40, 20);
    button.setConnectedEdges (Button::ConnectedOnLeft);
    const auto image = uitest::drawn (40, 20, clear, [&] (Graphics& g) { lnf.drawButtonBackground (g, button, TsLookAndFeel::color_accent1, false, false); });
    // The corner pixel may still be partly covered, so the check asks for clear presence, above
    // 0x30, and not for full alpha.
    EXPECT_GT (image.getPixelAt (0, 0).getAlpha(), 0x30) << "left corners square";
    EXPECT_EQ (image.getPixelAt (39, 0).getAlpha(), 0) << "right corners round";
}

TEST (ButtonDrawing, TextHeightComesFromFontSize)
{
    TsLookAndFeel lnf;
    TextButton button ("Save");
    button.setBounds (0, 0, 80, 30);
    // The look and feel is captured by reference, so each call draws with the font size set just
    // before it.
    const auto draw = [&] { return uitest::drawn (80, 30, clear, [&] (Graphics& g) { lnf.drawButtonText (g, button, false, false); }); };

    EXPECT_EQ (uitest::pixelsOtherThan (draw(), { 0, 0, 80, 30 }, clear), 0) << "font size 0 draws at 0.1 pixel: nothing shows";
    lnf.fontSize = 12.0f;
    const auto small = uitest::pixelsOtherThan (draw(), { 0, 0, 80, 30 }, clear);
    lnf.fontSize = 20.0f;
    EXPECT_GT (small, 0);
    EXPECT_GT (uitest::pixelsOtherThan (draw(), { 0, 0, 80, 30 }, clear), small);
}

TEST (ToggleButtonDrawing, TwoDiscsInTheStateColourAndNoCaption)
{
    TsLookAndFeel lnf;
    for (bool on : { true, false })
    {
        ToggleButton toggle ("a caption that is not drawn");
        toggle.setBounds (0, 0, 20, 20);
        toggle.setToggleState (on, dontSendNotification);
        // The image is 40 pixels wider than the toggle, leaving room on the right where a caption
        // would show. Highlighted and down are both passed as true, and the expected colours still
        // depend on the toggle state alone.
        const auto image = uitest::drawn (60, 20, clear, [&] (Graphics& g) { lnf.drawToggleButton (g, toggle, true, true); });
        const auto colour = on ? TsLookAndFeel::color_accent1 : TsLookAndFeel::color_grey;
        EXPECT_EQ (argb (image.getPixelAt (10, 10)), argb (colour));
        // The centre belongs to the opaque inner disc; (10, 2), near the top edge, lies on the
        // outer disc, which has the same colour at alpha 0x80.
        EXPECT_TRUE (closeTo (image.getPixelAt (10, 2), colour.withAlpha ((uint8) 0x80), 3)) << argb (image.getPixelAt (10, 2));
        EXPECT_EQ (uitest::pixelsOtherThan (image, { 20, 0, 40, 20 }, clear), 0) << "no text beside the indicator";
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    }
}

TEST (TextEditorDrawing, OnlyABottomLineInTheFocusColour)
{
    TsLookAndFeel lnf;
    TextEditor editor;
    editor.setLookAndFeel (&lnf);
    const auto image = uitest::drawn (50, 10, clear, [&] (Graphics& g) { lnf.drawTextEditorOutline (g, 50, 10, editor); });
    EXPECT_EQ (argb (image.getPixelAt (25, 9)), argb (TsLookAndFeel::color_grey)) << "not focused";
    // The rectangle covers rows 0 to 8, everything above the line in row 9.
    EXPECT_EQ (uitest::pixelsOtherThan (image, { 0, 0, 50, 9 }, clear), 0);
    editor.setLookAndFeel (nullptr);
}

TEST (ComboBoxDrawing, LineThreePixelsAboveTheBottomAndCornersOutsidePropertyPanels)
{
    TsLookAndFeel lnf;
    ComboBox box;
    box.setLookAndFeel (&lnf);
    box.setColour (ComboBox::backgroundColourId, Colours::red);
    const auto image = uitest::drawn (60, 20, clear, [&] (Graphics& g) { lnf.drawComboBox (g, 60, 20, false, 40, 0, 20, 20, box); });
    // Row 17 is the height of 20 less 3. White at alpha 0x1a, about a tenth, over red gives
    // roughly (255, 26, 26).
    EXPECT_TRUE (closeTo (image.getPixelAt (30, 17), Colours::red.overlaidWith (Colours::white.withAlpha ((uint8) 0x1a))))
        << argb (image.getPixelAt (30, 17));
    EXPECT_EQ (argb (image.getPixelAt (30, 19)), argb (Colours::red)) << "nothing below the line";
    // The arguments put the arrow button at x 40 to 59, so (55, 10) is inside it and would catch
    // an arrow.
    EXPECT_EQ (argb (image.getPixelAt (55, 10)), argb (Colours::red)) << "no arrow";
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0xff) << "rounded corner";

    // Inside a property panel the corners are square.
    struct Choice : ChoicePropertyComponent
    {
        // The base constructor that takes just a name is protected, so a derived type is needed to
        // reach it.
        Choice() : ChoicePropertyComponent ("choice") {}
    } property;
    ComboBox inner;
    // The draw arguments are the same as for the first box; being a child of the property
    // component is what makes the corners square.
    property.addAndMakeVisible (inner);
    inner.setColour (ComboBox::backgroundColourId, Colours::red);
    const auto square = uitest::drawn (60, 20, clear, [&] (Graphics& g) { lnf.drawComboBox (g, 60, 20, false, 40, 0, 20, 20, inner); });
    EXPECT_EQ (argb (square.getPixelAt (0, 0)), argb (Colours::red));
    box.setLookAndFeel (nullptr);
}

TEST (ComboBoxDrawing, TextLabelIsStretchedAndPositioned)
{
    TsLookAndFeel lnf;
    ComboBox box;
    box.setBounds (0, 0, 100, 24);
    // createComboBoxTextBox hands over a new label that the caller owns, hence the unique_ptr.
    std::unique_ptr<Label> label (lnf.createComboBoxTextBox (box));
    EXPECT_TRUE ((bool) label->getProperties()["stretch-to-fit"]);
    lnf.positionComboBoxText (box, *label);
    // In a box of 100 by 24 the label starts at (1, 1) and is 22 high. Its width leaves 20 pixels
    // free when stretching, 80, and 30 when not, 70. The property is read anew at each call, so
    // changing it and positioning again is enough.
    EXPECT_EQ (label->getBounds(), Rectangle<int> (1, 1, 80, 22));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 12.0f);
    label->getProperties().set ("stretch-to-fit", false);
    lnf.positionComboBoxText (box, *label);
    EXPECT_EQ (label->getBounds(), Rectangle<int> (1, 1, 70, 22));
}

// A label drawn by the look and feel, and the same text drawn by hand with the expected font.
Image labelImage (TsLookAndFeel& lnf, Label& label)
{
    return uitest::drawn (label.getWidth(), label.getHeight(), clear, [&] (Graphics& g) { lnf.drawLabel (g, label); });
}

// Repeats by hand what drawLabel should produce. The border has to be taken off and the label's
// justification used, because sameImage allows no difference and a shift of one pixel would fail.
Image textImage (const Label& label, const Font& font, Colour colour)
{
    const auto border = label.getBorderSize();
    return uitest::drawn (label.getWidth(), label.getHeight(), clear, [&] (Graphics& g) {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (label.getText(), border.subtractedFrom (label.getLocalBounds()), label.getJustificationType(), true);
    });
}

// Both images are made from the same label, so the size of the first serves for both. Comparing
// them exactly also catches a wrong font height, position or alpha, which a pixel count could
// miss.
bool sameImage (const Image& a, const Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

TEST (LabelDrawing, FontHeightFromFontSizePropertyAndStretch)
{
    const String text = "Resonance";
    // Text width at 12 pixels, rounded up. The last two rows sit on either side of the limit: an
    // area of width12 + 1 keeps the font, while an area of exactly width12 shrinks it.
    const int width12 = (int) std::ceil (Font (12.0f).getStringWidthFloat (text));
    const auto border = BorderSize<int> (1, 5, 1, 5).getLeftAndRight();

    struct Case
    {
        const char* name;
        float fontSize;
        // Void means the label gets no font-size property at all, which differs from a property
        // set to 0.
        var fontSizeProperty;
        bool stretch;
        int textAreaWidth;
        Font expected;
    };
    // The label's own font is 17 pixels high. A font size above 0 replaces that height, and the
    // property replaces the font size. The last row has the property at 16 and still ends at 10.5,
    // so shrinking outranks both.
    const Case cases[] = {
        { "font size 0 keeps the label's own height", 0.0f, {}, false, 200, Font (17.0f) },
        { "font size 12 sets the height", 12.0f, {}, false, 200, Font (17.0f).withHeight (12.0f) },
        { "font-size property wins", 12.0f, 16, false, 200, Font (17.0f).withHeight (16.0f) },
        { "stretch, text narrower by one pixel keeps the font", 12.0f, {}, true, width12 + 1, Font (17.0f).withHeight (12.0f) },
        { "stretch, text as wide as the area shrinks to 10.5", 12.0f, 16, true, width12, Font (10.5f) },
    };

    for (auto& c : cases)
    {
        TsLookAndFeel lnf;
        lnf.fontSize = c.fontSize;
        Label label ({}, text);
        label.setFont (Font (17.0f));
        // The border takes 5 pixels on each side, so adding 10 leaves a text area of exactly
        // textAreaWidth.
        label.setBounds (0, 0, c.textAreaWidth + border, 24);
        if (! c.fontSizeProperty.isVoid())
            label.getProperties().set ("font-size", c.fontSizeProperty);
        label.getProperties().set ("stretch-to-fit", c.stretch);
        label.setLookAndFeel (&lnf);

        EXPECT_TRUE (sameImage (labelImage (lnf, label), textImage (label, c.expected, TsLookAndFeel::color_white))) << c.name;
        label.setLookAndFeel (nullptr);
    }
}

TEST (LabelDrawing, DisabledTextAtHalfAlpha)
{
    TsLookAndFeel lnf;
    lnf.fontSize = 12.0f;
    Label label ({}, "Off");
    label.setBounds (0, 0, 60, 20);
    label.setEnabled (false);
    label.setLookAndFeel (&lnf);
    // The whole image is compared, so the halved alpha must hold at the glyph edges too.
    EXPECT_TRUE (sameImage (labelImage (lnf, label), textImage (label, label.getFont().withHeight (12.0f), TsLookAndFeel::color_white.withMultipliedAlpha (0.5f))));
    label.setLookAndFeel (nullptr);
}

class ControlsSnapshot : public uitest::DefaultLookAndFeel {};

// None of the controls is given a look and feel of its own, so they draw with the default in force
// while the fixture lives.
TEST_F (ControlsSnapshot, ButtonsTogglesComboLabelAndEditor)
{
    Component panel;
    panel.setSize (360, 150);
    TextButton plain ("Save"), toggledOn ("On"), disabled ("Disabled");
    toggledOn.setClickingTogglesState (true);
    toggledOn.setToggleState (true, dontSendNotification);
    disabled.setEnabled (false);
    ToggleButton onSwitch, offSwitch;
    onSwitch.setToggleState (true, dontSendNotification);
    ComboBox combo;
    // Bytes above 127 must go through CharPointer_UTF8; a plain char pointer given to String is
    // expected to hold ASCII.
    combo.addItem (CharPointer_UTF8 ("\xe9\x92\xa2\xe7\x90\xb4 Piano"), 1); // 钢琴
    combo.setSelectedId (1, dontSendNotification);
    Label label ({}, CharPointer_UTF8 ("\xe9\x9f\xb3\xe8\x89\xb2 Sound"));  // 音色
    TextEditor editor;
    editor.setText ("My preset", false);

    Component* all[] = { &plain, &toggledOn, &disabled, &onSwitch, &offSwitch, &combo, &label, &editor };
    for (auto* c : all)
        panel.addAndMakeVisible (c);
    plain.setBounds (10, 10, 80, 26);
    toggledOn.setBounds (100, 10, 80, 26);
    disabled.setBounds (190, 10, 80, 26);
    onSwitch.setBounds (290, 12, 20, 20);
    offSwitch.setBounds (320, 12, 20, 20);
    combo.setBounds (10, 50, 150, 26);
    label.setBounds (180, 50, 150, 26);
    editor.setBounds (10, 100, 200, 26);

    // Painting the panel directly also paints its visible children, so it need not be on the
    // desktop.
    const auto image = uitest::drawn (360, 150, TsLookAndFeel::color_background, [&] (Graphics& g) { panel.paintEntireComponent (g, true); });
    saveSnapshot (image, "ui/controls");
    // Points near the left edge of the buttons stay clear of the centred captions. The toggles are
    // sampled at their centres, (300, 22) and (330, 22), and the editor in its last row, 100 + 26
    // - 1 = 125.
    EXPECT_EQ (argb (image.getPixelAt (12, 23)), argb (TsLookAndFeel::color_background_brighter2));
    EXPECT_EQ (argb (image.getPixelAt (102, 23)), argb (TsLookAndFeel::color_accent1));
    EXPECT_EQ (argb (image.getPixelAt (300, 22)), argb (TsLookAndFeel::color_accent1));
    EXPECT_EQ (argb (image.getPixelAt (330, 22)), argb (TsLookAndFeel::color_grey));
    EXPECT_EQ (argb (image.getPixelAt (100, 125)), argb (TsLookAndFeel::color_grey)) << "editor's bottom line";
}
} // namespace
