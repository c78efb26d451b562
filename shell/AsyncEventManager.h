#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

// Hands calls from any thread (the audio thread included) to the message thread, where
// they run in the order they were posted, each given 0.
//
// The queue's lock is held only to append and to take the waiting calls out; the calls run
// outside it, so a poster never waits behind a running call.
class AsyncEventManager : private juce::AsyncUpdater,
                          private juce::Timer
{
public:
    using Call = std::function<void (long long)>;

    explicit AsyncEventManager (int intervalMs = 10, bool useTimer = false);
    ~AsyncEventManager() override;

    // Any thread. Queues the call and makes sure a delivery pass follows.
    void triggerEvent (Call call);

    // Message thread: runs the calls queued so far (not those they post themselves).
    void handleAsyncUpdate() override;

private:
    void timerCallback() override;
    void deliverPass();

    const bool useTimer;
    const int intervalMs;

    juce::CriticalSection lock;
    std::vector<Call> queue;     // guarded by lock

    // Message thread only: the batch being delivered. A call that runs a modal loop may
    // re-enter a pass; the inner pass continues this batch, so order is kept.
    std::vector<Call> batch;
    size_t cursor = 0;

    JUCE_DECLARE_NON_COPYABLE (AsyncEventManager)
};
