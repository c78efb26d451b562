#pragma once

#include <juce_events/juce_events.h>

class EventHandler;

// The broadcast between the shell windows of this process. JUCE's own broadcast is
// empty on Linux and does not reach plug-ins on macOS, so the windows register here.
// send() may be called from any thread; each listener receives the text later, on the
// message thread, through actionListenerCallback, in registration order. A listener
// removed before delivery is not called.
//
// Every message names its origin: the instance it concerns (its controller's event bus), or
// everyInstance for what all windows share, such as the update notice. A window registers with
// its own instance and so receives that instance's messages and the shared ones, never another
// instance's. A listener registered with no instance receives every message.
namespace ProcessBroadcast
{
using Origin = const EventHandler*;
constexpr Origin everyInstance = nullptr;

void addListener (juce::ActionListener*, Origin instance = everyInstance);
void removeListener (juce::ActionListener*);
void send (const juce::String& message, Origin origin);

// How many listeners a message of this origin would reach now.
int getNumListeners (Origin origin = everyInstance);
} // namespace ProcessBroadcast
