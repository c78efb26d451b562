/*
 * Checks named worker threads that run up to three steps, and how their manager shuts them down.
 * The inner scopes matter: closing one destroys the manager, which is the event under test, while
 * flags and wait events declared outside live on for the worker and the checks. Each worker
 * signals when it has reached the point the test needs, so the outcome doesn't hang on thread
 * start-up time.
 */
#include <gtest/gtest.h>

#include "shell/AsyncTaskManager.h"

#include <atomic>
#include <mutex>
#include <vector>

TEST (AsyncTaskManager, RunsTheStepsInOrderOnANamedThread)
{
    std::mutex m;
    std::vector<juce::String> steps;
    juce::WaitableEvent done;
    {
        AsyncTaskManager manager;
        auto record = [&] (const char* what) { return [&, what] (juce::Thread& t) { const std::lock_guard<std::mutex> lg (m); steps.push_back (t.getThreadName() + ":" + what); }; };
        // The last step records first and signals afterwards, so once the wait returns all three
        // entries are in the list.
        manager.addTask ("SubTask", record ("before"), record ("task"), [&] (juce::Thread& t) { record ("after") (t); done.signal(); });
        ASSERT_TRUE (done.wait (2000));
    }
    EXPECT_EQ (steps, (std::vector<juce::String> { "SubTask:before", "SubTask:task", "SubTask:after" }));
}

TEST (AsyncTaskManager, AThreadWithNoStepsEndsAtOnce)
{
    AsyncTaskManager manager;
    auto& thread = manager.addTask ("Empty", nullptr, nullptr, nullptr);
    EXPECT_TRUE (thread.waitForThreadToExit (2000));
}

TEST (AsyncTaskManager, DestroyingAsksARunningThreadToStopAndWaitsForIt)
{
    std::atomic<bool> stopCalled { false }, taskReturned { false };
    juce::WaitableEvent started;
    {
        AsyncTaskManager manager;
        auto& thread = manager.addTask ("Worker", nullptr, [&] (juce::Thread& t)
        {
            started.signal();
            while (! t.threadShouldExit())
                juce::Thread::sleep (1);
            taskReturned = true;
        }, nullptr);
        // Set on the thread after it has started; the test expects the manager's destructor to
        // call it.
        thread.stop = [&] (juce::Thread&) { stopCalled = true; };
        ASSERT_TRUE (started.wait (2000));
    }
    EXPECT_TRUE (stopCalled);
    EXPECT_TRUE (taskReturned);
}

// Unloading must not hang the host behind a worker stuck in a blocking call.
TEST (AsyncTaskManager, DestroyingGivesUpOnAStuckThreadAfterItsTimeout)
{
    juce::WaitableEvent release, started;
    const auto before = juce::Time::getMillisecondCounter();
    {
        AsyncTaskManager manager (100);
        manager.addTask ("Stuck", nullptr, [&] (juce::Thread&) { started.signal(); release.wait (10000); }, nullptr);
        // Makes sure the worker is already blocked in its task when the manager is destroyed.
        ASSERT_TRUE (started.wait (2000));
    }
    // The worker would block for 10000 ms and the manager is given 100, so staying under 2000
    // shows that the destructor stopped waiting.
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 2000u);
    EXPECT_EQ (AsyncTaskManager::getNumAbandonedThreadsStillRunning(), 1);

    release.signal();
    // Waiting for the count to drop also keeps the wait events alive while the abandoned worker
    // may still be using them.
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (AsyncTaskManager::getNumAbandonedThreadsStillRunning() > 0 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);
    EXPECT_EQ (AsyncTaskManager::getNumAbandonedThreadsStillRunning(), 0);
}
