/*
 * Delivers queued events in posting order to the receivers listed under each event's class key.
 * Receivers may post, register or unregister while being called, so delivery works on its own
 * copies and not on the live containers.
 */
#include "shell/events/EventHandler.h"

#include <algorithm>

EventHandler::~EventHandler()
{
    onTrigger.reset();

    // Undelivered events go last to first, before the receivers.
    while (! queue.empty())
        queue.pop_back();

    callers.clear();
}

void EventHandler::dispatchAll()
{
    while (! queue.empty())
    {
        // Moved out first, because a receiver that posts may reallocate the queue while this event
        // is still in use.
        auto event = std::move (queue.front());
        queue.erase (queue.begin());

        auto found = callers.find (event->typeKey);
        if (found == callers.end() || found->second.empty())
            continue;

        // The copied shared pointers keep a receiver object alive even if it unregisters itself
        // during its own call.
        const auto snapshot = found->second;

        for (const auto& caller : snapshot)
        {
            // Look the list up again: a receiver may have changed the map.
            auto live = callers.find (event->typeKey);
            if (live == callers.end())
                break;

            const auto& current = live->second;
            if (std::find (current.begin(), current.end(), caller) != current.end())
                caller->call (*event);
        }
    }
}

void EventHandler::setOnTrigger (std::unique_ptr<Caller> caller)
{
    onTrigger = std::move (caller);
}

void EventHandler::removeFirstEqual (CallerList& list, const Caller& probe)
{
    auto match = std::find_if (list.begin(), list.end(), [&probe] (const auto& c) { return c->equals (probe); });
    if (match != list.end())
        list.erase (match);
}
