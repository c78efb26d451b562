#include "synth/support/AllocationWatch.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool watching = false;
thread_local allocwatch::Counts current;

void* allocate (std::size_t n)
{
    if (watching)
        ++current.allocations;
    if (void* p = std::malloc (n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    if (p != nullptr && watching)
        ++current.frees;
    std::free (p);
}
} // namespace

allocwatch::Scope::Scope() : start (current) { watching = true; }
allocwatch::Scope::~Scope() { watching = false; }
allocwatch::Counts allocwatch::Scope::counts() const
{
    return { current.allocations - start.allocations, current.frees - start.frees };
}

static void* allocateNoThrow (std::size_t n) noexcept
{
    if (watching)
        ++current.allocations;
    return std::malloc (n != 0 ? n : 1);
}

// Every form that frees through release() must also allocate through malloc: the
// standard library takes temporary buffers with the nothrow form, and a sanitizer
// reports a mismatch when one side is ours and the other its own.
void* operator new (std::size_t n) { return allocate (n); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept { return allocateNoThrow (n); }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept { return allocateNoThrow (n); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void* operator new[] (std::size_t n) { return allocate (n); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
