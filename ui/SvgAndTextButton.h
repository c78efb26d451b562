#pragma once

#include "ui/SvgImage.h"

#include <functional>
#include <memory>

// The plain clickable icon: an SVG icon at the left with an optional text at the right. Under
// the pointer (or pressed) it shows the icon's hover artwork and brightens its text. It clicks
// when an enabled button is released over itself. The children take no clicks.
class SvgAndTextButton : public Editor, public juce::SettableTooltipClient
{
public:
    // Shows the resources `iconName` + "_svg" and `iconName` + "_hover_svg".
    SvgAndTextButton (const juce::String& text, const juce::String& iconName);
    ~SvgAndTextButton() override;

    std::function<void()> onClick;

    SvgImage normalImage;
    SvgImage hoverImage;
    SvgImage pressedImage; // the hover artwork again, shown while pressed
    std::unique_ptr<juce::Label> label;
    int iconSize = 35;

    // Public: an owner may forward its own hover to the button.
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    // Keys pass on to the parents, although the button can hold the focus.
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    void applyTextColour();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvgAndTextButton)
};
