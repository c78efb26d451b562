#pragma once

#include <juce_events/juce_events.h>

// The broadcast between the shell windows of this process. JUCE's own broadcast is
// empty on Linux and does not reach plug-ins on macOS, so the windows register here.
// send() may be called from any thread; each listener receives the text later, on the
// message thread, through actionListenerCallback, in registration order. A listener
// removed before delivery is not called.
namespace ProcessBroadcast
{
void addListener (juce::ActionListener*);
void removeListener (juce::ActionListener*);
void send (const juce::String& message);
int getNumListeners();
} // namespace ProcessBroadcast
