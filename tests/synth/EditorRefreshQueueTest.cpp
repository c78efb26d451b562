/*
 * Posts refresh requests to a queue and checks which listener operations run once the message loop
 * turns. The queue follows the caller's listener pointer rather than the listener it named at
 * construction, so a test can swap or clear it between a post and its delivery. Posts may come
 * from any thread, while delivery happens during the pump on the message thread. Repeated posts of
 * one slot merge into one call, and slots are delivered in enum order.
 */
#include <gtest/gtest.h>

#include "synth/EditorRefresh.h"

#include <array>
#include <thread>

namespace
{
// Counts calls per slot, in the order of the Listener operations.
struct CountingListener final : Listener
{
    // Indexed by the slot's enum value; the enum's count entry gives the size, and the braces
    // start each counter at zero.
    std::array<int, (size_t) RefreshSlot::count> calls {};
    // Holds the slot numbers as they arrive, which the counters alone cannot show.
    std::vector<int> order;

    // The overrides all end here, so the length of the order list equals the sum of the counters.
    void hit (RefreshSlot s) { ++calls[(size_t) s]; order.push_back ((int) s); }

    void updateAllParameters() override { hit (RefreshSlot::allParameters); }
    void updateFilter1() override { hit (RefreshSlot::filter1); }
    void updateFilter2() override { hit (RefreshSlot::filter2); }
    void updateOsc1Pan() override { hit (RefreshSlot::osc1Pan); }
    void updateOsc1Level() override { hit (RefreshSlot::osc1Level); }
    void updateOsc1Pos() override { hit (RefreshSlot::osc1Pos); }
    void updateOsc2Pan() override { hit (RefreshSlot::osc2Pan); }
    void updateOsc2Level() override { hit (RefreshSlot::osc2Level); }
    void updateOsc2Pos() override { hit (RefreshSlot::osc2Pos); }
    void updateAmpADSR() override { hit (RefreshSlot::ampADSR); }
    void updateEnvADSR() override { hit (RefreshSlot::envADSR); }
    void updateLFO1() override { hit (RefreshSlot::lfo1); }
    void updateLFO2() override { hit (RefreshSlot::lfo2); }
    void updateDelay() override { hit (RefreshSlot::delay); }
    void updateReverb() override { hit (RefreshSlot::reverb); }
    void updateDrive() override { hit (RefreshSlot::drive); }
    void updateGlide() override { hit (RefreshSlot::glide); }
    void updateUnison() override { hit (RefreshSlot::unison); }
    void updateNoise() override { hit (RefreshSlot::noise); }
    void updateSubOsc() override { hit (RefreshSlot::subOsc); }
};

// Runs the loop for 30 ms on the calling thread, which must be the message thread. Expectations
// about delivery belong after this call, since a post alone calls no listener.
void pumpRefreshes() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }
} // namespace

TEST (EditorRefreshQueue, EverySlotReachesItsOwnListenerOperation)
{
    CountingListener editor;
    Listener* current = &editor;
    EditorRefreshQueue queue (current);
    // Posting from last to first means the ascending order expected below cannot simply be the
    // posting order.
    for (int s = (int) RefreshSlot::count - 1; s >= 0; --s)
        queue.post ((RefreshSlot) s);
    pumpRefreshes();
    std::vector<int> expected;
    for (int s = 0; s < (int) RefreshSlot::count; ++s)
        expected.push_back (s);
    // Equality also shows that no slot was delivered twice and none reached another slot's
    // operation.
    EXPECT_EQ (editor.order, expected);
}

TEST (EditorRefreshQueue, DeliversToTheListenerCurrentWhenItRunsAndCoalescesBursts)
{
    CountingListener first, second;
    Listener* current = &first;
    EditorRefreshQueue queue (current);

    // Posted from another thread, as the audio block does.
    std::thread audio ([&] {
        for (int i = 0; i < 100; ++i)
            queue.post (RefreshSlot::filter1);
        queue.post (RefreshSlot::delay);
    });
    // After the join every post is in the queue, and none is delivered yet because this thread has
    // not run the loop.
    audio.join();
    current = &second; // the first editor closed and another opened before delivery
    pumpRefreshes();
    EXPECT_EQ (first.order.size(), 0u);
    // A hundred posts give one call; with the single delay call that makes the two entries checked
    // below.
    EXPECT_EQ (second.calls[(size_t) RefreshSlot::filter1], 1);
    EXPECT_EQ (second.calls[(size_t) RefreshSlot::delay], 1);
    EXPECT_EQ (second.order.size(), 2u);

    // Without an editor, posts run and do nothing; nothing is left for a later editor.
    current = nullptr;
    queue.post (RefreshSlot::noise);
    pumpRefreshes();
    // A delivery without a listener still uses up the post; otherwise the noise refresh would
    // reach the next listener.
    EXPECT_FALSE (queue.hasPending());
    current = &second;
    pumpRefreshes();
    EXPECT_EQ (second.calls[(size_t) RefreshSlot::noise], 0);
}
