/*
 * Turns vertical dragging on a text into a number. A press stores the current value, each drag
 * step computes a new one from it and limits it to the range, and setValue() stores it, updates
 * the text and tells the owner.
 */
#include "synth/editor/sections/TextDragSlider.h"

#include <cmath>

TextDragSlider::TextDragSlider()
{
    label.setJustificationType (juce::Justification::left);
    label.setInterceptsMouseClicks (false, false);
    label.setText (juce::String (0.0, 2) + " " + unit, juce::dontSendNotification);
    addAndMakeVisible (label);
}

TextDragSlider::~TextDragSlider() = default;

juce::String TextDragSlider::formatValue (double v) const
{
    // Below 0.01 the value is rounded to whole thousandths, so 0.0049 gives 5; from there up to 1
    // it is cut, so 0.0257 gives 25. Both are shown in smallUnit.
    if (v < 0.01)
        return juce::String ((int) (std::round (v * 1000.0) / 1000.0 * 1000.0)) + " " + smallUnit;
    if (v < 1.0)
        return juce::String ((int) (v * 1000.0)) + " " + smallUnit;
    if (v < 10.0)
        return juce::String (v, 2) + " " + unit;
    if (v == 10.0)
        return juce::String (10.0, 1) + " " + unit;
    // Empty means there is no text for this value, and setValue() then leaves the label unchanged.
    return {};
}

void TextDragSlider::setValue (double v)
{
    // Stored before the callbacks, so they can read it. No limit is applied here, and
    // onValueChange runs even when the value is the same, so a handler that calls setValue() again
    // would recurse.
    value = v;
    if (onUpdateText)
        onUpdateText();
    else if (auto text = formatValue (v); text.isNotEmpty())
        label.setText (text, juce::dontSendNotification);

    if (onValueChange)
        onValueChange();
}

void TextDragSlider::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void TextDragSlider::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (getParentComponent() != nullptr ? getParentComponent()->getMouseCursor()
                                                    : juce::MouseCursor::NormalCursor);
}

void TextDragSlider::mouseDown (const juce::MouseEvent&)
{
    valueAtMouseDown = value;
}

void TextDragSlider::mouseDrag (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::NoCursor);

    const double d = std::nearbyint ((double) (e.position.y - e.mouseDownPosition.y)); // halves to even
    // Screen y grows downwards, so the sign is flipped to make an upward drag raise the value
    // unless inverted is set.
    const double p = inverted ? d : -d;
    const double t = p / sensitivity;
    // Squaring with the sign kept makes short drags fine and long ones fast: with a sensitivity of
    // 10, 5 pixels up add 0.25 and 20 pixels add 4.
    const double q = t > 0.0 ? t * t : -t * t;

    // Counted from the value at the press, not the last step, so dragging back to the start
    // restores it.
    double v = valueAtMouseDown + q;
    if (v > maximum)
        v = maximum;
    if (v < minimum)
        v = minimum;
    setValue (v);
}

void TextDragSlider::mouseUp (const juce::MouseEvent& e)
{
    // The drag hid the pointer: the pointer is over the label again.
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    if (e.mods.isRightButtonDown())
        showMidiCCMenu();
}

void TextDragSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // doubleClickValue is not limited to the range, so it has to lie within it.
    if (doubleClickEnabled)
        setValue (doubleClickValue);
}

void TextDragSlider::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white.withAlpha ((juce::uint8) 0));
}

void TextDragSlider::resized()
{
    label.setBounds (0, 0, std::max (getWidth(), 0), std::max (getHeight(), 0));
}
