#pragma once

#include <atomic>
#include <cstddef>

// Counts calls of the global operator new in the benchmark binary, so benchmarks can report
// how many allocations a real-time path makes.
namespace tavikbench
{
size_t allocationCount();
}
