// The icon-and-text button: which artwork shows, its text colour, layout and when it clicks.
#include "ui/SvgAndTextButton.h"
#include "ui/TsLookAndFeel.h"

#include "support/Snapshot.h"
#include "ui/IconTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// The artwork on show, which is not the same as the mouse state: painting a hovered button already
// leads to pressed.
enum class Shown
{
    normal,
    hover,
    pressed
};

// Also checks that exactly one of the three images is visible, so each call guards against none or
// two showing at once.
Shown shown (const SvgAndTextButton& b)
{
    EXPECT_EQ ((int) b.normalImage.isVisible() + (int) b.hoverImage.isVisible() + (int) b.pressedImage.isVisible(), 1);
    return b.pressedImage.isVisible() ? Shown::pressed : b.hoverImage.isVisible() ? Shown::hover : Shown::normal;
}

// Reads the colour from the label, which draws the text, not from the button.
juce::Colour textColour (const SvgAndTextButton& b)
{
    return b.label->findColour (juce::Label::textColourId);
}

// A 32 x 32 button inside a larger parent. The mouse handlers are called directly with made-up
// events, so no window or message loop is needed, and positions are relative to the button. The
// button is declared after its parent and so is destroyed first.
struct Fixture : ::testing::Test
{
    juce::Component parent;
    SvgAndTextButton button { "", "settings" };
    int clicks = 0;

    Fixture()
    {
        parent.setBounds (0, 0, 100, 100);
        parent.addAndMakeVisible (button);
        button.setBounds (10, 10, 32, 32);
        button.onClick = [this] { ++clicks; };
    }
    // (16, 16) is the middle of the button.
    void enter() { button.mouseEnter (icontest::mouseAt (button, { 16, 16 })); }
    void press() { button.mouseDown (icontest::mouseAt (button, { 16, 16 })); }
    void releaseAt (juce::Point<float> p) { button.mouseUp (icontest::mouseAt (button, p)); }
};
} // namespace

