/*
 * Runs each task on a thread of its own and bounds the wait for them at destruction. The
 * destructor signals all running threads, waits for them against one shared deadline and passes
 * the late ones to AbandonedThreads, which deletes them when it is next used after they end. That
 * keeper has a mutex; a manager's own list has none, so calls on one manager must not overlap.
 */
#include "shell/AsyncTaskManager.h"

#include <algorithm>
#include <mutex>

namespace
{
// Keeps threads that outlived their manager until they end, then deletes them.
class AbandonedThreads
{
public:
    static AbandonedThreads& get()
    {
        // Never destroyed: a kept thread may still be running while statics go at exit.
        static auto* instance = new AbandonedThreads();
        return *instance;
    }

    void keep (std::unique_ptr<AsyncTaskManager::ThreadUtil> thread)
    {
        const std::lock_guard<std::mutex> lg (mutex);
        reap();
        kept.push_back (std::move (thread));
    }

    int numRunning()
    {
        const std::lock_guard<std::mutex> lg (mutex);
        reap();
        return (int) kept.size();
    }

private:
    void reap()
    {
        for (auto it = kept.begin(); it != kept.end();)
        {
            if ((*it)->isThreadRunning())
                ++it;
            else
                it = kept.erase (it);
        }
    }

    std::mutex mutex;
    std::vector<std::unique_ptr<AsyncTaskManager::ThreadUtil>> kept;
};
} // namespace

AsyncTaskManager::ThreadUtil::ThreadUtil (const juce::String& name, Step b, Step t, Step a)
    : juce::Thread (name), before (std::move (b)), task (std::move (t)), after (std::move (a))
{
}

// The -1 waits without limit, so code that must not block deletes only threads that have already
// ended.
AsyncTaskManager::ThreadUtil::~ThreadUtil()
{
    // The steps may be running; the thread must be finished before they are destroyed.
    stopThread (-1);
}

// The exit flag is not tested between the steps: a later step still starts after a stop request
// and has to look for itself.
void AsyncTaskManager::ThreadUtil::run()
{
    if (before)
        before (*this);
    if (task)
        task (*this);
    if (after)
        after (*this);
}

AsyncTaskManager::~AsyncTaskManager()
{
    // All threads are asked before any is waited for, so that they wind down side by side.
    for (auto& thread : threads)
    {
        if (thread->isThreadRunning())
        {
            // Runs on the destroying thread, possibly while the worker is still inside a step.
            if (thread->stop)
                thread->stop (*thread);
            thread->signalThreadShouldExit();
        }
    }

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) stopTimeout;

    for (auto it = threads.rbegin(); it != threads.rend(); ++it)
    {
        auto& thread = *it;
        const auto now = juce::Time::getMillisecondCounter();
        // Compared before subtracting, as the unsigned difference would wrap past the deadline. If
        // the first wait takes 2000 of 3000 ms, the others share 1000; at 0 the wait only tests
        // whether the thread has ended.
        const auto left = deadline > now ? (int) (deadline - now) : 0;

        if (thread->waitForThreadToExit (left))
            thread.reset();
        else
            AbandonedThreads::get().keep (std::move (thread));
    }
}

// The returned reference survives growth of the list, as each thread has its own heap object, but
// it ends when removeFinishedThreads() or the destructor lets the thread go.
AsyncTaskManager::ThreadUtil& AsyncTaskManager::addTask (const juce::String& name, Step before, Step task, Step after)
{
    threads.push_back (std::make_unique<ThreadUtil> (name, std::move (before), std::move (task), std::move (after)));
    auto& thread = *threads.back();
    thread.startThread();
    return thread;
}

void AsyncTaskManager::removeFinishedThreads()
{
    threads.erase (std::remove_if (threads.begin(), threads.end(), [] (const auto& thread) { return ! thread->isThreadRunning(); }),
                   threads.end());
}

bool AsyncTaskManager::hasRunningThread (const juce::String& name) const
{
    return std::any_of (threads.begin(), threads.end(), [&name] (const auto& thread) {
        return thread->isThreadRunning() && thread->getThreadName() == name;
    });
}

int AsyncTaskManager::getNumAbandonedThreadsStillRunning()
{
    return AbandonedThreads::get().numRunning();
}
