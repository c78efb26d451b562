// Text buttons, toggle buttons, text editors, combo boxes and labels.
#include "ui/TsLookAndFeel.h"

using namespace juce;

namespace
{
// Holds a height between 0.1 and 10000, so a zero or negative size from a setting or a property
// still gives a usable font: 0 becomes 0.1.
float limitedFontHeight (float height)
{
    return jlimit (0.1f, 10000.0f, height);
}

// Marks labels made by createComboBoxTextBox. positionComboBoxText reads it to choose the width
// and drawLabel to decide on shrinking, so the three must share this key.
const Identifier stretchToFit ("stretch-to-fit");
const Identifier fontSizeProperty ("font-size");
} // namespace

void TsLookAndFeel::drawButtonBackground (Graphics& g, Button& button, const Colour& backgroundColour,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The half-pixel inset leaves the shape one pixel smaller than the button: a width of 100
    // spans 0.5 to 99.5. The jmax calls stop a zero-sized button from giving a negative size.
    const auto area = Rectangle<float> (0.5f, 0.5f, (float) jmax (button.getWidth() - 1, 0), (float) jmax (button.getHeight() - 1, 0));

    // A button that toggles on click keeps the colour passed in while the mouse is over it; other
    // buttons swap to their "on" colour when hovered or pressed.
    auto colour = backgroundColour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    if ((shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown) && ! button.getClickingTogglesState())
        colour = button.findColour (TextButton::buttonOnColourId);
    g.setColour (colour);

    constexpr float cornerSize = 3.0f;
    if (! (button.isConnectedOnLeft() || button.isConnectedOnRight() || button.isConnectedOnTop() || button.isConnectedOnBottom()))
    {
        g.fillRoundedRectangle (area, cornerSize);
        return;
    }

    // A corner is rounded when neither of the two sides meeting there is connected. A button
    // joined on its left alone gets square left corners and round right ones, so a row of joined
    // buttons reads as one shape.
    const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    Path path;
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), cornerSize, cornerSize,
                              ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
    g.fillPath (path);
}

void TsLookAndFeel::drawButtonText (Graphics& g, TextButton& button, bool shouldDrawButtonAsHighlighted, bool)
{
    // getTextButtonFont supplies the typeface and style, but its height is replaced by fontSize,
    // so the text does not grow with the button.
    const auto font = getTextButtonFont (button, button.getHeight()).withHeight (limitedFontHeight (fontSize));
    g.setFont (font);

    Colour colour;
    if (button.getClickingTogglesState())
    {
        // When on, the text takes the colour that fills the button when off, which contrasts with
        // the "on" fill behind it. Hover has no effect in this state.
        if (button.getToggleState())
            colour = button.findColour (TextButton::buttonColourId);
        else
            colour = shouldDrawButtonAsHighlighted ? color_accent1 : button.findColour (TextButton::textColourOffId);
    }
    else
    {
        colour = button.findColour ((button.getToggleState() || shouldDrawButtonAsHighlighted) ? TextButton::textColourOnId
                                                                                                : TextButton::textColourOffId);
    }
    g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const int height = button.getHeight(), width = button.getWidth();
    // For an 80 by 24 button and a font height of 14, yIndent is 4, cornerSize 12 and fontHeight
    // 8. A free side is indented by min (8, 2 + 12 / 2) = 8, a connected side by 2 + 12 / 4 = 5,
    // so with both sides free the text gets 64 pixels.
    const int yIndent = jmin (4, roundToInt ((float) height * 0.3f));
    const int cornerSize = jmin (height, width) / 2;
    const int fontHeight = roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = width - leftIndent - rightIndent;

    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, height - yIndent * 2, Justification::centred, 2);
}

void TsLookAndFeel::drawToggleButton (Graphics& g, ToggleButton& button, bool, bool)
{
    // A round indicator only: the caption is not drawn.
    const auto colour = button.getToggleState() ? color_accent1 : color_grey;
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    // The half-transparent disc goes first, then an opaque one two pixels further in, which leaves
    // a soft rim. At 16 by 16 the diameters are 14 and 10.
    g.setColour (colour.withAlpha ((uint8) 0x80));
    g.fillEllipse (1.0f, 1.0f, jmax (w - 2.0f, 0.0f), jmax (h - 2.0f, 0.0f));
    g.setColour (colour.withAlpha ((uint8) 0xff));
    g.fillEllipse (3.0f, 3.0f, jmax (w - 6.0f, 0.0f), jmax (h - 6.0f, 0.0f));
}

