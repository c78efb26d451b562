#pragma once

// Counts heap allocations and frees made by the calling thread while a watch is open. The
// test binary replaces the global operator new and delete for this (AllocationWatch.cpp),
// and, where the C library allows it, malloc and its family too.
namespace allocwatch
{
struct Counts
{
    long allocations = 0; // operator new
    long frees = 0;       // operator delete
    // Direct calls of malloc, calloc, realloc and free, as the framework's arrays, strings
    // and memory blocks make them. Always 0 where they are not counted.
    long mallocs = 0;
    long mallocFrees = 0;
};

// Whether this build counts the malloc family (not under a sanitizer, which owns malloc).
bool countsMallocFamily();

class Scope
{
public:
    Scope();
    ~Scope();
    Counts counts() const;

private:
    Counts start;
};
} // namespace allocwatch
