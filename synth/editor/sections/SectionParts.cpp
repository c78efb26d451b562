/*
 * Holds the set-up and layout steps shared by the sections. The set-up functions add a part to its
 * section and style it, so the order of the calls is also the order from back to front. For
 * layout, threeKnobRows() cuts the area into rows and placeCaption() splits a row between a
 * caption and its knob.
 */
#include "synth/editor/sections/SectionParts.h"

#include "ui/TsLookAndFeel.h"

void setUpSectionFrame (juce::Component& section, KvGroupComp& frame, juce::Colour colour,
                        const char* title, const char* titleTooltip, const char* toggleTooltip)
{
    // Sections call this before adding their other parts, which keeps the frame behind them.
    section.addAndMakeVisible (frame);
    frame.colour = colour;
    frame.titleLabel.setColour (juce::Label::textColourId, TsLookAndFeel::color_accent1);
    frame.titleLabel.setTooltip (translated (titleTooltip));
    frame.setGroupName (translated (title));
    frame.toggle.setTooltip (translated (toggleTooltip));
}

// Sets neither a current value nor an arc colour; the caller supplies both where it needs them.
void setUpSectionKnob (juce::Component& section, juce::Slider& knob, double minimum, double maximum,
                       double step, double resetValue)
{
    section.addAndMakeVisible (knob);
    knob.setRange (minimum, maximum, step);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 60, 10);
    knob.setDoubleClickReturnValue (true, resetValue);
}

void setUpSmallSectionKnob (juce::Component& section, juce::Slider& knob, double minimum, double maximum,
                            double step, double firstValue, double resetValue, const char* suffix,
                            const char* tooltip)
{
    // This has to come first: it sets the range to which setValue() below clamps firstValue.
    setUpSectionKnob (section, knob, minimum, maximum, step, resetValue);
    knob.setTextValueSuffix (suffix);
    knob.setColour (juce::Slider::rotarySliderFillColourId, TsLookAndFeel::color_accent1);
    knob.setTooltip (translated (tooltip));
    // No notification: a queued one would write this starting value over the sound later.
    knob.setValue (firstValue, juce::dontSendNotification);
}

void setUpCaption (juce::Component& section, juce::Label& caption, const char* text)
{
    section.addAndMakeVisible (caption);
    caption.setText (translated (text), juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, TsLookAndFeel::color_white.withAlpha ((juce::uint8) 0x80));
    // Captions sit in narrow cells: no inner margin, and a long one is narrowed a little
    // before it is cut short.
    caption.setBorderSize ({});
    caption.setMinimumHorizontalScale (0.8f);
}

std::array<juce::Rectangle<int>, 3> threeKnobRows (int top, int width, int height)
{
    // The 32 is four gaps of 8, one before each row and one at the bottom. With top = 20 and
    // height = 202 a cell is 50, the rows start at 28, 86 and 144, and the last ends at 194.
    const int cell = std::max ((int) ((float) (height - top - 32) / 3.0f), 0);
    std::array<juce::Rectangle<int>, 3> rows;
    int y = top;
    for (auto& row : rows)
    {
        // Gap and row are both limited to the height left, so rows that do not fit become empty
        // rather than negative.
        y += std::max (std::min (8, height - y), 0);
        row = { 0, y, std::max (width, 0), std::max (std::min (cell, height - y), 0) };
        y += row.getHeight();
    }
    return rows;
}

juce::Rectangle<int> placeCaption (juce::Rectangle<int> row, juce::Label& caption)
{
    // A row 50 high gives 10 to the caption and returns the lower 40. The row is passed by value,
    // so the caller's rectangle stays as it was.
    const int captionH = std::min ((int) (0.2 * row.getHeight()), row.getHeight());
    caption.setBounds (row.removeFromTop (captionH));
    return row;
}
