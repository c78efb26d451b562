#pragma once

#include <cstdint>

namespace sequencer
{
// Random identifiers for engine objects: rand() + 1, so never 0. The first one made in
// the process seeds the generator with the time.
struct Generate
{
    static bool init;
    static uint64_t nextId();
};

class WithID
{
public:
    WithID() : id (Generate::nextId()) {}
    explicit WithID (uint64_t givenId) : id (givenId) {}

    const uint64_t id;
};
} // namespace sequencer
