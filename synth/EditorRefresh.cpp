/*
 * Collects editor refreshes in a bit mask and turns them into listener calls. post sets a bit and
 * may start the asynchronous update, whose handler runs deliverPending; that empties the mask and
 * maps each set bit to a Listener operation through callListenerSlot.
 */
#include "synth/EditorRefresh.h"

static_assert ((int) RefreshSlot::count <= 32, "the pending mask holds one bit per slot");

void callListenerSlot (Listener& l, RefreshSlot slot)
{
    switch (slot)
    {
        case RefreshSlot::allParameters: l.updateAllParameters(); break;
        case RefreshSlot::filter1:       l.updateFilter1(); break;
        case RefreshSlot::filter2:       l.updateFilter2(); break;
        case RefreshSlot::osc1Pan:       l.updateOsc1Pan(); break;
        case RefreshSlot::osc1Level:     l.updateOsc1Level(); break;
        case RefreshSlot::osc1Pos:       l.updateOsc1Pos(); break;
        case RefreshSlot::osc2Pan:       l.updateOsc2Pan(); break;
        case RefreshSlot::osc2Level:     l.updateOsc2Level(); break;
        case RefreshSlot::osc2Pos:       l.updateOsc2Pos(); break;
        case RefreshSlot::ampADSR:       l.updateAmpADSR(); break;
        case RefreshSlot::envADSR:       l.updateEnvADSR(); break;
        case RefreshSlot::lfo1:          l.updateLFO1(); break;
        case RefreshSlot::lfo2:          l.updateLFO2(); break;
        case RefreshSlot::delay:         l.updateDelay(); break;
        case RefreshSlot::reverb:        l.updateReverb(); break;
        case RefreshSlot::drive:         l.updateDrive(); break;
        case RefreshSlot::glide:         l.updateGlide(); break;
        case RefreshSlot::unison:        l.updateUnison(); break;
        case RefreshSlot::noise:         l.updateNoise(); break;
        case RefreshSlot::subOsc:        l.updateSubOsc(); break;
        case RefreshSlot::count:         break;
    }
}

EditorRefreshQueue::EditorRefreshQueue (Listener* const& currentListener)
    : listener (currentListener)
{
}

EditorRefreshQueue::~EditorRefreshQueue()
{
    // A queued update must not reach a destroyed object, so it is withdrawn first. Refreshes still
    // pending are dropped.
    cancelPendingUpdate();
}

void EditorRefreshQueue::post (RefreshSlot slot) noexcept
{
    // Slot osc1Level has value 4, so its bit is 1 << 4 = 16.
    const auto bit = std::uint32_t (1) << (int) slot;
    // Only the post that raises the first bit asks for an update; later ones ride along.
    if (pending.fetch_or (bit, std::memory_order_acq_rel) == 0)
        triggerAsyncUpdate();
}

void EditorRefreshQueue::deliverPending()
{
    // The mask is emptied before any call, so a post made during a callback finds it at 0 and asks
    // for a new update. After a direct call, an update already queued finds no bits and does
    // nothing.
    const auto bits = pending.exchange (0, std::memory_order_acq_rel);
    for (int slot = 0; slot < (int) RefreshSlot::count; ++slot)
        if ((bits >> slot) & 1u)
            if (auto* l = listener)
                callListenerSlot (*l, (RefreshSlot) slot);
}

void EditorRefreshQueue::handleAsyncUpdate()
{
    deliverPending();
}
