#pragma once

// The nine destinations of every voice's modulation matrix. Plain ints on purpose: the
// depth operations take the destination as an int and must cope with any value.
namespace ModDestination
{
enum Type : int
{
    amplitude = 0,
    filter1Cutoff = 1,
    filter2Cutoff = 2,
    osc1Position = 3,
    osc2Position = 4,
    osc1Pitch = 5,
    osc2Pitch = 6,
    lfo1Rate = 7,
    lfo2Rate = 8
};

constexpr int count = 9;

constexpr bool isValid (int destination) noexcept { return destination >= 0 && destination < count; }
} // namespace ModDestination
