#pragma once

// Two-dimensional band-limited wave-table oscillator: linear interpolation inside a mip
// table, linear crossfade between two neighbouring frames chosen by a smoothed position.

#include "synth/engine/LinearRamp.h"
#include "synth/engine/WaveTableSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

class WaveTableOsc
{
public:
    // The wrap point of the phase: single-precision 0.9999 widened to double.
    static constexpr double phaseWrap = (double) 0.9999f;

    WaveTableOsc() = default;

    // Moves the phase one increment on (or to 0 when a reset is pending). The phase stays in
    // 0 .. phaseWrap for any finite increment; a non-finite one parks it at 0.
    void advance() noexcept
    {
        if (resetPhase)
        {
            phase = 0.0;
            resetPhase = false;
            return;
        }
        phase += phaseIncrement;
        if (phase >= phaseWrap)
        {
            phase -= phaseWrap;
            if (phase >= phaseWrap)
                phase = std::fmod (phase, phaseWrap);
        }
        else if (phase < 0.0)
        {
            phase = std::fmod (phase, phaseWrap) + phaseWrap;
            if (phase >= phaseWrap)
                phase = 0.0;
        }
        if (! std::isfinite (phase))
            phase = 0.0;
    }

    // One sample at the present phase and position; advances the position ramp one step.
    // Silent without tables or with a non-finite increment.
    float GetOutput() noexcept
    {
        const double p = position.getNextValue();
        if (numFrames == 0 || numTables == 0 || ! std::isfinite (phaseIncrement))
            return 0.0f;

        const auto f = framesAt (p, numFrames);
        const float sa = readTable (tables->frames[(size_t) f.a][(size_t) tableIndex]);
        const float sb = readTable (tables->frames[(size_t) f.b][(size_t) tableIndex]);
        return sa + (sb - sa) * f.weight;
    }

    // The two neighbouring frames a table position falls between, and the weight of the second.
    struct FramePair
    {
        int a, b;
        float weight;
    };

    // Positions are limited to 0 .. 1, NaN reads frame 0; past the last frame b wraps to 0.
    static FramePair framesAt (double position, int numFrames) noexcept
    {
        const float pos = position > 0.0 ? (position < 1.0 ? (float) position : 1.0f) : 0.0f;
        const float x = (float) (numFrames - 1) * pos;
        int a = (int) x;
        if (a > numFrames - 1)
            a = numFrames - 1;
        const int b = a + 1 < numFrames ? a + 1 : 0;
        return { a, b, x - (float) a };
    }

    // Chooses the mip table for the present increment; call after every increment change.
    // The first table whose top frequency is above the increment, else the last.
    void selectTable() noexcept
    {
        if (numTables == 0)
        {
            tableIndex = 0;
            return;
        }
        const auto& frame0 = tables->frames[0];
        // With ascending top frequencies, the present table is still the first one above the
        // increment when it is above it and the one before is not: the usual case at each tick.
        const int t = tableIndex;
        if (topFrequenciesAscend && t >= 0 && t < numTables
            && (t == 0 || ! (phaseIncrement < frame0[(size_t) t - 1].topFreq))
            && (t == numTables - 1 || phaseIncrement < frame0[(size_t) t].topFreq))
            return;
        if (phaseIncrement < frame0[0].topFreq)
        {
            tableIndex = 0;
            return;
        }
        for (int k = 1; k < numTables; ++k)
        {
            if (phaseIncrement < frame0[(size_t) k].topFreq)
            {
                tableIndex = k;
                return;
            }
        }
        tableIndex = numTables - 1;
    }

    // The increments for which selectTable() keeps the present table: lowest <= increment <
    // highest. Empty when it would search the tables anew for any increment.
    struct TableRange
    {
        double lowest, highest;
    };

    TableRange keptTableRange() const noexcept
    {
        const int t = tableIndex;
        if (numTables == 0 || ! topFrequenciesAscend || t < 0 || t >= numTables)
            return { 1.0, 0.0 };
        const auto& frame0 = tables->frames[0];
        constexpr auto infinity = std::numeric_limits<double>::infinity();
        return { t == 0 ? -infinity : frame0[(size_t) t - 1].topFreq,
                 t == numTables - 1 ? infinity : frame0[(size_t) t].topFreq };
    }

    // Replaces the tables by a shared, immutable set (not while the audio thread reads).
    void setTables (SharedWaveTables newTables)
    {
        tables = std::move (newTables);
        tablesBuiltHere = false;
        syncTableCounts();
    }

    const SharedWaveTables& getTables() const noexcept { return tables; }
    int getNumFrames() const noexcept { return numFrames; }
    int getNumTables() const noexcept { return numTables; }
    const WaveTable& getTable (int frame, int table) const { return tables->frames[(size_t) frame][(size_t) table]; }

    // For the table builder only: the set to write into, unshared first if another
    // oscillator holds it. Call syncTableCounts() after writing.
    WaveTableSet& editTables();
    void syncTableCounts() noexcept;

    double phase = 0.0;
    double phaseIncrement = 0.0;
    LinearRamp position { 0.0 };
    bool resetPhase = false;
    int tableIndex = 0;

private:
    float readTable (const WaveTable& t) const noexcept
    {
        const float y = (float) t.length * (float) phase;
        int i = (int) y;
        if (i < 0)
            i = 0;
        else if (i > t.length - 1)
            i = t.length - 1;
        const float r = y - (float) i;
        const float* s = t.samples.data();
        return s[i] + (s[i + 1] - s[i]) * r;
    }

    SharedWaveTables tables;
    bool tablesBuiltHere = false;  // tables were made by editTables(), so they may be written
    int numFrames = 0;
    int numTables = 0;
    bool topFrequenciesAscend = false; // over the first frame's tables, as selectTable() reads them
};
