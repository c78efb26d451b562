/*
 * Fills in the palette and typefaces that the interface's look and feel works with. The
 * constructor registers default colours under JUCE's colour ids, which apply where a component has
 * set none of its own, adjusts two entries of the colour scheme, and then takes its faces from the
 * process-wide set. getTypefaceForFont answers with the regular face stored by that last step.
 */
#include "ui/TsLookAndFeel.h"

#include "ui/InterfaceTypefaces.h"

#include "ui/MidiKeyboardColourIds.h"

TsLookAndFeel::TsLookAndFeel (float)
{
    using namespace juce;

    setColour (Label::textColourId, color_white);
    // The uint8 cast picks the byte overload of withAlpha over the float one; 0x1a is 26 of 255,
    // about 10 percent opaque.
    setColour (ComboBox::outlineColourId, Colours::white.withAlpha ((uint8) 0x1a));
    setColour (ComboBox::focusedOutlineColourId, color_accent1.withAlpha ((uint8) 0x80));
    setColour (ComboBox::textColourId, color_white);
    setColour (ComboBox::arrowColourId, color_white.withAlpha ((uint8) 0x4c));
    setColour (ComboBox::backgroundColourId, color_background.withAlpha ((uint8) 0));
    setColour (PopupMenu::backgroundColourId, color_background_brighter1);
    setColour (PopupMenu::textColourId, color_white);
    setColour (PopupMenu::headerTextColourId, color_white);
    setColour (PopupMenu::highlightedTextColourId, color_bright_white);
    setColour (PopupMenu::highlightedBackgroundColourId, color_background_darker1);
    setColour (TextButton::buttonColourId, color_background_brighter2);
    setColour (TextButton::buttonOnColourId, color_accent1);
    setColour (TextButton::textColourOffId, color_white);
    // Black, because buttonOnColourId above is the bright accent colour.
    setColour (TextButton::textColourOnId, Colours::black);
    // The lasso ids have the same values for every item type, so the int version serves other
    // LassoComponents too. 0x26 is 38 of 255, about 15 percent.
    setColour (LassoComponent<int>::lassoFillColourId, color_accent2.withAlpha ((uint8) 0x26));
    setColour (LassoComponent<int>::lassoOutlineColourId, color_accent2.withAlpha ((uint8) 0x26));
    // The keyboard's dark keys are a shade off the palette background.
    setColour (MidiKeyboardColourIds::blackNoteColourId, Colour (0xff1d2034u));
    setColour (MidiKeyboardColourIds::whiteNoteColourId, Colour (0xff989bacu));
    setColour (MidiKeyboardColourIds::shadowColourId, Colour (0x00000000u));
    setColour (MidiKeyboardColourIds::keySeparatorLineColourId, Colour (0xff1d2034u));
    setColour (MidiKeyboardColourIds::keyDownOverlayColourId, color_accent1);
    setColour (MidiKeyboardColourIds::mouseOverKeyOverlayColourId, color_white.withAlpha ((uint8) 0x99));
    setColour (AlertWindow::backgroundColourId, color_background);
    setColour (AlertWindow::textColourId, color_white);
    setColour (AlertWindow::outlineColourId, color_accent1);
    setColour (ResizableWindow::backgroundColourId, color_background);
    setColour (Slider::thumbColourId, color_white);
    setColour (Slider::rotarySliderFillColourId, color_accent1);
    setColour (Slider::rotarySliderOutlineColourId, color_white.withAlpha ((uint8) 0x1a));
    setColour (Slider::backgroundColourId, color_accent1);
    setColour (TextEditor::textColourId, color_white);
    setColour (TextEditor::backgroundColourId, color_background.withAlpha ((uint8) 0));
    setColour (TextEditor::focusedOutlineColourId, color_accent1);
    setColour (TextEditor::highlightColourId, color_accent1.withAlpha ((uint8) 0x4c));
    setColour (TextEditor::highlightedTextColourId, color_white);
    setColour (TextEditor::outlineColourId, color_grey);
    setColour (TextEditor::shadowColourId, color_background.withAlpha ((uint8) 0));

    // Only code that reads the scheme itself sees these (the call-out box does).
    auto& scheme = getCurrentColourScheme();
    // Writing into the scheme does not rerun its mapping to colour ids, so the colours set above
    // stay.
    scheme.setUIColour (ColourScheme::widgetBackground, color_background);
    scheme.setUIColour (ColourScheme::outline, color_background.withAlpha ((uint8) 0));

    setColour (ToggleButton::tickColourId, color_accent1);
    setColour (ToggleButton::tickDisabledColourId, color_grey);

    // The faces are loaded once per process and shared by every instance.
    const auto& faces = getInterfaceTypefaces();
    if (regularTypeface == nullptr)
        regularTypeface = faces.regular;
    if (boldTypeface == nullptr)
        boldTypeface = faces.bold;
    // Keeps boldTypeface usable when the shared set has no bold face; it stays null only if the
    // regular face is null too.
    if (boldTypeface == nullptr)
        boldTypeface = regularTypeface;
    setDefaultSansSerifTypeface (regularTypeface);
}

TsLookAndFeel::~TsLookAndFeel()
{
    // These are counted pointers: only this instance's references go, and the shared set keeps its
    // own.
    boldTypeface = nullptr;
    regularTypeface = nullptr;
}

juce::Typeface::Ptr TsLookAndFeel::getTypefaceForFont (const juce::Font&)
{
    // JUCE asks the default look and feel for typefaces, so this answer counts for the instance
    // that is the process default.
    return regularTypeface;
}
