#include "shell/events/Broadcast.h"

#include <algorithm>
#include <vector>

namespace
{
struct Registry
{
    juce::CriticalSection lock;
    std::vector<juce::ActionListener*> listeners;

    bool contains (juce::ActionListener* l) const
    {
        return std::find (listeners.begin(), listeners.end(), l) != listeners.end();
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
void addListener (juce::ActionListener* listener)
{
    if (listener == nullptr)
        return;

    auto& r = registry();
    const juce::ScopedLock sl (r.lock);
    if (! r.contains (listener))
        r.listeners.push_back (listener);
}

void removeListener (juce::ActionListener* listener)
{
    auto& r = registry();
    const juce::ScopedLock sl (r.lock);
    r.listeners.erase (std::remove (r.listeners.begin(), r.listeners.end(), listener), r.listeners.end());
}

int getNumListeners()
{
    auto& r = registry();
    const juce::ScopedLock sl (r.lock);
    return (int) r.listeners.size();
}

void send (const juce::String& message)
{
    if (getNumListeners() == 0)
        return;

    juce::MessageManager::callAsync ([message]
    {
        auto& r = registry();
        std::vector<juce::ActionListener*> targets;
        {
            const juce::ScopedLock sl (r.lock);
            targets = r.listeners;
        }

        // Listeners register and unregister on the message thread, so one still
        // registered right before its call is alive for that call.
        for (auto* listener : targets)
        {
            bool stillRegistered = false;
            {
                const juce::ScopedLock sl (r.lock);
                stillRegistered = r.contains (listener);
            }

            if (stillRegistered)
                listener->actionListenerCallback (message);
        }
    });
}
} // namespace ProcessBroadcast
