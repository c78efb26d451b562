/*
 * Makes the look and feel's value arc transparent, lets the slider paint itself, then strokes its
 * own arc on top.
 */
#include "synth/editor/sections/LeftRightSlider.h"

#include "ui/TsLookAndFeel.h"

LeftRightSlider::LeftRightSlider()
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::TextBoxBelow, isTextBoxEditable(), getTextBoxWidth(), getTextBoxHeight());
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::white.withAlpha ((juce::uint8) 0));
}

void LeftRightSlider::paint (juce::Graphics& g)
{
    // Set again at each paint, so a fill colour given later does not bring the other arc back.
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::white.withAlpha ((juce::uint8) 0));
    juce::Slider::paint (g);

    if (! isEnabled() || getValue() == 0.0)
        return;

    const auto p = (float) valueToProportionOfLength (getValue());
    const float w = (float) std::max (getWidth() - 4, 0);
    const float h = (float) std::max (getHeight() - 4, 0) - (float) getTextBoxHeight();
    const juce::Point<float> centre (w * 0.5f + 2.0f, h * 0.5f + 2.0f);
    const float r = std::min (w, h) * 0.5f;
    if (r <= 0.0f)
        return;
    const float lineWidth = std::min (2.0f, 0.2f * r);
    // Moved in by half the stroke, which keeps the line within the radius.
    const float arcRadius = r - 0.5f * lineWidth;

    juce::Path arc;
    // Proportion 0.5 is the top, so the range should be centred on 0. The ends lie 2.51327 rad
    // (144 degrees) to either side; 0.75 gives 72 degrees clockwise.
    arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, 0.0f, (p - 0.5f) * 2.51327f * 2.0f, true);
    g.setColour (TsLookAndFeel::color_accent1);
    g.strokePath (arc, juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