TEST_F (Fixture, BuildsFromTheIconNameWithTheHoverArtworkTwice)
{
    EXPECT_EQ (button.normalImage.getName(), "settings_svg");
    EXPECT_EQ (button.hoverImage.getName(), "settings_hover_svg");
    // Hover and pressed share a resource name but are separate components, so only their
    // visibility tells the two states apart.
    EXPECT_EQ (button.pressedImage.getName(), "settings_hover_svg");
    EXPECT_EQ (button.normalImage.getScale(), 0.4);
    EXPECT_NE (button.normalImage.getDrawable(), nullptr);
    EXPECT_EQ (shown (button), Shown::normal);
    EXPECT_EQ (textColour (button), TsLookAndFeel::color_white);
    // Back to front: label, normal, pressed, hover; none takes clicks.
    ASSERT_EQ (button.getNumChildComponents(), 4);
    EXPECT_EQ (button.getChildComponent (0), button.label.get());
    EXPECT_EQ (button.getChildComponent (1), &button.normalImage);
    EXPECT_EQ (button.getChildComponent (2), &button.pressedImage);
    EXPECT_EQ (button.getChildComponent (3), &button.hoverImage);
    // The images cover this point, yet the button itself is found, so the mouse events reach its
    // handlers.
    EXPECT_EQ (button.getComponentAt (16, 16), &button);
    // False means the key was not used, so it can pass on to the parent.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST_F (Fixture, EnabledButtonShowsHoverThenPressedAndWhiteText)
{
    enter();
    EXPECT_EQ (shown (button), Shown::hover);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (textColour (button), TsLookAndFeel::color_white);

    // The next paint settles hover into pressed: the hover artwork with pure white text.
    (void) button.createComponentSnapshot (button.getLocalBounds());
    // No mouse button has gone down yet; painting alone caused this change.
    EXPECT_EQ (shown (button), Shown::pressed);
    EXPECT_EQ (textColour (button), juce::Colours::white);

    press();
    EXPECT_EQ (shown (button), Shown::pressed);
    releaseAt ({ 16, 16 });
    // A release over the button returns to hover, not normal, because the mouse is still there.
    EXPECT_EQ (shown (button), Shown::hover);
    EXPECT_EQ (clicks, 1);

    // The exit position lies outside the 32 x 32 button.
    button.mouseExit (icontest::mouseAt (button, { 50, 50 }));
    EXPECT_EQ (shown (button), Shown::normal);
    EXPECT_EQ (textColour (button), TsLookAndFeel::color_white);
    EXPECT_EQ (button.getMouseCursor(), parent.getMouseCursor());
}

// Only an enabled button released over itself clicks.
TEST_F (Fixture, ClicksOnlyWhenEnabledAndReleasedOverItself)
{
    // The two enabled flags are set separately, and the release point is in the button's
    // coordinates.
    struct Case
    {
        bool enabled, parentEnabled;
        juce::Point<float> release;
        int expectedClicks;
    };
    // The button covers 0 to 31 in each direction, so (31, 31) still clicks while x = 32 and x =
    // -1 do not.
    const Case cases[] = {
        { true, true, { 16, 16 }, 1 },
        { true, true, { 0, 0 }, 1 },
        { true, true, { 31, 31 }, 1 },
        { true, true, { 32, 16 }, 0 },  // just right of the button
        { true, true, { -1, 16 }, 0 },
        { true, true, { 60, 80 }, 0 },  // dragged well away
        { false, true, { 16, 16 }, 0 },
        { true, false, { 16, 16 }, 0 }, // a disabled parent disables the button
    };
    for (const auto& c : cases)
    {
        // The same button serves all cases, so the count starts again here, and the exit at the
        // end of the loop closes each mouse visit.
        clicks = 0;
        button.setEnabled (c.enabled);
        parent.setEnabled (c.parentEnabled);
        enter();
        press();
        releaseAt (c.release);
        EXPECT_EQ (clicks, c.expectedClicks) << c.release.toString() << " enabled " << c.enabled << c.parentEnabled;
        button.mouseExit (icontest::mouseAt (button, c.release));
    }
    button.onClick = nullptr;
    // The last case left the parent disabled, so both are enabled again before the press.
    button.setEnabled (true);
    parent.setEnabled (true);
    press();
    releaseAt ({ 16, 16 }); // no callback: only the images change
    EXPECT_EQ (shown (button), Shown::hover);
}

TEST_F (Fixture, DisabledButtonKeepsItsNormalLook)
{
    button.setEnabled (false);
    // Read after disabling and before entering, so the comparison shows the effect of the mouse
    // alone.
    const auto cursorBefore = button.getMouseCursor();
    enter();
    EXPECT_EQ (shown (button), Shown::normal);
    EXPECT_EQ (button.getMouseCursor(), cursorBefore);
    press();
    EXPECT_EQ (shown (button), Shown::normal);
    releaseAt ({ 16, 16 });
    (void) button.createComponentSnapshot (button.getLocalBounds());
    // On an enabled button, entering and then painting would have ended in pressed.
    EXPECT_EQ (shown (button), Shown::normal);
    EXPECT_EQ (textColour (button), TsLookAndFeel::color_white);
}

TEST (SvgAndTextButtonLayout, IconAtTheLeftWithTextAtTheRight)
{
    struct Case
    {
        juce::String text;
        int w, h;
    };
    // Covers no text, a flat box, a normal text and a text wider than its button.
    for (const auto& c : { Case { "", 32, 32 }, Case { "", 20, 25 }, Case { "Save", 120, 40 }, Case { "A much longer text than fits", 60, 30 } })
    {
        SvgAndTextButton button (c.text, "save");
        button.setBounds (0, 0, c.w, c.h);
        const auto font = button.label->getFont();
        // The cast drops the fraction; the check below fixes the result at 17, the font height
        // plus 2.
        const int f = (int) (font.getHeight() + 2.0f);
        const int t = (int) std::ceil (font.getStringWidthFloat (c.text));
        EXPECT_EQ (f, 17);
        // The label is pushed to the right edge and centred vertically: in a 120 x 40 button its y
        // is (40 - 17) / 2 = 11. A text too wide for the button gives a negative x, so its start
        // lies outside.
        EXPECT_EQ (button.label->getBounds(), juce::Rectangle<int> (c.w - t - 10, (c.h - f) / 2, t + 10, f)) << c.text;
        // Without text the icon gets the whole button. With text it gets a 35 x 35 box at the
        // left, which may stick out: at height 30, (30 - 35) / 2 gives -2, since integer division
        // rounds towards zero.
        const auto iconBox = c.text.isEmpty() ? juce::Rectangle<int> (0, 0, c.w, c.h) : juce::Rectangle<int> (0, (c.h - 35) / 2, 35, 35);
        for (auto* image : { &button.normalImage, &button.hoverImage, &button.pressedImage })
            EXPECT_EQ (image->getBounds(), iconBox) << c.text;
    }
}

TEST (SvgAndTextButtonLook, DrawsItsIconAndText)
{
    TsLookAndFeel lookAndFeel (12.0f);
    juce::Component strip;
    // Set on the strip alone, because children without their own look-and-feel use their parent's.
    strip.setLookAndFeel (&lookAndFeel);
    strip.setBounds (0, 0, 260, 40);
    strip.setVisible (true);
    SvgAndTextButton settings ("", "settings"), save ("", "save"), left ("", "arrow_left"), withText ("Save", "save");
    strip.addAndMakeVisible (settings);
    strip.addAndMakeVisible (save);
    strip.addAndMakeVisible (left);
    strip.addAndMakeVisible (withText);
    settings.setBounds (0, 4, 32, 32);
    save.setBounds (40, 7, 25, 25);
    left.setBounds (75, 7, 20, 25);
    withText.setBounds (110, 0, 120, 40);
    // Only this button is entered, so the other three keep their normal artwork for comparison.
    withText.mouseEnter (icontest::mouseAt (withText, { 5, 5 }));

    juce::Image image (juce::Image::ARGB, 260, 40, true);
    {
        juce::Graphics g (image);
        g.fillAll (TsLookAndFeel::color_background);
        // Paints the strip and its children straight into the image, without a window.
        strip.paintEntireComponent (g, false);
    }
    saveSnapshot (image, "svg_and_text_button");

    // The gear's 12.8 px box is centred in the 32 px button: its middle hole shows the
    // background, its teeth ring the text white.
    EXPECT_EQ (image.getPixelAt (16, 20), TsLookAndFeel::color_background);
    bool whiteRing = false;
    // The icon box starts at 16 - 6.4 = 9.6, so columns 9 to 13 cross the left side of the ring.
    // One fully covered pixel is enough.
    for (int x = 9; x < 14; ++x)
        whiteRing = whiteRing || image.getPixelAt (x, 20) == TsLookAndFeel::color_white;
    EXPECT_TRUE (whiteRing);
    // The hovered button shows cyan artwork and pure white text after painting.
    bool cyan = false, white = false;
    // Scans only the area of withText, 110 to 229, so the other buttons cannot supply the colours.
    for (int y = 0; y < 40; ++y)
        for (int x = 110; x < 230; ++x)
        {
            cyan = cyan || image.getPixelAt (x, y) == TsLookAndFeel::color_accent1;
            white = white || image.getPixelAt (x, y) == juce::Colours::white;
        }
    EXPECT_TRUE (cyan);
    EXPECT_TRUE (white);
    // Detaches the look-and-feel before the locals are destroyed.
    strip.setLookAndFeel (nullptr);
}
