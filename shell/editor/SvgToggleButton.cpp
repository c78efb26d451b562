/*
 * Cross-fades two stacked images through a single animated value, where 0 shows the normal image
 * and 1 the hover image. buttonStateChanged() picks the target from the toggle state or the mouse,
 * depending on whether clicks toggle the button; the enter and exit handlers drive the fade only
 * in the second case.
 */
#include "shell/editor/SvgToggleButton.h"

SvgToggleButton::SvgToggleButton (const juce::String& hoverResource, const juce::String& normalResource, bool copyCursor)
    : juce::Button ({}),
      hoverImage (hoverResource, 1.0),
      normalImage (normalResource, 1.0),
      copyCursorMode (copyCursor)
{
    fade.onChange = [this]
    {
        hoverImage.setAlpha (fade.getValue());
        normalImage.setAlpha (1.0f - fade.getValue());
        repaint();
    };
    setWantsKeyboardFocus (true);
    // Toggling is the default; a plain hover button needs this switched off after construction.
    setClickingTogglesState (true);
    addAndMakeVisible (normalImage);
    addAndMakeVisible (hoverImage);
    setToggleState (false, juce::dontSendNotification);
    // Sets the resting picture directly, without relying on a fade: the normal image still has its
    // default full opacity.
    hoverImage.setAlpha (0.0f);
}

SvgToggleButton::~SvgToggleButton() = default;

void SvgToggleButton::resized()
{
    // Truncated to whole pixels: a 32-pixel side gives a 25-pixel image.
    const int w = (int) (getWidth() * 0.8), h = (int) (getHeight() * 0.8);
    hoverImage.centreWithSize (w, h);
    normalImage.centreWithSize (w, h);
}

// A faint shade behind the icon, the same in every state.
void SvgToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x26));
}

void SvgToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    // The base class tracks its over and down states through these events, so the call has to
    // stay.
    juce::Button::mouseEnter (e);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    if (! getClickingTogglesState())
        fade.animateTo (1.0f);
    repaint();
}

void SvgToggleButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    setMouseCursor (juce::MouseCursor::ParentCursor);
    if (! getClickingTogglesState())
        fade.animateTo (0.0f);
    repaint();
}

void SvgToggleButton::mouseMove (const juce::MouseEvent& e)
{
    // Command means Ctrl on Windows and Linux in JUCE. Without copy mode the cursor set by
    // mouseEnter() stays.
    if (copyCursorMode)
        setMouseCursor (e.mods.isCommandDown() ? juce::MouseCursor::CopyingCursor : juce::MouseCursor::PointingHandCursor);
}

void SvgToggleButton::buttonStateChanged()
{
    const bool lit = getClickingTogglesState() ? getToggleState() : isMouseOver (false);
    fade.animateTo (lit ? 1.0f : 0.0f);
    repaint();
}
