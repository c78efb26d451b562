#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Running the message loop of a tool or a test (in the host tool it also runs the plug-in's
// events: their descriptors are registered with it, as with a DAW's loop). A check waits for
// what it expects to happen, never a fixed time: on a busy machine the plug-in or the window
// may take seconds to answer.
namespace MessageLoop
{
inline void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Runs the loop until `done` holds, at most `timeoutMs`; says whether it held.
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        pump (5);
    }
    return true;
}
} // namespace MessageLoop
