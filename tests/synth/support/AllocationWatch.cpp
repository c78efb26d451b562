#include "synth/support/AllocationWatch.h"

#include <cstdlib>
#include <new>

// The malloc family is replaced only on the GNU C library, through its own entry points,
// and not under a sanitizer, whose runtime replaces it already.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOCWATCH_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ALLOCWATCH_MALLOC 0
#endif
#endif
#if ! defined(ALLOCWATCH_MALLOC) && defined(__GLIBC__)
#define ALLOCWATCH_MALLOC 1
#endif
#ifndef ALLOCWATCH_MALLOC
#define ALLOCWATCH_MALLOC 0
#endif

#if ALLOCWATCH_MALLOC
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void __libc_free (void*);
#endif

namespace
{
thread_local bool watching = false;
thread_local allocwatch::Counts current;

// The allocator under operator new, which must not count again as a malloc call.
void* rawMalloc (std::size_t n) noexcept
{
#if ALLOCWATCH_MALLOC
    return __libc_malloc (n);
#else
    return std::malloc (n);
#endif
}

void rawFree (void* p) noexcept
{
#if ALLOCWATCH_MALLOC
    __libc_free (p);
#else
    std::free (p);
#endif
}

void* allocate (std::size_t n)
{
    if (watching)
        ++current.allocations;
    if (void* p = rawMalloc (n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    if (p != nullptr && watching)
        ++current.frees;
    rawFree (p);
}
} // namespace

bool allocwatch::countsMallocFamily() { return ALLOCWATCH_MALLOC != 0; }

allocwatch::Scope::Scope() : start (current) { watching = true; }
allocwatch::Scope::~Scope() { watching = false; }
allocwatch::Counts allocwatch::Scope::counts() const
{
    return { current.allocations - start.allocations, current.frees - start.frees,
             current.mallocs - start.mallocs, current.mallocFrees - start.mallocFrees };
}

static void* allocateNoThrow (std::size_t n) noexcept
{
    if (watching)
        ++current.allocations;
    return rawMalloc (n != 0 ? n : 1);
}

// Every form that frees through release() must also allocate through the same allocator:
// the standard library takes temporary buffers with the nothrow form, and a sanitizer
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

#if ALLOCWATCH_MALLOC
extern "C"
{
void* malloc (std::size_t n) noexcept
{
    if (watching)
        ++current.mallocs;
    return __libc_malloc (n);
}

void* calloc (std::size_t count, std::size_t n) noexcept
{
    if (watching)
        ++current.mallocs;
    return __libc_calloc (count, n);
}

void* realloc (void* p, std::size_t n) noexcept
{
    if (watching)
    {
        ++current.mallocs;
        if (p != nullptr)
            ++current.mallocFrees;
    }
    return __libc_realloc (p, n);
}

void free (void* p) noexcept
{
    if (p != nullptr && watching)
        ++current.mallocFrees;
    __libc_free (p);
}
}
#endif
