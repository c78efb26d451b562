#pragma once

#include "tools/host/HostSession.h"

#include <functional>

// What an idle plug-in costs its host: the process's CPU time and voluntary context switches
// (wake-ups) while the host's message loop runs with nothing to do, as a DAW's event loop does
// (it waits for events; it does not poll). Measured before the plug-in is loaded (the
// baseline), loaded with its window never opened, with the window open, and with it closed
// again; and the CPU time of silent audio blocks against real time.
namespace IdleCost
{
struct Sample
{
    double seconds = 0.0;    // wall-clock time of the loop
    double cpuSeconds = 0.0; // user + system time of the whole process
    double wakeups = 0.0;    // voluntary context switches of the whole process
    // Of these, the host's own helper threads (those it ran before the plug-in was loaded,
    // its message thread aside): JUCE's hosting drives a 60 Hz parameter timer per instance
    // from them, which is the host's cost, not the plug-in's.
    double hostHelperCpuSeconds = 0.0;
    double hostHelperWakeups = 0.0;
    // The threads the plug-in started (its message thread while no window is open, its timer
    // thread): unambiguously the plug-in's, though its window's work runs on the host's thread.
    double pluginThreadCpuSeconds = 0.0;
    double pluginThreadWakeups = 0.0;
    // The host's message thread (its loop): while the plug-in's window is open the plug-in's
    // work runs here; while it is not, what remains here is the host's own hosting (JUCE's
    // 60 Hz parameter timer per instance), as a plug-in that does nothing shows.
    double hostLoopCpuSeconds = 0.0;
    double hostLoopWakeups = 0.0;

    double corePercent() const { return seconds > 0.0 ? 100.0 * cpuSeconds / seconds : 0.0; }
    double wakeupsPerSecond() const { return seconds > 0.0 ? wakeups / seconds : 0.0; }
};

// Runs the message loop, waiting for events, for `ms` milliseconds.
Sample runIdleLoop (int ms);

// Loads the plug-in with `load`, then measures each phase for `seconds`; prints the figures
// net of the baseline. `openWindow` is false without an X display.
int measure (const std::function<std::unique_ptr<HostSession>()>& load, double seconds, bool openWindow);
} // namespace IdleCost
