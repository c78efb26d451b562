#pragma once

// Counts heap allocations and frees made by the calling thread while a watch is open. The
// test binary replaces the global operator new and delete for this (AllocationWatch.cpp).
namespace allocwatch
{
struct Counts
{
    long allocations = 0;
    long frees = 0;
};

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
