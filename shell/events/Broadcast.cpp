/*
 * Passes text messages to registered listeners through one process-wide list guarded by a lock. A
 * send from any thread only posts a job; the listeners are chosen when that job runs on the
 * message thread. The lock covers the list alone and is released before a listener is called, so a
 * callback may add or remove listeners.
 */
#include "shell/events/Broadcast.h"

#include <algorithm>
#include <vector>

namespace
{
struct Entry
{
    juce::ActionListener* listener;
    ProcessBroadcast::Origin instance;

    bool receives (ProcessBroadcast::Origin origin) const
    {
        // A null on either side matches: a shared message reaches everyone, and a listener without
        // an instance hears everything. Otherwise the two pointers must be equal.
        return origin == ProcessBroadcast::everyInstance || instance == ProcessBroadcast::everyInstance || instance == origin;
    }
};

struct Registry
{
    juce::CriticalSection lock;
    std::vector<Entry> entries;

    // The pointer leads into the vector, so it is good only while the caller holds the lock.
    const Entry* find (juce::ActionListener* l) const
    {
        const auto it = std::find_if (entries.begin(), entries.end(), [l] (const Entry& e) { return e.listener == l; });
        return it != entries.end() ? &*it : nullptr;
    }
};

Registry& registry()
{
    static Registry r;
    return r;
}
} // namespace

namespace ProcessBroadcast
{
void addListener (juce::ActionListener* listener, Origin instance)
{
    if (listener == nullptr)
        return;

    auto& r = registry();
    const juce::ScopedLock sl (r.lock);
    // A second registration is ignored, and the listener keeps the instance it first gave.
    if (r.find (listener) == nullptr)
        r.entries.push_back ({ listener, instance });
}

void removeListener (juce::ActionListener* listener)
{
    auto& r = registry();
    const juce::ScopedLock sl (r.lock);
    r.entries.erase (std::remove_if (r.entries.begin(), r.entries.end(), [listener] (const Entry& e) { return e.listener == listener; }),
                     r.entries.end());
}

int getNumListeners (Origin origin)
{
    auto& r = registry();
    const juce::ScopedLock sl (r.lock);
    return (int) std::count_if (r.entries.begin(), r.entries.end(), [origin] (const Entry& e) { return e.receives (origin); });
}

void send (const juce::String& message, Origin origin)
{
    if (getNumListeners (origin) == 0)
        return;

    juce::MessageManager::callAsync ([message, origin]
    {
        auto& r = registry();
        // Pointers are copied out so that a callback changing the list cannot upset this walk.
        std::vector<juce::ActionListener*> targets;
        {
            const juce::ScopedLock sl (r.lock);
            for (const auto& e : r.entries)
                if (e.receives (origin))
                    targets.push_back (e.listener);
        }

        // Listeners register and unregister on the message thread, so one still
        // registered right before its call is alive for that call.
        for (auto* listener : targets)
        {
            // Checked anew for each target, since an earlier callback in this same round may have
            // removed it.
            bool stillRegistered = false;
            {
                const juce::ScopedLock sl (r.lock);
                stillRegistered = r.find (listener) != nullptr;
            }

            if (stillRegistered)
                listener->actionListenerCallback (message);
        }
    });
}
} // namespace ProcessBroadcast
