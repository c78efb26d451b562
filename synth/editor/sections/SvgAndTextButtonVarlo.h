#pragma once

#include "ui/SvgImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An icon button with a normal, a hover and an active image, used in groups of which one
// is active (filter types, LFO shapes, rate modes). The owner keeps the group: on
// onActivate it calls setActive(true) on the chosen button and setActive(false) on the rest.
class SvgAndTextButtonVarlo : public juce::TextButton
{
public:
    SvgAndTextButtonVarlo (const juce::String& text, const juce::String& iconName);
    ~SvgAndTextButtonVarlo() override;

    std::function<void()> onActivate;

    SvgImage normalImage;
    SvgImage hoverImage;
    SvgImage activeImage;
    juce::Label label;

    void setActive (bool shouldBeActive);
    bool isActive() const { return activeImage.isVisible(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void updateTextColour();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvgAndTextButtonVarlo)
};
