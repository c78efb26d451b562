#include "tools/host/IdleCost.h"

#include "tools/host/EditorScreenshot.h"

#include <sys/resource.h>
#include <unistd.h>

#include <iostream>
#include <tuple>
#include <vector>

namespace juce
{
// The message loop's own step (juce_events): dispatches one message, waiting for it when
// asked to. JUCE's runDispatchLoopUntil polls every millisecond instead.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
std::vector<int> hostHelpers;   // thread ids, set before the plug-in loads
std::vector<int> pluginThreads; // thread ids started by loading the plug-in

std::vector<int> currentThreads()
{
    std::vector<int> ids;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        ids.push_back (entry.getFile().getFileName().getIntValue());
    return ids;
}

// CPU seconds and voluntary switches of one thread of this process.
std::pair<double, double> threadUsage (int tid)
{
    const auto dir = juce::File ("/proc/self/task/" + juce::String (tid));
    const auto stat = dir.getChildFile ("stat").loadFileAsString();
    // Fields after the command name (which may hold spaces): state is the 3rd, utime the 14th.
    // (Trimmed: a leading separator would give an empty first field and shift the rest.)
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
    const double ticks = (double) sysconf (_SC_CLK_TCK);
    const double cpu = fields.size() > 13 ? (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / ticks : 0.0;
    double switches = 0.0;
    for (const auto& line : juce::StringArray::fromLines (dir.getChildFile ("status").loadFileAsString()))
        if (line.startsWith ("voluntary_ctxt_switches:"))
            switches = line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();
    return { cpu, switches };
}

IdleCost::Sample now()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    IdleCost::Sample s;
    s.seconds = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    s.cpuSeconds = (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
                   + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) / 1.0e6;
    s.wakeups = (double) usage.ru_nvcsw;
    for (auto tid : hostHelpers)
    {
        const auto [cpu, switches] = threadUsage (tid);
        s.hostHelperCpuSeconds += cpu;
        s.hostHelperWakeups += switches;
    }
    for (auto tid : pluginThreads)
    {
        const auto [cpu, switches] = threadUsage (tid);
        s.pluginThreadCpuSeconds += cpu;
        s.pluginThreadWakeups += switches;
    }
    std::tie (s.hostLoopCpuSeconds, s.hostLoopWakeups) = threadUsage ((int) getpid());
    return s;
}

IdleCost::Sample since (const IdleCost::Sample& start)
{
    auto end = now();
    end.seconds -= start.seconds;
    end.cpuSeconds -= start.cpuSeconds;
    end.wakeups -= start.wakeups;
    end.hostHelperCpuSeconds -= start.hostHelperCpuSeconds;
    end.hostHelperWakeups -= start.hostHelperWakeups;
    end.pluginThreadCpuSeconds -= start.pluginThreadCpuSeconds;
    end.pluginThreadWakeups -= start.pluginThreadWakeups;
    end.hostLoopCpuSeconds -= start.hostLoopCpuSeconds;
    end.hostLoopWakeups -= start.hostLoopWakeups;
    return end;
}

struct StopAfter : juce::Timer
{
    explicit StopAfter (int ms) { startTimer (ms); }
    void timerCallback() override
    {
        stopTimer();
        done = true;
    }
    bool done = false;
};

juce::String percent (double cpuSeconds, double seconds)
{
    return juce::String (seconds > 0.0 ? 100.0 * cpuSeconds / seconds : 0.0, 2) + " %";
}

juce::String perSecond (double wakeups, double seconds)
{
    return juce::String (seconds > 0.0 ? wakeups / seconds : 0.0, 1) + "/s";
}

// While the window shows, the plug-in's work runs on the host's loop: its cost is its own
// threads and the loop net of the baseline. While no window shows, nothing of the plug-in runs
// on the host's loop unless the host calls it (an idle host calls nothing), so its cost is its
// own threads, and the loop's rise over the baseline is the host's hosting of an instance.
void print (const char* phase, const IdleCost::Sample& s, const IdleCost::Sample& baseline, bool windowShows)
{
    const auto t = s.seconds;
    const auto loopCpu = s.hostLoopCpuSeconds - baseline.hostLoopCpuSeconds * t / juce::jmax (1.0e-9, baseline.seconds);
    const auto loopWakeups = s.hostLoopWakeups - baseline.hostLoopWakeups * t / juce::jmax (1.0e-9, baseline.seconds);
    const auto pluginCpu = s.pluginThreadCpuSeconds + (windowShows ? loopCpu : 0.0);
    const auto pluginWakeups = s.pluginThreadWakeups + (windowShows ? loopWakeups : 0.0);
    std::cout << "idle " << phase << ": plug-in " << percent (pluginCpu, t) << " of a core, " << perSecond (pluginWakeups, t)
              << (windowShows ? " (its threads and the host's loop net of the baseline)" : " (its own threads)");
    if (! windowShows)
        std::cout << "; the host's loop " << percent (loopCpu, t) << ", " << perSecond (loopWakeups, t) << " net of the baseline";
    std::cout << "; the host's helper threads " << percent (s.hostHelperCpuSeconds, t) << ", " << perSecond (s.hostHelperWakeups, t)
              << "; the whole process " << juce::String (s.corePercent() - baseline.corePercent(), 2) << " %, "
              << juce::String (s.wakeupsPerSecond() - baseline.wakeupsPerSecond(), 1) << "/s net of the baseline (raw "
              << juce::String (s.corePercent(), 2) << " %, " << juce::String (s.wakeupsPerSecond(), 1) << "/s)\n";
}
} // namespace

