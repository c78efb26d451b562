#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

// Resident memory of this process in bytes (Linux; 0 elsewhere).
inline double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * 4096.0;
}

// One further instance per iteration, kept alive so each one's memory is fresh: reports its
// mean construction time, the worst one and the mean resident memory it adds.
template <typename Instance>
void measureFurtherInstances (benchmark::State& state, std::vector<std::unique_ptr<Instance>>& instances)
{
    double totalMiB = 0.0, totalMs = 0.0, worstMs = 0.0;
    for (auto _ : state)
    {
        const double before = residentBytes();
        const auto start = std::chrono::steady_clock::now();
        instances.push_back (std::make_unique<Instance>());
        const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        totalMiB += (residentBytes() - before) / (1024.0 * 1024.0);
        totalMs += ms;
        worstMs = std::max (worstMs, ms);
    }
    state.counters["residentMiB"] = totalMiB / (double) state.iterations();
    state.counters["constructionMs"] = totalMs / (double) state.iterations();
    state.counters["worstMs"] = worstMs;
}
