/*
 * Turns preset and notification events into XML text for the windows' broadcast. A preset event
 * travels as plain properties and can be rebuilt from them. A notification's OK action is a
 * function and cannot be written as text, so it is parked in a locked static list and only its id
 * travels; whoever receives the text trades the id for the action.
 */
#include "shell/events/Events.h"

#include "shell/events/Broadcast.h"

std::vector<NotificationEvent::PendingAction> NotificationEvent::_functions;
juce::CriticalSection NotificationEvent::_lock;

namespace
{
juce::String toBroadcastXml (const juce::ValueTree& tree)
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = true;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    format.dtd = {};
    format.customHeader = {};
    format.customEncoding = {};
    return tree.toXmlString (format);
}
} // namespace

juce::ValueTree PresetEvent::toValueTree() const
{
    juce::ValueTree tree ("PresetEvent");
    tree.setProperty ("_type", type, nullptr);
    tree.setProperty ("_programNumber", programNumber, nullptr);
    tree.setProperty ("_newName", newName, nullptr);
    return tree;
}

// Missing properties fall back to type 0, number -1 and an empty name. The preset's name, category
// and folder do not travel, so they come back empty.
PresetEvent PresetEvent::fromValueTree (const juce::ValueTree& tree)
{
    return PresetEvent ((int) tree.getProperty ("_type", 0),
                        (int) tree.getProperty ("_programNumber", -1),
                        tree.getProperty ("_newName").toString());
}

juce::String PresetEvent::toBroadcastText() const
{
    return toBroadcastXml (toValueTree());
}

void PresetEvent::send (ProcessBroadcast::Origin origin) const
{
    ProcessBroadcast::send (toBroadcastText(), origin);
}

std::pair<juce::String, juce::String> PresetEvent::getNameAndCategory() const
{
    const auto at = newName.indexOf (";;");
    if (at < 0)
        return { newName, {} };

    // "Lead;;Bass;;x" gives "Lead" and "Bass;;x", because only the first separator splits.
    return { newName.substring (0, at), newName.substring (at + 2) };
}

juce::int64 NotificationEvent::pushFunction() const
{
    const juce::ScopedLock sl (_lock);

    if (! onOkClicked)
        return 0;

    const auto id = juce::Random::getSystemRandom().nextInt64();
    _functions.push_back ({ id, onOkClicked });
    return id;
}

NotificationEvent::Action NotificationEvent::takeFunction (juce::int64 id)
{
    const juce::ScopedLock sl (_lock);

    for (auto it = _functions.begin(); it != _functions.end(); ++it)
    {
        if (it->id == id)
        {
            // Moved out and erased under the lock but handed back to the caller, so the action
            // itself runs without the lock.
            auto action = std::move (it->action);
            _functions.erase (it);
            return action;
        }
    }

    // An unknown, already used or zero id ends here with an empty function; test it before
    // calling, since calling an empty std::function throws.
    return {};
}

juce::ValueTree NotificationEvent::toValueTree() const
{
    juce::ValueTree tree ("NotificationEvent");
    tree.setProperty ("title", title, nullptr);
    tree.setProperty ("message", message, nullptr);
    tree.setProperty ("has-ok-button", hasOkButton, nullptr);
    // Each call parks another copy under a new id, so build the tree or its text once per
    // broadcast.
    tree.setProperty ("on-ok-clicked", pushFunction(), nullptr);
    return tree;
}

juce::String NotificationEvent::toBroadcastText() const
{
    return toBroadcastXml (toValueTree());
}

void NotificationEvent::send (ProcessBroadcast::Origin origin) const
{
    // With no window to receive it, a parked OK action could never be taken.
    if (ProcessBroadcast::getNumListeners (origin) == 0)
        return;

    ProcessBroadcast::send (toBroadcastText(), origin);
}
