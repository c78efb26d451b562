/*
 * Turns mouse events into the choice of one of three stacked icon images and, on release, into the
 * click callback. The enter, exit, down and up handlers set the images' visibility first and then
 * call applyTextColour, which reads that visibility to pick the text colour. There is no separate
 * hover or pressed flag: paint works from the same visibility and has the last word, swapping the
 * hover image for the pressed one after an enter or a release.
 */
#include "ui/SvgAndTextButton.h"

#include "ui/TsLookAndFeel.h"

#include <cmath>

namespace
{
// A label that paints only its text: no background, outline or border.
class TsLabel : public juce::Label
{
public:
    using juce::Label::Label;
    ~TsLabel() override = default;

    void paint (juce::Graphics& g) override
    {
        g.setFont (getFont());
        g.setColour (findColour (juce::Label::textColourId));
        // Text too wide for the label is cut with an ellipsis.
        g.drawText (getText(), getLocalBounds().toFloat(), getJustificationType(), true);
    }
};

// In a 35-pixel icon box the drawing gets 0.4 * 35 = 14 pixels, with a margin of 10.5 on each
// side.
constexpr double iconScale = 0.4;
} // namespace

SvgAndTextButton::SvgAndTextButton (const juce::String& text, const juce::String& iconName)
    : normalImage (iconName + "_svg", iconScale),
      hoverImage (iconName + "_hover_svg", iconScale),
      pressedImage (iconName + "_hover_svg", iconScale),
      label (std::make_unique<TsLabel> (text, text))
{
    for (juce::Component* child : { (juce::Component*) label.get(), (juce::Component*) &normalImage,
                                     (juce::Component*) &pressedImage, (juce::Component*) &hoverImage })
    {
        addChildComponent (child);
        child->setInterceptsMouseClicks (false, false);
    }
    label->setVisible (true);
    label->setJustificationType (juce::Justification::centred);
    normalImage.setVisible (true);
    hoverImage.setVisible (false);
    pressedImage.setVisible (false);
    applyTextColour();
}

SvgAndTextButton::~SvgAndTextButton() = default;

void SvgAndTextButton::applyTextColour()
{
    label->setColour (juce::Label::textColourId, pressedImage.isVisible() ? juce::Colours::white : TsLookAndFeel::color_white);
}

void SvgAndTextButton::mouseMove (const juce::MouseEvent&)
{
    // paint settles the artwork, so a repaint is all a move needs.
    repaint();
}

void SvgAndTextButton::mouseEnter (const juce::MouseEvent&)
{
    const bool enabled = isEnabled();
    if (enabled)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    normalImage.setVisible (! enabled);
    hoverImage.setVisible (enabled);
    pressedImage.setVisible (false);
    applyTextColour();
    repaint();
}

void SvgAndTextButton::mouseExit (const juce::MouseEvent&)
{
    auto* parent = getParentComponent();
    // Takes the parent's cursor, undoing the hand set by mouseEnter.
    setMouseCursor (parent != nullptr ? parent->getMouseCursor() : juce::MouseCursor::NormalCursor);
    normalImage.setVisible (true);
    hoverImage.setVisible (false);
    pressedImage.setVisible (false);
    applyTextColour();
    repaint();
}

void SvgAndTextButton::mouseDown (const juce::MouseEvent&)
{
    const bool enabled = isEnabled();
    normalImage.setVisible (! enabled);
    hoverImage.setVisible (false);
    pressedImage.setVisible (enabled);
    applyTextColour();
}

void SvgAndTextButton::mouseUp (const juce::MouseEvent& e)
{
    const bool enabled = isEnabled();
    normalImage.setVisible (! enabled);
    hoverImage.setVisible (enabled);
    pressedImage.setVisible (false);
    applyTextColour();

    // A press dragged off the button and released elsewhere cancels, and a disabled button
    // never clicks.
    const bool releasedOverButton = getLocalBounds().contains (e.getEventRelativeTo (this).getPosition());
    // The callback comes last, once the artwork is settled; an empty one is skipped.
    if (enabled && releasedOverButton && onClick)
        onClick();
}

// Draws nothing itself; settles which artwork shows (hover turns into pressed at the next
// paint while enabled, a disabled button always shows its normal artwork).
void SvgAndTextButton::paint (juce::Graphics&)
{
    const bool enabled = isEnabled();
    // Read before the images are changed: it is false after an enter, press or release while
    // enabled, and that selects the pressed image here.
    const bool normalWasShowing = normalImage.isVisible();
    normalImage.setVisible (normalWasShowing || ! enabled);
    hoverImage.setVisible (false);
    pressedImage.setVisible (! normalWasShowing && enabled);
    applyTextColour();
}

bool SvgAndTextButton::keyPressed (const juce::KeyPress&)
{
    return false;
}

void SvgAndTextButton::resized()
{
    const int w = juce::jmax (getWidth(), 0);
    const int h = juce::jmax (getHeight(), 0);
    const auto font = label->getFont();
    const int fontHeight = (int) (font.getHeight() + 2.0f);
    const int textWidth = (int) std::ceil (font.getStringWidthFloat (label->getText()));
    // The label ends at the right edge and is 10 pixels wider than its text: in a width of 100, a
    // 41-pixel text gets x = 100 - 41 - 10 = 49 and width 51.
    label->setBounds (w - textWidth - 10, (h - fontHeight) / 2, textWidth + 10, fontHeight);

    for (auto* image : { &normalImage, &hoverImage, &pressedImage })
    {
        // With text the icon is a square at the left, centred vertically: at height 41, y = (41 -
        // 35) / 2 = 3. Without text it fills the whole button.
        if (label->getText().isNotEmpty())
            image->setBounds (0, (h - iconSize) / 2, iconSize, iconSize);
        else
            image->setBounds (0, 0, getWidth(), getHeight());
    }
}
