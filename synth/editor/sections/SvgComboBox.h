#pragma once

#include "ui/SvgAndTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A combo box whose drop-down arrow is an icon button that lights up with the pointer.
// The button takes no clicks: every click reaches the combo box.
class SvgComboBox : public juce::ComboBox
{
public:
    SvgComboBox (const juce::String& text, const juce::String& iconName);
    ~SvgComboBox() override;

    SvgAndTextButton button;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvgComboBox)
};
