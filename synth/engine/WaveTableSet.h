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

    // Each frame's tables interleaved with the next frame's (past the last, frame 0): sample i of
    // the frame, then sample i of the next, for i in 0 .. length. A reader that blends the two
    // finds the four samples of one step (i and i + 1 of both) in one 16-byte load. Build them
    // with buildFramePairs() once the frames are filled; any later write to the tables leaves
    // them unused (framePair() gives nullptr) until they are built again.
    void buildFramePairs()
    {
        for (auto& frame : framePairs)
            for (auto& pair : frame)
                pair = {};
        const int tables = numTables();
        for (int t = 0; t < tables; ++t)
        {
            // A table index gets pairs in every frame or in none: its tables must share a length.
            const int length = frames[0][(size_t) t].length;
            const auto samples = (size_t) length + 1;
            bool fits = length > 0;
            for (int f = 0; f < numFrames; ++f)
            {
                const auto& table = frames[(size_t) f][(size_t) t];
                fits = fits && table.length == length && table.samples.size() >= samples;
            }
            if (! fits)
                continue;
            for (int f = 0; f < numFrames; ++f)
            {
                const auto& a = frames[(size_t) f][(size_t) t].samples;
                const auto& b = frames[(size_t) (f + 1 < numFrames ? f + 1 : 0)][(size_t) t].samples;
                auto& pair = framePairs[(size_t) f][(size_t) t];
                pair.resize (2 * samples);
                for (size_t i = 0; i < samples; ++i)
                {
                    pair[2 * i] = a[i];
                    pair[2 * i + 1] = b[i];
                }
            }
        }
        pairsGeneration = generation;
        pairsNumFrames = numFrames;
    }

    // Frame f's table t interleaved with the next frame's, or nullptr when the pairs are not
    // built for the tables as they are now (or table t's length differs between frames).
    const float* framePair (int f, int t) const noexcept
    {
        if (! hasFramePairs() || f < 0 || f >= numFrames || t < 0 || t >= maxTables)
            return nullptr;
        const auto& pair = framePairs[(size_t) f][(size_t) t];
        return pair.empty() ? nullptr : pair.data();
    }

    bool hasFramePairs() const noexcept { return pairsGeneration == generation && pairsNumFrames == numFrames && numFrames > 0; }

    // Heap and object bytes held by this set.
    size_t memoryBytes() const noexcept
    {
        size_t bytes = sizeof (*this);
        for (auto& frame : frames)
            for (auto& table : frame)
                bytes += table.samples.capacity() * sizeof (float);
        for (auto& frame : framePairs)
            for (auto& pair : frame)
                bytes += pair.capacity() * sizeof (float);
        return bytes;
    }

private:
    std::array<std::array<std::vector<float>, maxTables>, maxFrames> framePairs;
    std::uint64_t pairsGeneration = 0;
    int pairsNumFrames = 0;
};

using SharedWaveTables = std::shared_ptr<const WaveTableSet>;
