#pragma once

#include "synth/editor/sections/MidiControlComp.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A number shown as text that is changed by dragging up or down over it, with a squared
// response: small moves make fine changes, larger ones coarse changes.
class TextDragSlider : public juce::Component,
                       public juce::SettableTooltipClient,
                       public MidiControlComp
{
public:
    TextDragSlider();
    ~TextDragSlider() override;

    std::function<void()> onUpdateText; // writes the label text in place of the built-in format
    std::function<void()> onValueChange; // told of every setValue

    juce::Label label;
    juce::String unit { "s" };
    juce::String smallUnit { "ms" };
    double value = 0.0;
    double valueAtMouseDown = 0.0;
    double minimum = 0.001;
    double maximum = 10.0;
    double sensitivity = 40.0;
    bool inverted = false;
    double doubleClickValue = 0.001;
    bool doubleClickEnabled = true;

    void setValue (double v);

    // The built-in text for v in this slider's units; empty when v has none (above 10).
    juce::String formatValue (double v) const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextDragSlider)
};
