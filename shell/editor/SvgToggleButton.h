#pragma once

#include "ui/AnimatedProperty.h"
#include "ui/Kv_SvgImage.h"

// An icon button that cross-fades from its normal image to its hover image: while the mouse
// is over it, or, when clicking toggles its state, while it is on.
class SvgToggleButton : public juce::Button
{
public:
    // The images are the embedded SVGs named `hoverResource` and `normalResource`; with
    // `copyCursorMode` the pointer turns into the copying cursor while Command is held.
    SvgToggleButton (const juce::String& hoverResource, const juce::String& normalResource, bool copyCursorMode);
    ~SvgToggleButton() override;

    void resized() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void buttonStateChanged() override;

    Kv_SvgImage hoverImage;
    Kv_SvgImage normalImage;
    AnimatedProperty<float> fade;
    const bool copyCursorMode;

private:
    JUCE_DECLARE_NON_COPYABLE (SvgToggleButton)
};
