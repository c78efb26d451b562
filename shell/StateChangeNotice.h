#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

// Tells the host that the project state changed, so that it marks the project unsaved.
// A change may be reported from any thread (the audio thread included: a MIDI learn ends
// there); the host is told on the message thread only, at once for the first change and
// then at most once per interval while changes keep coming (a drag reports every step).
// The timer runs only while changes are being coalesced.
class StateChangeNotice : private juce::AsyncUpdater,
                          private juce::Timer
{
public:
    static constexpr int intervalMs = 300;

    explicit StateChangeNotice (std::function<void()> tell) : tellHost (std::move (tell)) {}

    ~StateChangeNotice() override
    {
        cancelPendingUpdate();
        stopTimer();
    }

    // Any thread; never blocks, never allocates.
    void changed() noexcept { triggerAsyncUpdate(); }

private:
    void handleAsyncUpdate() override
    {
        if (isTimerRunning())
        {
            heldBack = true;
            return;
        }
        tellHost();
        startTimer (intervalMs);
    }

    void timerCallback() override
    {
        stopTimer();
        if (! std::exchange (heldBack, false))
            return;
        tellHost();
        startTimer (intervalMs);
    }

    std::function<void()> tellHost;
    bool heldBack = false; // message thread: a change came while the interval ran

    JUCE_DECLARE_NON_COPYABLE (StateChangeNotice)
};
