/*
 * Looks up a length in whole notes in a fixed table and does the tempo arithmetic around it. rowOf
 * does the search, and textFor, lfoDivision, delayQuarterNotes and refreshValue build on it, each
 * with its own answer for a miss. usableTempo guards the two double-precision conversions;
 * beatRateFor works without it.
 */
#include "synth/editor/TempoDivisions.h"

#include <cmath>

namespace TempoDivisions
{
namespace
{
// Must stay in descending order: rowOf takes the next entry's upper as this row's lower bound.
const Row rows[] = {
    { 4.0f, "4" },
    { 2.0f, "2" },
    { 1.0f, "1" },
    { 0.5f, "1/2" },
    { 0.25f, "1/4" },
    { 0.125f, "1/8" },
    { 1.0f / 12.0f, "1/12" },
    { 0.0625f, "1/16" },
    { 1.0f / 24.0f, "1/24" },
    { 0.03125f, "1/32" },
    { 1.0f / 48.0f, "1/48" },
    { 0.015625f, "1/64" },
};
constexpr int numRows = (int) (sizeof (rows) / sizeof (rows[0]));
} // namespace

int rowOf (float x) noexcept
{
    for (int i = 0; i < numRows; ++i)
    {
        // 0.3 exceeds 0.25 but not 0.5, so it lands in "1/2"; the last row reaches down to 0,
        // exclusive.
        const float lower = i + 1 < numRows ? rows[i + 1].upper : 0.0f;
        if (x > lower && x <= rows[i].upper)
            return i;
    }
    return -1;
}

const Row& row (int index) noexcept
{
    return rows[juce::jlimit (0, numRows - 1, index)];
}

juce::String textFor (float x)
{
    if (std::isnan (x))
        return "Bad val";
    const int r = rowOf (x);
    if (r >= 0)
        return rows[r].text;
    if (x < 0.0f)
        return "neg val";
    if (x > 4.0f)
        return "out of range";
    return "zero val";
}

double lfoDivision (float x) noexcept
{
    const int r = rowOf (x);
    return r >= 0 ? (double) rows[r].upper : 1.0;
}

double delayQuarterNotes (float x) noexcept
{
    const int r = rowOf (x);
    return r >= 0 ? 4.0 * (double) rows[r].upper : 4.0;
}

double refreshValue (float x) noexcept
{
    const int r = rowOf (x);
    // The narrowest row, "1/48", spans about 0.005, so taking off 0.001 cannot leave the row.
    return r >= 0 ? (double) rows[r].upper - 0.001 : 0.999;
}

std::optional<double> usableTempo (double bpm) noexcept
{
    if (std::isfinite (bpm) && bpm > 0.0)
        return bpm;
    return std::nullopt;
}

std::optional<double> delayMilliseconds (double q, double bpm) noexcept
{
    const auto tempo = usableTempo (bpm);
    if (! tempo)
        return std::nullopt;
    return q / *tempo * 60.0 * 1000.0;
}

double lfoFrequency (double d, double bpm) noexcept
{
    const auto tempo = usableTempo (bpm);
    if (! tempo || ! (d > 0.0) || ! std::isfinite (d))
        return 0.0;
    // A cycle of d whole notes lasts 4d beats: 0.25 at 120 BPM gives 2 Hz.
    return *tempo * (1.0 / d * 0.25) / 60.0;
}

float beatRateFor (float hz, float bpm) noexcept
{
    const float b = hz > 0.0f && std::isfinite (hz) ? hz : 1.0f;
    return (1.0f / b) * 0.25f * bpm / 60.0f;
}
} // namespace TempoDivisions
