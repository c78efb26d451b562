#pragma once

// The band-limited tables of one wave: up to 32 frames, each as up to 10 mip tables.
// Built once off the audio thread, then shared read-only by every oscillator that plays it:
// build with makeArbitraryWaveTables / classicWaveTables (WaveUtils.h) outside any lock the
// audio thread waits on, then hand the same pointer to each oscillator with setTables().

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct WaveTable
{
    double topFreq = 0.0;        // highest increment (cycles per sample) this table serves
    int length = 0;              // samples in one cycle
    std::vector<float> samples;  // length + 1: the last repeats sample 0 for interpolation
};

struct WaveTableSet
{
    static constexpr int maxFrames = 32;
    static constexpr int maxTables = 10;

    // A number no other set content has had: renewed by every write to the tables, so that a
    // reader keeping something made from a set can tell it from a later one at the same address.
    std::uint64_t generation = nextGeneration();

    static std::uint64_t nextGeneration() noexcept
    {
        static std::atomic<std::uint64_t> counter { 0 };
        return ++counter;
    }

    int numFrames = 0;                                 // frames filled
    std::array<int, maxFrames> tablesInFrame {};      // tables filled per frame
    std::array<std::array<WaveTable, maxTables>, maxFrames> frames;

    // Tables readable in every filled frame (all frames of one wave hold the same count).
    int numTables() const noexcept
    {
        int n = numFrames > 0 ? maxTables : 0;
        for (int f = 0; f < numFrames; ++f)
            n = tablesInFrame[(size_t) f] < n ? tablesInFrame[(size_t) f] : n;
        return n;
    }

    // Heap and object bytes held by this set.
    size_t memoryBytes() const noexcept
    {
        size_t bytes = sizeof (*this);
        for (auto& frame : frames)
            for (auto& table : frame)
                bytes += table.samples.capacity() * sizeof (float);
        return bytes;
    }
};

using SharedWaveTables = std::shared_ptr<const WaveTableSet>;
