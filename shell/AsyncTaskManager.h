#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

// Owns named worker threads, each running up to three steps once. Destroying the manager
// asks every running thread to stop (its stop step, then the thread's exit flag) and waits
// for it, but only for a bounded time: a thread still busy after that (a blocking network
// call, say) is handed to a process-wide keeper that lets it finish on its own, so that
// unloading the plug-in never hangs the host. A step must therefore check the thread's
// exit flag (threadShouldExit) before it touches anything its owner owned.
class AsyncTaskManager
{
public:
    using Step = std::function<void (juce::Thread&)>;

    class ThreadUtil : public juce::Thread
    {
    public:
        ThreadUtil (const juce::String& name, Step before, Step task, Step after);
        ~ThreadUtil() override;

        void run() override;

        Step before, task, after, stop;
    };

    // How long the destructor waits for all running threads together, by default.
    static constexpr int defaultStopTimeoutMs = 3000;

    explicit AsyncTaskManager (int stopTimeoutMs = defaultStopTimeoutMs) : stopTimeout (stopTimeoutMs) {}
    ~AsyncTaskManager();

    ThreadUtil& addTask (const juce::String& name, Step before, Step task, Step after);

    int getNumThreads() const { return (int) threads.size(); }

    // Deletes the threads that have ended, so that repeated tasks do not pile up.
    void removeFinishedThreads();

    bool hasRunningThread (const juce::String& name) const;

    // Threads of destroyed managers that had not finished in time (for tests and diagnostics).
    static int getNumAbandonedThreadsStillRunning();

private:
    const int stopTimeout;
    std::vector<std::unique_ptr<ThreadUtil>> threads;

    JUCE_DECLARE_NON_COPYABLE (AsyncTaskManager)
};
