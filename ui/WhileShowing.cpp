/*
 * Turns window and visibility callbacks into show and hide calls: the constructor reports the
 * current state, check reports real changes, and the destructor sends a final false if still
 * showing.
 */
#include "ui/WhileShowing.h"

WhileShowing::WhileShowing (juce::Component& c, std::function<void (bool)> f)
    : juce::ComponentMovementWatcher (&c), owner (c), apply (std::move (f)), showing (c.isShowing())
{
    if (apply)
        apply (showing);
}

WhileShowing::~WhileShowing()
{
    if (showing && apply)
        apply (false);
}

void WhileShowing::check()
{
    const bool now = owner.isShowing();
    if (now == showing)
        return;
    showing = now;
    if (apply)
        apply (showing);
}

std::function<void (bool)> WhileShowing::runTimer (juce::Timer& timer, int intervalMs)
{
    // The timer is captured by reference, so it must outlive the returned function.
    return [&timer, intervalMs] (bool show)
    {
        if (! show)
        {
            timer.stopTimer();
            return;
        }
        if (timer.isTimerRunning())
            return;
        timer.startTimer (intervalMs);
        timer.timerCallback();
    };
}
