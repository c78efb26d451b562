/*
 * Collects posted calls in a locked queue and runs them in batches, woken by an async update or by
 * a timer that stops once the queue is empty. Calls posted while a batch runs wait in the queue
 * for a later pass.
 */
#include "shell/AsyncEventManager.h"

namespace
{
// Room for a burst of posts without growing the queue on the poster's thread.
constexpr size_t reservedCalls = 64;
}

AsyncEventManager::AsyncEventManager (int interval, bool timerMode)
    : useTimer (timerMode), intervalMs (interval)
{
    queue.reserve (reservedCalls);
    batch.reserve (reservedCalls);
}

AsyncEventManager::~AsyncEventManager()
{
    cancelPendingUpdate();
    stopTimer();
    const juce::ScopedLock sl (lock);
    queue.clear();
}

void AsyncEventManager::triggerEvent (Call call)
{
    const juce::ScopedLock sl (lock);
    queue.push_back (std::move (call));

    if (useTimer)
    {
        if (! isTimerRunning() || getTimerInterval() != intervalMs)
            startTimer (intervalMs);
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void AsyncEventManager::handleAsyncUpdate()
{
    deliverPass();
}

void AsyncEventManager::timerCallback()
{
    deliverPass();

    // triggerEvent() starts the timer under this same lock, so a call cannot slip in between the
    // test and the stop.
    const juce::ScopedLock sl (lock);
    if (queue.empty())
        stopTimer();
}

void AsyncEventManager::deliverPass()
{
    if (cursor >= batch.size())
    {
        batch.clear();
        cursor = 0;
        const juce::ScopedLock sl (lock);
        batch.swap (queue);
    }

    while (cursor < batch.size())
    {
        // Taken out and counted before it runs, because a re-entrant pass may clear the batch
        // meanwhile.
        auto call = std::move (batch[cursor++]);
        if (call)
            call (0);
    }

    batch.clear();
    cursor = 0;
}
