/*
 * Draws a button entirely through its child images and label, and keeps its state in which image
 * is visible: isActive() simply asks whether the active image shows. Hovering swaps the normal and
 * hover images, and a left release shows the active one and then calls onActivate. The mouse
 * handlers do not call the base class, so a mouse click reaches the owner through onActivate and
 * not through the framework's own click callback. The toggle state is updated in setActive()
 * alone.
 */
#include "synth/editor/sections/SvgAndTextButtonVarlo.h"

#include "ui/TsLookAndFeel.h"

#include <cmath>

SvgAndTextButtonVarlo::SvgAndTextButtonVarlo (const juce::String& text, const juce::String& iconName)
    : normalImage (iconName + "_svg", 1.0),
      hoverImage (iconName + "_hover_svg", 1.0),
      activeImage (iconName + "_active_svg", 1.0),
      label (text, text)
{
    for (juce::Component* child : { (juce::Component*) &label, (juce::Component*) &normalImage,
                                    (juce::Component*) &activeImage, (juce::Component*) &hoverImage })
    {
        // Children are added hidden; the label and the normal image are shown below. They let the
        // mouse through, so the handlers of the button itself receive the events.
        addChildComponent (child);
        child->setInterceptsMouseClicks (false, false);
    }
    label.setVisible (true);
    label.setJustificationType (juce::Justification::centred);
    normalImage.setVisible (true);
    updateTextColour();
    repaint();
}

SvgAndTextButtonVarlo::~SvgAndTextButtonVarlo() = default;

void SvgAndTextButtonVarlo::updateTextColour()
{
    // Reads the image's visibility, so callers must switch the images before calling this.
    label.setColour (juce::Label::textColourId,
                     activeImage.isVisible() ? TsLookAndFeel::color_accent1 : TsLookAndFeel::color_white);
}

void SvgAndTextButtonVarlo::setActive (bool shouldBeActive)
{
    if (shouldBeActive)
    {
        normalImage.setVisible (false);
        hoverImage.setVisible (false);
        activeImage.setVisible (true);
        updateTextColour();
    }
    else
    {
        normalImage.setVisible (true);
        activeImage.setVisible (false);
    }
    repaint();
    // The toggle state follows silently, and onActivate is not called either, so an owner can call
    // setActive() from within onActivate without starting a loop.
    setToggleState (shouldBeActive, juce::dontSendNotification);
}

void SvgAndTextButtonVarlo::mouseMove (const juce::MouseEvent&)
{
    repaint();
}

void SvgAndTextButtonVarlo::mouseEnter (const juce::MouseEvent&)
{
    if (! (normalImage.isVisible() || hoverImage.isVisible()))
        return; // an active button shows no hover
    normalImage.setVisible (false);
    hoverImage.setVisible (true);
    activeImage.setVisible (false);
    updateTextColour();
    repaint();
}

void SvgAndTextButtonVarlo::mouseExit (const juce::MouseEvent&)
{
    // Done before the active check, so an active button takes over the parent's cursor too.
    if (auto* parent = getParentComponent())
        setMouseCursor (parent->getMouseCursor());
    if (isActive())
        return;
    normalImage.setVisible (true);
    hoverImage.setVisible (false);
    activeImage.setVisible (false);
    updateTextColour();
    repaint();
}

void SvgAndTextButtonVarlo::mouseDown (const juce::MouseEvent&)
{
    // The framework button's own press handling is not wanted: the release activates.
}

void SvgAndTextButtonVarlo::mouseUp (const juce::MouseEvent& e)
{
    // Only a left click on an enabled button chooses it.
    if (! e.mods.isLeftButtonDown() || ! isEnabled())
        return;
    normalImage.setVisible (false);
    hoverImage.setVisible (false);
    activeImage.setVisible (true);
    updateTextColour();
    repaint();
    // The active image already shows when the owner is called, so isActive() is true inside the
    // callback.
    if (onActivate)
        onActivate();
}

void SvgAndTextButtonVarlo::paint (juce::Graphics&)
{
    // Only the children show.
}

void SvgAndTextButtonVarlo::resized()
{
    const int w = std::max (getWidth(), 0);
    const int h = std::max (getHeight(), 0);
    const auto font = label.getFont();
    const int fontH = (int) (font.getHeight() + 2.0f);
    // Rounded up so that the text is not cut. The label ends at the right edge: with w = 100 and
    // textW = 30 it starts at 60 and is 40 wide.
    const int textW = (int) std::ceil (font.getStringWidthFloat (label.getText()));
    label.setBounds (w - textW - 10, (h - fontH) / 2, textW + 10, fontH);

    for (auto* image : { &normalImage, &hoverImage, &activeImage })
    {
        // Beside a text the icon is a fixed 35 x 35, centred in height: h = 45 puts it at y = 5.
        // Without a text it fills the button.
        if (label.getText().isNotEmpty())
            image->setBounds (0, (h - 35) / 2, 35, 35);
        else
            image->setBounds (0, 0, getWidth(), getHeight());
    }
}
