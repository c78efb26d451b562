/*
 * Moves the display levels of a toggle on a shared timer. A subclass registers its levels with
 * setLevels and then calls aim on a state change; each tick advances the levels still gliding and
 * repaints. The levels are held by pointer, so they must stay alive while the timer can run.
 */
#include "shell/editor/AnimatedToggle.h"

#include "ui/TsLookAndFeel.h"

AnimatedToggle::~AnimatedToggle()
{
    stopTimer();
}

void AnimatedToggle::setLevels (std::initializer_list<juce::SmoothedValue<float>*> levelsToMove, float initial)
{
    levels.assign (levelsToMove.begin(), levelsToMove.end());
    for (auto* level : levels)
    {
        level->reset (glideSteps);
        level->setCurrentAndTargetValue (initial);
    }
}

void AnimatedToggle::aim (juce::SmoothedValue<float>& level, bool state)
{
    // Turning on from rest passes 0.2, 0.4, 0.6 and 0.8 before reaching 1, about 100 ms in all.
    level.setTargetValue (state ? 1.0f : 0.0f);
    startTimer (tickMs);
}

void AnimatedToggle::timerCallback()
{
    bool moving = false;
    for (auto* level : levels)
    {
        if (level->isSmoothing())
        {
            level->getNextValue();
            moving = true;
        }
    }
    // The tick that ends a glide still counts as moving, so the stop comes one tick later.
    if (! moving)
        stopTimer();
    repaint();
}

void AnimatedToggle::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void AnimatedToggle::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::ParentCursor);
}

void AnimatedToggle::configureLabel (juce::Label& label, const juce::String& text, bool bold)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (10.0f, bold ? juce::Font::bold : juce::Font::plain));
    // The shell's look and feel draws every label at its own size unless the label names one.
    label.getProperties().set ("font-size", 10.0);
    label.setInterceptsMouseClicks (false, false);
}

juce::Colour AnimatedToggle::darkFace()
{
    return TsLookAndFeel::color_background_darker3.darker (0.4f);
}
