#pragma once
// The section of a state load that holds stateLock, which the audio block waits for.
//
// Nothing in it may allocate or free. Beyond the plain cost, a load has just freed its
// parsed tree (up to millions of small blocks for a crafted file), and the allocator tidies
// those up at the next large allocation or free: inside the lock, that made the audio
// thread's wait grow with the file. Everything swapped in is prepared before the section,
// and what it replaces is moved into holders that die after it.
#include "synth/engine/WaveTableSet.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <atomic>

class StateLoadLock
{
public:
    // Told when a loading thread has taken the lock (true) and is about to release it
    // (false), on that thread; tests watch the section's allocations through it.
    using Observer = void (*) (bool held);
    static inline std::atomic<Observer> observer { nullptr };

    explicit StateLoadLock (juce::CriticalSection& lock) : locked (lock) { notify (true); }
    ~StateLoadLock() { notify (false); }

private:
    static void notify (bool held)
    {
        if (auto* o = observer.load (std::memory_order_acquire))
            o (held);
    }

    const juce::ScopedLock locked; // released after the destructor's notice

    JUCE_DECLARE_NON_COPYABLE (StateLoadLock)
};

// Table sets that oscillators let go under the lock, kept alive until after it: the last
// reference going would free a whole set there. Oscillators share their sets, so a few
// distinct ones is all there is; any beyond the room would be let go where they are.
class RetiredTables
{
public:
    void keep (const SharedWaveTables& tables) noexcept
    {
        if (tables == nullptr || std::find (sets.begin(), sets.begin() + (long) count, tables) != sets.begin() + (long) count)
            return;
        if (count < sets.size())
            sets[count++] = tables;
    }

private:
    std::array<SharedWaveTables, 8> sets;
    size_t count = 0;
};
