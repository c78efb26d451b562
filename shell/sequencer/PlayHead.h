#pragma once

#include <atomic>
#include <cstdint>

namespace sequencer
{
// The engine's transport. Writers outside the block set the next* values; each block
// commits them before it runs.
struct PlayHead
{
    std::atomic<int64_t> position { 0 };
    std::atomic<bool> playing { false };
    std::atomic<int32_t> blockSize { 0 };

    std::atomic<int64_t> nextPosition { 0 };
    std::atomic<bool> nextPlaying { false };
    std::atomic<int32_t> nextBlockSize { 0 };

    struct Snapshot
    {
        int64_t position = 0;
        bool playing = false;
        int32_t blockSize = 0;
    };

    void commit()
    {
        position.store (nextPosition.load());
        playing.store (nextPlaying.load());
        blockSize.store (nextBlockSize.load());
    }

    Snapshot snapshot() const { return { position.load(), playing.load(), blockSize.load() }; }
};
} // namespace sequencer
