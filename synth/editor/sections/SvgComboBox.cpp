/*
 * Lets the JUCE combo box handle the list and its clicks, while a child button draws the arrow. As
 * that button receives no mouse events of its own, the handlers here pass enter and exit on to it
 * and set its pressed look directly.
 */
#include "synth/editor/sections/SvgComboBox.h"

#include "ui/TsLookAndFeel.h"

SvgComboBox::SvgComboBox (const juce::String& text, const juce::String& iconName)
    : juce::ComboBox (juce::String()),
      button (text, iconName)
{
    addAndMakeVisible (button);
    button.setInterceptsMouseClicks (false, false);
}

SvgComboBox::~SvgComboBox() = default;

void SvgComboBox::mouseMove (const juce::MouseEvent&)
{
    button.repaint();
}

void SvgComboBox::mouseEnter (const juce::MouseEvent& e)
{
    // The event is converted to the button's own coordinates before it is handed over.
    button.mouseEnter (e.getEventRelativeTo (&button));
}

void SvgComboBox::mouseExit (const juce::MouseEvent& e)
{
    button.mouseExit (e.getEventRelativeTo (&button));
}

void SvgComboBox::mouseDown (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseDown (e);

    // The arrow's pressed look while the list opens.
    const bool enabled = button.isEnabled();
    // Exactly one image shows: the pressed one if the button is enabled, otherwise the normal one.
    button.normalImage.setVisible (! enabled);
    button.hoverImage.setVisible (false);
    button.pressedImage.setVisible (enabled);
    button.label->setColour (juce::Label::textColourId, button.pressedImage.isVisible() ? juce::Colours::white
                                                                                        : TsLookAndFeel::color_white);
}

void SvgComboBox::mouseUp (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseUp (e);
    // A release is passed on as an exit, even if the pointer is still over the box.
    button.mouseExit (e.getEventRelativeTo (&button));
}

void SvgComboBox::resized()
{
    // The base class lays out its own parts first; then the 20 x 20 arrow goes to the right edge,
    // centred in height. A box of 120 x 30 puts it at (100, 5).
    juce::ComboBox::resized();
    button.setBounds (getWidth() - 20, (getHeight() - 20) / 2, 20, 20);
}
