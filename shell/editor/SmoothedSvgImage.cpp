/*
 * Stacks three images and cross-fades them through two smoothed levels, one for hover and one for
 * the active state. Mouse handlers only set a level's target and start the timer; timerCallback()
 * moves the levels, turns them into opacities and stops the timer once both have arrived.
 */
#include "shell/editor/SmoothedSvgImage.h"

SmoothedSvgImage::SmoothedSvgImage (const juce::String& name, double scale)
    : normalImage (name + "_svg", scale),
      hoverImage (name + "_hover_svg", scale),
      activeImage (name + "_active_svg", scale)
{
    // A fade takes 6 steps of 25 ms, about 150 ms, also when it is reversed halfway.
    hoverLevel.reset (fadeSteps);
    activeLevel.reset (fadeSteps);
    hoverLevel.setCurrentAndTargetValue (0.0f);
    activeLevel.setCurrentAndTargetValue (0.0f);

    for (auto* image : { &normalImage, &hoverImage, &activeImage })
        addAndMakeVisible (image);
    hoverImage.setAlpha (0.0f);
    activeImage.setAlpha (0.0f);
    toggleMode = activeImage.getDrawable() != nullptr;
}

SmoothedSvgImage::~SmoothedSvgImage() = default;

void SmoothedSvgImage::startTimerUnlessRunning()
{
    // Starting a running timer again would restart its interval and delay the next step of a fade
    // in progress.
    if (! isTimerRunning())
        startTimer (tickMs);
}

void SmoothedSvgImage::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    hoverLevel.setTargetValue (1.0f);
    startTimerUnlessRunning();
}

void SmoothedSvgImage::mouseExit (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    auto* parent = getParentComponent();
    setMouseCursor (parent != nullptr ? parent->getMouseCursor() : juce::MouseCursor::NormalCursor);
    hoverLevel.setTargetValue (0.0f);
    startTimerUnlessRunning();
}

void SmoothedSvgImage::mouseUp (const juce::MouseEvent& e)
{
    // In a mouse-up event JUCE's modifiers still include the button being released, so this test
    // passes for a left click.
    if (! isEnabled() || ! e.mods.isLeftButtonDown())
        return;
    if (toggleMode)
    {
        // Flips the target, not the current level, so a click during a fade turns it round.
        // onClick runs afterwards and can already read the new target.
        activeLevel.setTargetValue (activeLevel.getTargetValue() == 1.0f ? 0.0f : 1.0f);
        startTimerUnlessRunning();
    }
    if (onClick)
        onClick();
}

void SmoothedSvgImage::resized()
{
    for (auto* image : { &normalImage, &hoverImage, &activeImage })
        image->setBounds (getLocalBounds());
}

// The normal image stays opaque beneath: the hover image fades over it and the active image
// covers both, the hover image fading out as it comes.
void SmoothedSvgImage::timerCallback()
{
    if (hoverLevel.isSmoothing())
        hoverLevel.getNextValue();
    if (activeLevel.isSmoothing())
        activeLevel.getNextValue();

    const float hover = hoverLevel.getCurrentValue();
    const float active = activeLevel.getCurrentValue();
    // At hover 1 and active 0.5 both upper images have opacity 0.5; at active 1 the hover image is
    // gone.
    hoverImage.setAlpha ((1.0f - active) * hover);
    activeImage.setAlpha (active);

    // At rest nothing ticks; the next hover or click starts the fade again.
    if (! hoverLevel.isSmoothing() && ! activeLevel.isSmoothing())
        stopTimer();
}
