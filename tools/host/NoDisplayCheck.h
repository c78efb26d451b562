#pragma once

#include "tools/host/HostSession.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// Checks that a host process with no DISPLAY (a headless export) is tied to no X server by the
// plug-in: loading, playing and idling connect to none, not even to display :0, where JUCE's X11
// layer used to go when no display was named; asking for a window then fails with a message,
// and the host goes on.
namespace NoDisplayCheck
{
// Counts the connections made to display :0. Opened before anything starts a thread: the
// process first takes a network namespace of its own where it may (abstract socket names belong
// to a namespace, so :0's is free whatever runs on this machine), then listens on the abstract
// socket a client of ":0" tries first, and drops DISPLAY.
class DisplayZeroTrap
{
public:
    DisplayZeroTrap() = default;
    ~DisplayZeroTrap();

    bool open (juce::String& error);
    int connections() const { return accepted.load(); }

private:
    void acceptUntilClosed();

    int listening = -1;
    std::atomic<bool> closing { false };
    std::atomic<int> accepted { 0 };
    std::thread acceptor;
};

// Runs the steps with the trap open; prints them and returns the exit code.
int run (DisplayZeroTrap& trap, const std::function<std::unique_ptr<HostSession>()>& load);
} // namespace NoDisplayCheck
