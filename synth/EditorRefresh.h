#pragma once

#include "synth/Listener.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

// The refresh slots of Listener, in its operation order.
enum class RefreshSlot : int
{
    allParameters = 0,
    filter1,
    filter2,
    osc1Pan,
    osc1Level,
    osc1Pos,
    osc2Pan,
    osc2Level,
    osc2Pos,
    ampADSR,
    envADSR,
    lfo1,
    lfo2,
    delay,
    reverb,
    drive,
    glide,
    unison,
    noise,
    subOsc,
    count
};

// Calls the Listener operation of one slot.
void callListenerSlot (Listener& listener, RefreshSlot slot);

// Hands section refreshes from any thread (the audio thread included) to the message
// thread without allocating or waiting: a post sets the slot's bit in an atomic mask and
// asks for one asynchronous update; the message thread takes the whole mask and calls
// the listener that is current at that moment, once per pending slot, in slot order.
// A burst of posts for one section therefore becomes one refresh, which shows the same
// final values as one refresh per post would.
class EditorRefreshQueue : private juce::AsyncUpdater
{
public:
    // `currentListener` is read on the message thread whenever refreshes are delivered.
    explicit EditorRefreshQueue (Listener* const& currentListener);
    ~EditorRefreshQueue() override;

    void post (RefreshSlot slot) noexcept;

    // Delivers what is pending now (message thread); used by tests and by the owner
    // when it must be sure nothing is left.
    void deliverPending();

    bool hasPending() const noexcept { return pending.load (std::memory_order_acquire) != 0; }

private:
    void handleAsyncUpdate() override;

    Listener* const& listener;
    std::atomic<std::uint32_t> pending { 0 };

    JUCE_DECLARE_NON_COPYABLE (EditorRefreshQueue)
};