void TsLookAndFeel::drawTextEditorOutline (Graphics& g, int width, int height, TextEditor& editor)
{
    // A line along the bottom edge only.
    g.setColour (editor.findColour (editor.hasKeyboardFocus (true) ? TextEditor::focusedOutlineColourId
                                                                    : TextEditor::outlineColourId));
    if (width > 0)
        g.fillRect (0, height - 1, width, 1);
}

void TsLookAndFeel::drawComboBox (Graphics& g, int width, int height, bool, int, int, int, int, ComboBox& box)
{
    // Inside a property panel's choice row the box has square corners; elsewhere the radius is 3.
    const auto cornerSize = box.findParentComponentOfClass<ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    g.setColour (box.findColour (ComboBox::backgroundColourId));
    g.fillRoundedRectangle (Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), cornerSize);

    // No arrow: a line three pixels above the bottom edge.
    g.setColour (box.findColour (box.hasKeyboardFocus (true) ? ComboBox::focusedOutlineColourId : ComboBox::outlineColourId));
    if (width > 0)
        g.fillRect (0, height - 3, width, 1);
}

// positionComboBoxText puts this font on the label, but drawLabel overrides its height when
// fontSize is positive. The fit test in drawLabel has its own 12, so change both together.
Font TsLookAndFeel::getComboBoxFont (ComboBox&)
{
    return Font (12.0f);
}

Label* TsLookAndFeel::createComboBoxTextBox (ComboBox& box)
{
    auto* label = LookAndFeel_V2::createComboBoxTextBox (box);
    label->getProperties().set (stretchToFit, true);
    return label;
}

void TsLookAndFeel::positionComboBoxText (ComboBox& box, Label& label)
{
    // A label without the mark counts as false. In a box 100 wide, a marked label is 80 wide and
    // another 70.
    const bool stretch = label.getProperties().getWithDefault (stretchToFit, false);
    label.setBounds (1, 1, box.getWidth() - (stretch ? 20 : 30), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void TsLookAndFeel::drawComboBoxTextWhenNothingSelected (Graphics& g, ComboBox& box, Label& label)
{
    LookAndFeel_V2::drawComboBoxTextWhenNothingSelected (g, box, label);
}

void TsLookAndFeel::drawLabel (Graphics& g, Label& label)
{
    g.fillAll (label.findColour (Label::backgroundColourId));

    if (label.isBeingEdited())
    {
        if (label.isEnabled())
            g.setColour (label.findColour (Label::outlineColourId));
    }
    else
    {
        const auto border = label.getBorderSize();
        // Later steps win: the label's own font, then fontSize if positive, then the label's
        // "font-size" property. The combo box shrink below replaces the whole font, typeface
        // included, so it overrides all three.
        auto font = label.getFont();
        if (fontSize > 0.0f)
            font.setHeight (limitedFontHeight (fontSize));
        if (label.getProperties().contains (fontSizeProperty))
            font.setHeight (limitedFontHeight ((float) label.getProperties()[fontSizeProperty]));

        // The fit test rounds the text width up and also shrinks on equality: with 90 pixels here,
        // a text of 89.2 counts as 90 and is drawn at 10.5.
        const Rectangle<int> textArea (border.getLeft(), border.getTop(),
                                       label.getWidth() - border.getLeftAndRight(), label.getHeight() - border.getTopAndBottom());

        // Combo box texts that do not fit at 12 pixels shrink to 10.5 rather than lose their end.
        if ((bool) label.getProperties().getWithDefault (stretchToFit, false)
            && (int) std::ceil (Font (12.0f).getStringWidthFloat (label.getText())) >= textArea.getWidth())
            font = Font (10.5f);

        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        g.setColour (label.findColour (Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);
        g.drawText (label.getText(), textArea, label.getJustificationType(), true);

        // This asks the look and feel, not the label, so an outline colour set on the label itself
        // counts while it is being edited, not here. The drawRect below uses whichever colour its
        // branch left set.
        g.setColour (findColour (Label::outlineColourId).withMultipliedAlpha (alpha));
    }

    g.drawRect (label.getLocalBounds());
}
