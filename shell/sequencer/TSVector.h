#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sequencer
{
// Counts the changes to every list of this kind in the process: a reader that finds the count
// as it last was knows that no list has changed since.
struct TSVectorChanges
{
    static inline std::atomic<uint64_t> count { 0 };

    static void note() noexcept { count.fetch_add (1, std::memory_order_release); }
    static uint64_t now() noexcept { return count.load (std::memory_order_acquire); }
};

// A vector guarded by a mutex; readers work on a copy taken under the lock, so the lock
// is held only to copy, append or take everything out.
template <typename T>
class TSVector
{
public:
    TSVector() : mutex (std::make_unique<std::mutex>()) {}

    void push_back (T item)
    {
        const std::lock_guard<std::mutex> lg (*mutex);
        items.push_back (std::move (item));
        TSVectorChanges::note();
    }

    std::vector<T> toStdVector() const
    {
        const std::lock_guard<std::mutex> lg (*mutex);
        return items;
    }

    // Copies into a caller-owned vector: no allocation when its capacity suffices
    // (the audio thread keeps a pre-sized one).
    void copyInto (std::vector<T>& out) const
    {
        const std::lock_guard<std::mutex> lg (*mutex);
        out.assign (items.begin(), items.end());
    }

    std::vector<T> extract()
    {
        const std::lock_guard<std::mutex> lg (*mutex);
        std::vector<T> out;
        out.swap (items);
        TSVectorChanges::note();
        return out;
    }

    size_t size() const
    {
        const std::lock_guard<std::mutex> lg (*mutex);
        return items.size();
    }

    // Runs fn(items) under the lock, for edits that must be atomic (removals).
    template <typename Fn>
    auto withLock (Fn&& fn)
    {
        const std::lock_guard<std::mutex> lg (*mutex);
        TSVectorChanges::note();
        return fn (items);
    }

    template <typename Fn>
    auto withLock (Fn&& fn) const
    {
        const std::lock_guard<std::mutex> lg (*mutex);
        return fn (items);
    }

private:
    std::unique_ptr<std::mutex> mutex;
    std::vector<T> items;
};
} // namespace sequencer
