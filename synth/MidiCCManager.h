#pragma once

#include "synth/SynthParameter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

// The MIDI-controller map: which controllers drive which of the 33 synthesizer
// parameters, the parameters' callbacks, and MIDI learn.
//
// Threads: the audio block reads the pairs, appends to them when learning and runs the
// callbacks, all under the processor's stateLock. Every change from another thread
// (assign, remove, arm learning, replacing the list from a loaded state) is made through
// the processor, which takes the same stateLock, so a change never overlaps a block.
// The list is reserved for every possible (controller, parameter) pair up front, so an
// append on the audio thread never allocates.
class MidiCCManager
{
public:
    static constexpr int numParameters = 33;
    static constexpr int numControllers = 128;
    // The controller that never gets learned (it is "all notes off" on many keyboards).
    static constexpr int unlearnableController = 123;

    MidiCCManager();

    // Appends (cc, parameter) unless that pair is already held. Returns false when the
    // pair was already there, or when the reserved space is used up (only possible with
    // out-of-range pairs from a stored state): the audio thread must never grow the list.
    bool addControlPair (int cc, SynthParameter parameter);

    // Erases the first pair equal to (cc, parameter), keeping the order of the rest.
    bool removeControlPair (int cc, SynthParameter parameter);

    // Replaces the whole list (a loaded project state), keeping the reserved space.
    void setControlPairs (const std::vector<CCPair>& pairs);

    // The same in two steps, for a caller that must not allocate or free while it holds
    // stateLock: the list is given its room for learning before, put in place by a swap,
    // and the old list comes back in `pairs`, to be freed after the lock.
    static std::vector<CCPair> withLearningRoom (std::vector<CCPair> pairs);
    void swapControlPairs (std::vector<CCPair>& pairs) noexcept { controlPairs.swap (pairs); }

    // Arms learning: the next controller other than 123 is bound to `parameter`.
    void startLearning (SynthParameter parameter) noexcept;

    // Controller numbers paired with `parameter`, in the order the pairs were made.
    std::vector<int> getCCList (SynthParameter parameter) const;

    // Audio block step: learns or dispatches every controller message of the buffer in
    // order. Other events are skipped; the buffer is not changed.
    void processControllers (const juce::MidiBuffer& midi);

    // One controller message (cc 0..127, value 0..127).
    void handleController (int cc, int value);

    static bool isDispatchable (SynthParameter parameter) noexcept
    {
        const auto p = static_cast<int> (parameter);
        return p >= 1 && p <= numParameters;
    }

    // Slot i serves SynthParameter i + 1; each takes the controller value / 127.
    std::array<std::function<void (float)>, numParameters> callbacks;
    // Called where learning binds a controller (the audio thread): must neither block nor allocate.
    std::function<void()> onLearned;
    std::vector<CCPair> controlPairs;
    std::atomic<bool> isLearning { false };
    std::atomic<SynthParameter> learnParameter { SynthParameter::none };

private:
    JUCE_DECLARE_NON_COPYABLE (MidiCCManager)
};
