/*
 * Keeps the list of controller and parameter pairs and turns incoming controller messages into
 * parameter callbacks. processControllers picks those messages out of a block and passes them to
 * handleController, which either binds the controller to the armed parameter or calls every
 * callback paired with it. Edits and dispatch share one plain vector, so callers must keep them
 * from overlapping.
 */
#include "synth/MidiCCManager.h"

#include <algorithm>

namespace
{
// 128 controllers times 33 parameters makes 4224 pairs.
constexpr size_t reservedPairs = size_t (MidiCCManager::numControllers) * MidiCCManager::numParameters;
}

MidiCCManager::MidiCCManager()
{
    controlPairs.reserve (reservedPairs);
}

bool MidiCCManager::addControlPair (int cc, SynthParameter parameter)
{
    const CCPair pair { cc, parameter };
    if (std::find (controlPairs.begin(), controlPairs.end(), pair) != controlPairs.end())
        return false;
    if (controlPairs.size() >= controlPairs.capacity())
        return false;
    controlPairs.push_back (pair);
    return true;
}

bool MidiCCManager::removeControlPair (int cc, SynthParameter parameter)
{
    const auto it = std::find (controlPairs.begin(), controlPairs.end(), CCPair { cc, parameter });
    if (it == controlPairs.end())
        return false;
    controlPairs.erase (it);
    return true;
}

void MidiCCManager::setControlPairs (const std::vector<CCPair>& pairs)
{
    auto list = withLearningRoom (pairs);
    // After the swap, list holds the old pairs and frees them on return.
    swapControlPairs (list);
}

std::vector<CCPair> MidiCCManager::withLearningRoom (std::vector<CCPair> pairs)
{
    // A stored list may be as long as the reserve; keep room for learning anyway.
    pairs.reserve (pairs.size() + reservedPairs);
    // Returning the parameter moves it, which keeps the reserved capacity; a copy could lose it.
    return pairs;
}

void MidiCCManager::startLearning (SynthParameter parameter) noexcept
{
    // Stored before the flag is released, so a block that sees learning armed also sees this
    // parameter.
    learnParameter.store (parameter, std::memory_order_relaxed);
    isLearning.store (true, std::memory_order_release);
}

std::vector<int> MidiCCManager::getCCList (SynthParameter parameter) const
{
    std::vector<int> result;
    for (const auto& pair : controlPairs)
        if (pair.synthParameter == parameter)
            result.push_back (pair.cc);
    return result;
}

void MidiCCManager::processControllers (const juce::MidiBuffer& midi)
{
    for (const auto metadata : midi)
    {
        // The mask drops the channel, so controllers on all 16 channels are treated alike.
        if (metadata.numBytes < 3 || (metadata.data[0] & 0xf0) != 0xb0)
            continue;
        handleController (metadata.data[1], metadata.data[2]);
    }
}

void MidiCCManager::handleController (int cc, int value)
{
    if (isLearning.load (std::memory_order_acquire))
    {
        // The learning message itself drives nothing; 123 keeps learning armed.
        if (cc != unlearnableController)
        {
            // A pair already held adds nothing, yet learning still ends and onLearned is still
            // called.
            addControlPair (cc, learnParameter.load (std::memory_order_relaxed));
            isLearning.store (false, std::memory_order_relaxed);
            if (onLearned)
                onLearned();
        }
        return;
    }

    // Maps 0..127 to 0..1: 127 gives exactly 1, and 64 gives about 0.504.
    const float v = (float) value / 127.0f;
    // Indexed loop: a callback never changes the list, but indices stay valid regardless.
    for (size_t i = 0; i < controlPairs.size(); ++i)
    {
        const auto pair = controlPairs[i];
        if (pair.cc != cc || ! isDispatchable (pair.synthParameter))
            continue;
        // Parameter 1 uses slot 0. A slot without a callback is skipped, as calling an empty
        // std::function would throw.
        if (auto& callback = callbacks[(size_t) static_cast<int> (pair.synthParameter) - 1])
            callback (v);
    }
}
