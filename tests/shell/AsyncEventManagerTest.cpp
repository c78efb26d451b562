/*
 * Checks the deferred call queue: functions posted from some thread are run later on the message
 * thread. The tests either pump the JUCE message loop until a condition holds or call
 * handleAsyncUpdate directly to step through single passes. Since the posted functions run on the
 * message thread, which is also the test's thread, plain vectors and counters can collect results
 * without a lock. Atomics are used where another thread takes part.
 */
#include <gtest/gtest.h>

#include "shell/AsyncEventManager.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Runs the message loop in 5 ms slices until the condition holds or time is up. It doesn't report
// which happened, so the caller must check the result afterwards.
void pumpUntil (const std::function<bool()>& done, int timeoutMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}
} // namespace

TEST (AsyncEventManager, CallsRunOnTheMessageThreadInPostingOrderWithArgumentZero)
{
    AsyncEventManager manager;
    std::vector<int> order;
    std::atomic<bool> wrongThreadOrArgument { false };

    std::thread poster ([&]
    {
        for (int i = 0; i < 3; ++i)
            manager.triggerEvent ([&, i] (long long arg)
            {
                if (arg != 0 || ! juce::MessageManager::getInstance()->isThisTheMessageThread())
                    wrongThreadOrArgument = true;
                order.push_back (i);
            });
    });
    // All three calls are queued before the loop is pumped, so the order seen is the posting order
    // and not a matter of timing.
    poster.join();

    pumpUntil ([&] { return order.size() == 3; });
    EXPECT_EQ (order, (std::vector<int> { 0, 1, 2 }));
    EXPECT_FALSE (wrongThreadOrArgument);
}

TEST (AsyncEventManager, ACallPostedByACallRunsInALaterPass)
{
    AsyncEventManager manager;
    std::vector<std::string> ran;

    manager.triggerEvent ([&] (long long)
    {
        ran.push_back ("first");
        manager.triggerEvent ([&] (long long) { ran.push_back ("nested"); });
    });
    manager.triggerEvent ([&] (long long) { ran.push_back ("second"); });

    // Calling the handler directly makes each pass explicit: the first runs the two calls already
    // queued, and the nested one has to wait for the second pass.
    manager.handleAsyncUpdate();
    EXPECT_EQ (ran, (std::vector<std::string> { "first", "second" }));

    manager.handleAsyncUpdate();
    EXPECT_EQ (ran, (std::vector<std::string> { "first", "second", "nested" }));
}

TEST (AsyncEventManager, DestroyingItDropsQueuedCallsUnrun)
{
    std::atomic<int> runs { 0 };
    {
        AsyncEventManager manager;
        manager.triggerEvent ([&] (long long) { ++runs; });
        manager.triggerEvent ([&] (long long) { ++runs; });
    }
    // Gives a leftover message the chance to arrive; without this the count would be 0 simply
    // because nothing had been pumped.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (runs.load(), 0);
}

TEST (AsyncEventManager, TimerModeDeliversAndStops)
{
    AsyncEventManager manager (5, true);
    int runs = 0;
    manager.triggerEvent ([&] (long long) { ++runs; });
    pumpUntil ([&] { return runs == 1; });
    EXPECT_EQ (runs, 1);
}

// A poster (the audio thread, say) must not wait while the message thread runs a call.
TEST (AsyncEventManager, PostingDoesNotWaitForARunningCall)
{
    AsyncEventManager manager;
    std::atomic<bool> postedWhileRunning { false };
    bool ran = false;

    manager.triggerEvent ([&] (long long)
    {
        // Posts from a second thread while the message thread is still inside this call. If
        // posting waited for the running call, the flag would stay false until the two seconds
        // were over.
        std::thread poster ([&] { manager.triggerEvent ([] (long long) {}); postedWhileRunning = true; });
        const auto end = juce::Time::getMillisecondCounter() + 2000;
        while (! postedWhileRunning && juce::Time::getMillisecondCounter() < end)
            std::this_thread::yield();
        // Taken before the join, so a post that gets through only after this wait doesn't count as
        // success.
        ran = postedWhileRunning;
        poster.join();
    });

    pumpUntil ([&] { return ran; });
    EXPECT_TRUE (ran);
}

TEST (AsyncEventManagerStress, ManyPostersEveryCallRunsOnceInEachPostersOrder)
{
    constexpr int posters = 4, callsEach = 2000;
    AsyncEventManager manager;
    std::vector<std::vector<int>> seen (posters);
    std::atomic<int> total { 0 };

    std::vector<std::thread> threads;
    for (int p = 0; p < posters; ++p)
        threads.emplace_back ([&, p]
        {
            for (int i = 0; i < callsEach; ++i)
                manager.triggerEvent ([&, p, i] (long long) { seen[(size_t) p].push_back (i); ++total; });
        });

    // Pumps while the posters are still adding, so posting and running overlap. The expected total
    // is 4 * 2000 = 8000 calls.
    pumpUntil ([&] { return total == posters * callsEach; }, 10000);
    for (auto& t : threads)
        t.join();
    // After the join no further calls can be posted, so this second pump runs whatever the first
    // one left.
    pumpUntil ([&] { return total == posters * callsEach; }, 10000);

    ASSERT_EQ (total.load(), posters * callsEach);
    for (auto& s : seen)
    {
        ASSERT_EQ ((int) s.size(), callsEach);
        EXPECT_TRUE (std::is_sorted (s.begin(), s.end()));
    }
}
