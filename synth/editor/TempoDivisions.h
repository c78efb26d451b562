#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The note lengths a synced LFO rate or delay time snaps to, in whole notes (1 = four beats),
// from "4" down to "1/64". A value falls into the row whose upper bound it does not exceed
// and whose lower bound it exceeds, compared in single precision.
namespace TempoDivisions
{
struct Row
{
    float upper;        // whole notes; the row is (next row's upper, upper]
    const char* text;
};

// Index of the row holding x, or -1 (x <= 0, x > 4, not a number).
int rowOf (float wholeNotes) noexcept;
const Row& row (int index) noexcept;

// The name of the note length holding x; values outside every row are named for the reason.
juce::String textFor (float wholeNotes);

// The LFO's division: the row's length in whole notes, 1 outside every row.
double lfoDivision (float wholeNotes) noexcept;

// The delay's length in quarter notes for x, 4 outside every row.
double delayQuarterNotes (float wholeNotes) noexcept;

// The value a refresh sets so that the control snaps back into the same row: the row's upper
// bound less 0.001, and 0.999 (a whole note) outside every row.
double refreshValue (float wholeNotes) noexcept;

// A tempo the arithmetic can divide by: none for 0, negative or not finite.
std::optional<double> usableTempo (double bpm) noexcept;

// Milliseconds of q quarter notes at the tempo; none when the tempo is unusable.
std::optional<double> delayMilliseconds (double quarterNotes, double bpm) noexcept;

// Hz of an LFO cycle of d whole notes at the tempo (0 for an unusable tempo or length).
double lfoFrequency (double wholeNotes, double bpm) noexcept;

// The note length whose synced rate at the tempo equals hz (single precision); an LFO
// without a positive rate is taken as 1 Hz.
float beatRateFor (float hz, float bpm) noexcept;
} // namespace TempoDivisions
