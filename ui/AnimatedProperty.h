#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <functional>

// Moves one value to a new target in equal steps on its own timer (24 ticks a second,
// 7 steps: the whole ticks that fit in 300 ms) and tells its owner after every step.
// Message thread only.
template <typename T>
class AnimatedProperty : public juce::Timer
{
public:
    AnimatedProperty() { smoothed.reset (stepsPerAnimation); }
    ~AnimatedProperty() override { stopTimer(); }

    std::function<void()> onChange;   // after every step, at the start and at the end
    std::function<void()> onStart;    // each time an animation is started, before onChange
    std::function<void()> onFinished; // when an animation has ended, after onChange

    juce::SmoothedValue<T, juce::ValueSmoothingTypes::Linear> smoothed;
    int durationMs = 300;
    int ticksPerSecond = 24;

    // Starts, restarts or re-aims the animation; a new target midway starts from the
    // current value and takes all the steps again.
    void animateTo (T newTarget)
    {
        smoothed.setTargetValue (newTarget);
        if (isTimerRunning())
            stopTimer();
        startTimerHz (ticksPerSecond);
        if (onStart)
            onStart();
        if (onChange)
            onChange();
    }

    T getValue() const { return smoothed.getCurrentValue(); }

    void timerCallback() override
    {
        if (! isTimerRunning())
            return;
        if (! smoothed.isSmoothing())
        {
            stopTimer();
            if (onChange)
                onChange();
            if (onFinished)
                onFinished();
            return;
        }
        smoothed.getNextValue();
        if (onChange)
            onChange();
    }

private:
    static constexpr int stepsPerAnimation = 7;
};