namespace IdleCost
{
Sample runIdleLoop (int ms)
{
    StopAfter stop (ms);
    const auto start = now();
    while (! stop.done)
        juce::dispatchNextMessageOnSystemQueue (false);
    return since (start);
}

int measure (const std::function<std::unique_ptr<HostSession>()>& load, double seconds, bool openWindow)
{
    const int ms = juce::roundToInt (seconds * 1000.0);
    runIdleLoop (200); // let start-up work settle
    const auto baseline = runIdleLoop (ms);
    print ("baseline (no plug-in)", baseline, {}, false);
    // With a window open the host's own window costs too (its repaint timer): that baseline is
    // an empty host window of the plug-in window's size.
    IdleCost::Sample windowBaseline = baseline;
    if (openWindow)
    {
        EditorScreenshot::logXErrors();
        juce::DocumentWindow window ("empty", juce::Colours::black, 0, true);
        window.setUsingNativeTitleBar (false);
        window.setTitleBarHeight (0);
        auto* content = new juce::Component();
        content->setSize (1060, 600);
        window.setContentOwned (content, true);
        window.setTopLeftPosition (0, 0);
        window.setVisible (true);
        runIdleLoop (1500);
        windowBaseline = runIdleLoop (ms);
        print ("baseline (an empty host window, no plug-in)", windowBaseline, {}, false);
    }
    runIdleLoop (500);

    const auto mainThread = (int) getpid();
    for (auto tid : currentThreads())
        if (tid != mainThread)
            hostHelpers.push_back (tid);

    auto session = load();
    if (session == nullptr)
        return 1;
    // The plug-in stops its message thread while a host's loop serves it, and starts a new one
    // after: the list is taken again before each phase.
    const auto findPluginThreads = [mainThread]
    {
        pluginThreads.clear();
        for (auto tid : currentThreads())
            if (tid != mainThread && std::find (hostHelpers.begin(), hostHelpers.end(), tid) == hostHelpers.end())
                pluginThreads.push_back (tid);
    };
    runIdleLoop (500);
    findPluginThreads();
    print ("loaded, window never opened", runIdleLoop (ms), baseline, false);

    if (openWindow)
    {
        {
            juce::String error;
            auto window = EditorScreenshot::openHostWindow (session->getInstance(), error);
            if (window == nullptr)
            {
                std::cerr << error << "\n";
                return 1;
            }
            runIdleLoop (1500); // the window builds its content and settles
            findPluginThreads();
            print ("window open", runIdleLoop (ms), windowBaseline, true);
        }
        runIdleLoop (500);
        findPluginThreads();
        print ("window closed again", runIdleLoop (ms), baseline, false);
    }

    // Silent blocks: the CPU time of rendering them against their duration.
    const auto start = now();
    session->render ({}, seconds);
    const auto audio = since (start);
    std::cout << "silent blocks: " << juce::String (100.0 * audio.cpuSeconds / seconds, 3) << " % of real time\n";
    return 0;
}
} // namespace IdleCost
