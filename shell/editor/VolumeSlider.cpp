/*
 * Keeps a rotary knob and the number printed over it in step, and draws the product's icon and
 * name. A drag arrives at knobMoved and typed text at valueTyped; both end in the slider, which
 * holds the one true value, with the label as its printed copy. Owners hear of a change through
 * onChange and then read the slider, while setValue changes both widgets silently.
 */
#include "shell/editor/VolumeSlider.h"

#include "ui/Translated.h"
#include "ui/TsLookAndFeel.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
constexpr double interval = 0.01;

} // namespace

VolumeSlider::VolumeSlider()
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, 1.0, interval);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setTooltip (translated ("\xe9\x9f\xb3\xe9\xa2\x91\xe9\x9f\xb3\xe9\x87\x8f"));
    slider.setTooltip (translated ("\xe8\xae\xbe\xe7\xbd\xae\xe6\x80\xbb\xe8\xbe\x93\xe5\x87\xba\xe7\x94\xb5\xe5\xb9\xb3"));

    valueLabel.setEditable (true, false, false);
    valueLabel.setJustificationType (juce::Justification::centred);
    // The label covers the whole knob, so it lets the mouse through; otherwise drags would land on
    // it and not on the slider.
    valueLabel.setInterceptsMouseClicks (false, false);
    valueLabel.setFont (juce::Font (9.0f));
    valueLabel.getProperties().set ("font-size", 9.0);

    slider.onValueChange = [this] { knobMoved(); };
    valueLabel.onTextChange = [this] { valueTyped(); };

    addAndMakeVisible (slider);
    addAndMakeVisible (valueLabel);
}

juce::String VolumeSlider::printed (double v)
{
    // Rounds to a whole step first, then to one decimal: 0.456 becomes 46 steps, 0.46, and prints
    // as "0.5".
    return juce::String (std::round (v / interval) * interval, 1);
}

void VolumeSlider::setValue (double v, juce::NotificationType)
{
    slider.setValue (v, juce::dontSendNotification);
    valueLabel.setText (printed (v), juce::dontSendNotification);
}

void VolumeSlider::knobMoved()
{
    // The slider already holds this value, so only the label changes; onChange follows, once both
    // agree.
    setValue (slider.getValue());
    if (onChange)
        onChange();
}

void VolumeSlider::valueTyped()
{
    // Text that does not start with a number reads as 0, and 7 is cut to 1.
    const double v = juce::jlimit (0.0, 1.0, valueLabel.getText().getDoubleValue());
    // Printed before the knob is set: 0.504 typed over 0.5 snaps back to 0.5, so the slider
    // reports no change and knobMoved does not run to rewrite the text.
    valueLabel.setText (printed (v), juce::dontSendNotification);

    if (std::abs (v - slider.getValue()) > 0.0001)
        slider.setValue (v, juce::sendNotificationSync); // its handler runs once, here
    else
        valueLabel.setText (printed (slider.getValue()), juce::dontSendNotification);
}

void VolumeSlider::resized()
{
    slider.setBounds (getLocalBounds());
    valueLabel.setBounds (getLocalBounds());
}

Brand::Brand()
{
    int size = 0;
    if (const auto* data = BinaryData::getNamedResource ("TAVIK_Icon_png", size); data != nullptr && size > 0)
        logo = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    setSize (120, 20);
}

void Brand::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (logo.isValid())
        g.drawImageWithin (logo, 0, 0, juce::jmin (w, h), h, juce::RectanglePlacement::centred);

    juce::Font font;
    if (auto* lf = dynamic_cast<TsLookAndFeel*> (&getLookAndFeel()); lf != nullptr && lf->boldTypeface != nullptr)
        font = juce::Font (lf->boldTypeface).withHeight (14.0f);

    juce::AttributedString text;
    text.setJustification (juce::Justification::centredLeft);
    text.setWordWrap (juce::AttributedString::byWord);
    text.setLineSpacing (0.0f);
    text.append (juce::translate ("TAVIK"), font, juce::Colours::white);
    font.setBold (false);
    text.append ("SYNTH", font, juce::Colours::white.withAlpha ((juce::uint8) 0x4c));

    // The name starts 25 pixels in, past the 20-pixel square icon at the default size; the limit
    // to w keeps the text's width from going negative.
    const int m = juce::jmin (w, 25);
    text.draw (g, juce::Rectangle<int> (m, 0, w - m, h).toFloat());
}
