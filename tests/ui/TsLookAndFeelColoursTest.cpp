/*
 * Pins the colours and starting values a TsLookAndFeel has straight after construction, so an
 * accidental change fails with a value rather than showing up on screen. Compile-time assertions
 * first tie the local keyboard colour ids to JUCE's, because the table test then looks colours up
 * by the local ids. The tests after it check the colour scheme, the palette constants and the
 * plain members. A test that needs an instance builds its own, so nothing carries over between
 * tests and their order is free.
 */
#include "tests/ui/LookAndFeelFixture.h"

#include "ui/MidiKeyboardColourIds.h"

// Only the keyboard's colour ids are taken from this module's header; the module is not linked.
#include <juce_audio_utils/juce_audio_utils.h>

namespace
{
// The look and feel's own copy of the keyboard colour ids is JUCE's numbering.
static_assert ((int) MidiKeyboardColourIds::whiteNoteColourId == (int) juce::MidiKeyboardComponent::whiteNoteColourId);
// The enumerators belong to two unrelated enums, so both sides are cast to int before comparing.
// They are compile-time constants, so naming them needs no symbol from the audio module, and a
// mismatch stops the build.
static_assert ((int) MidiKeyboardColourIds::blackNoteColourId == (int) juce::MidiKeyboardComponent::blackNoteColourId);
static_assert ((int) MidiKeyboardColourIds::keySeparatorLineColourId == (int) juce::MidiKeyboardComponent::keySeparatorLineColourId);
static_assert ((int) MidiKeyboardColourIds::mouseOverKeyOverlayColourId == (int) juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId);
static_assert ((int) MidiKeyboardColourIds::keyDownOverlayColourId == (int) juce::MidiKeyboardComponent::keyDownOverlayColourId);
// These six ids are the keyboard ids the colour table below looks up. Another keyboard id added
// there needs its own assertion here, or a different numbering would go unnoticed.
static_assert ((int) MidiKeyboardColourIds::shadowColourId == (int) juce::MidiKeyboardComponent::shadowColourId);

using namespace juce;

struct ColourCase
{
    // A plain int, because the rows mix ids from the enums of many component classes, which
    // convert to it implicitly.
    int id;
    const char* name;
    // Alpha comes first, then red, green and blue: 0x1affffff is white with alpha 0x1a, 26 of 255,
    // or about a tenth opaque.
    uint32 argb;
};

TEST (TsLookAndFeelColours, ConstructorInstallsTheColourTable)
{
    // Expected values are literals, not palette constants, so editing a constant fails here
    // instead of moving both sides together. The combo's focused outline, 0x8054d9ff, has the red,
    // green and blue of color_accent1 (0xff54d9ff) with alpha 0x80, about half.
    const ColourCase cases[] = {
        { Label::textColourId, "Label text", 0xffd1d2d7 },
        { ComboBox::outlineColourId, "combo outline: pure white, not the palette white", 0x1affffff },
        { ComboBox::focusedOutlineColourId, "combo focused outline", 0x8054d9ff },
        { ComboBox::textColourId, "combo text", 0xffd1d2d7 },
        { ComboBox::arrowColourId, "combo arrow", 0x4cd1d2d7 },
        { ComboBox::backgroundColourId, "combo background", 0x001d1f34 },
        { PopupMenu::backgroundColourId, "menu background", 0xff26293c },
        { PopupMenu::textColourId, "menu text", 0xffd1d2d7 },
        { PopupMenu::headerTextColourId, "menu header", 0xffd1d2d7 },
        { PopupMenu::highlightedTextColourId, "menu highlighted text is translucent", 0xf1f1f2ff },
        { PopupMenu::highlightedBackgroundColourId, "menu highlight", 0xff222538 },
        { TextButton::buttonColourId, "button", 0xff303145 },
        { TextButton::buttonOnColourId, "button on", 0xff54d9ff },
        { TextButton::textColourOffId, "button text off", 0xffd1d2d7 },
        { TextButton::textColourOnId, "button text on", 0xff000000 },
        { LassoComponent<int>::lassoFillColourId, "lasso fill", 0x26fabb42 },
        { LassoComponent<int>::lassoOutlineColourId, "lasso outline", 0x26fabb42 },
        { MidiKeyboardColourIds::blackNoteColourId, "black key, off the palette by a shade", 0xff1d2034 },
        { MidiKeyboardColourIds::whiteNoteColourId, "white key", 0xff989bac },
        { MidiKeyboardColourIds::shadowColourId, "keyboard shadow", 0x00000000 },
        { MidiKeyboardColourIds::keySeparatorLineColourId, "key separator", 0xff1d2034 },
        { MidiKeyboardColourIds::keyDownOverlayColourId, "key down", 0xff54d9ff },
        { MidiKeyboardColourIds::mouseOverKeyOverlayColourId, "key hover", 0x99d1d2d7 },
        { AlertWindow::backgroundColourId, "alert background", 0xff1d1f34 },
        { AlertWindow::textColourId, "alert text", 0xffd1d2d7 },
        { AlertWindow::outlineColourId, "alert outline", 0xff54d9ff },
        { ResizableWindow::backgroundColourId, "window background", 0xff1d1f34 },
        { Slider::thumbColourId, "thumb", 0xffd1d2d7 },
        { Slider::rotarySliderFillColourId, "rotary fill", 0xff54d9ff },
        { Slider::rotarySliderOutlineColourId, "rotary outline", 0x1ad1d2d7 },
        { Slider::backgroundColourId, "slider background", 0xff54d9ff },
        { TextEditor::textColourId, "editor text", 0xffd1d2d7 },
        { TextEditor::backgroundColourId, "editor background", 0x001d1f34 },
        { TextEditor::focusedOutlineColourId, "editor focused outline", 0xff54d9ff },
        { TextEditor::highlightColourId, "editor highlight", 0x4c54d9ff },
        { TextEditor::highlightedTextColourId, "editor highlighted text", 0xffd1d2d7 },
        { TextEditor::outlineColourId, "editor outline", 0xff5a5c6a },
        { TextEditor::shadowColourId, "editor shadow", 0x001d1f34 },
        { ToggleButton::tickColourId, "tick", 0xff54d9ff },
        { ToggleButton::tickDisabledColourId, "tick disabled", 0xff5a5c6a },
        // Framework defaults of the dark scheme that the drawing reads.
        { Label::backgroundColourId, "label background (framework)", 0x00000000 },
        { Label::outlineColourId, "label outline (framework)", 0x00000000 },
        { Slider::trackColourId, "slider track (framework)", 0xff181f22 },
        { TooltipWindow::backgroundColourId, "tooltip background (framework)", 0xff181f22 },
        { TooltipWindow::textColourId, "tooltip text (framework)", 0xffffffff },
        { TooltipWindow::outlineColourId, "tooltip outline (framework)", 0x00000000 },
    };

    TsLookAndFeel lnf;
    // EXPECT, unlike ASSERT, lets the loop go on after a mismatch, so one run reports every wrong
    // row by its name.
    for (auto& c : cases)
        EXPECT_EQ (uitest::argb (lnf.findColour (c.id)), uitest::argb (Colour (c.argb))) << c.name;
}

// Drawing code can read the scheme directly, without a colour id, so the table test alone would
// not notice a wrong scheme entry.
TEST (TsLookAndFeelColours, SchemeWidgetBackgroundAndOutlineAreThePaletteBackground)
{
    TsLookAndFeel lnf;
    // A reference into lnf, valid only while lnf lives.
    auto& scheme = lnf.getCurrentColourScheme();
    EXPECT_EQ (scheme.getUIColour (LookAndFeel_V4::ColourScheme::widgetBackground).getARGB(), 0xff1d1f34u);
    // Same red, green and blue as the widget background but alpha 0, so an outline in this colour
    // is invisible. getARGB keeps the colour part even at alpha 0, which tells this value from
    // transparent black, 0x00000000.
    EXPECT_EQ (scheme.getUIColour (LookAndFeel_V4::ColourScheme::outline).getARGB(), 0x001d1f34u);
    // Another instance starts from the framework's scheme again.
    EXPECT_NE (LookAndFeel_V4().getCurrentColourScheme().getUIColour (LookAndFeel_V4::ColourScheme::outline).getARGB(), 0x001d1f34u);
}

TEST (TsLookAndFeelColours, PaletteConstants)
{
    // Some names share a value: color_background and color_background_darker2 are both 0xff1d1f34,
    // color_accent1 and color_accent2_2 both 0xff54d9ff. Each has its own row, so changing one of
    // a pair is still noticed.
    const std::pair<Colour, uint32> cases[] = {
        { TsLookAndFeel::color_background, 0xff1d1f34 },
        { TsLookAndFeel::color_background_darker1, 0xff222538 },
        { TsLookAndFeel::color_background_darker2, 0xff1d1f34 },
        { TsLookAndFeel::color_background_darker3, 0xff1a1d30 },
        { TsLookAndFeel::color_background_brighter1, 0xff26293c },
        { TsLookAndFeel::color_background_brighter2, 0xff303145 },
        { TsLookAndFeel::color_background_brighter3, 0xff313447 },
        { TsLookAndFeel::color_background_brighter4, 0xff3f414d },
        { TsLookAndFeel::color_accent1, 0xff54d9ff },
        { TsLookAndFeel::color_accent_svg_varlo, 0xffbc87ff },
        { TsLookAndFeel::color_white, 0xffd1d2d7 },
        { TsLookAndFeel::color_bright_white, 0xf1f1f2ff },
        { TsLookAndFeel::color_grey, 0xff5a5c6a },
        { TsLookAndFeel::color_accent2, 0xfffabb42 },
        { TsLookAndFeel::color_accent2_2, 0xff54d9ff },
    };
    for (auto& [colour, expected] : cases)
        EXPECT_EQ (uitest::argb (colour), uitest::argb (Colour (expected)));
    EXPECT_EQ (TsLookAndFeel::defaultFontSize, 12.0f);
}

TEST (TsLookAndFeelColours, MembersStartEmptyButTheFaces)
{
    // 17 differs from both 0 and defaultFontSize (12), so the value found in fontSize shows
    // whether it came from the argument, the default or neither.
    TsLookAndFeel lnf (17.0f);
    EXPECT_EQ (lnf.fontSize, 0.0f) << "the constructor's argument is not read";
    EXPECT_FALSE (lnf.largePopupMenu);
    // Only the presence of the two faces is checked, not which fonts they are.
    ASSERT_NE (lnf.regularTypeface, nullptr);
    ASSERT_NE (lnf.boldTypeface, nullptr);
}
} // namespace
