#pragma once

#include "synth/engine/WaveTableOsc.h"

// n successive samples of advance() followed by GetOutput(), with the same values. While the
// increment and the table position are steady the per-sample checks move out of the loop.
inline void renderWaveRun (WaveTableOsc& osc, float* out, int n) noexcept
{
    int j = 0;
    if (n > 0 && osc.resetPhase)
    {
        osc.advance();
        out[j++] = osc.GetOutput();
    }

    const double increment = osc.phaseIncrement;
    const int frames = osc.getNumFrames();
    const bool steady = frames > 0 && osc.getNumTables() > 0 && ! osc.position.isSmoothing()
                        && increment >= 0.0 && increment < WaveTableOsc::phaseWrap;
    if (! steady)
    {
        for (; j < n; ++j)
        {
            osc.advance();
            out[j] = osc.GetOutput();
        }
        return;
    }

    // A position that is not ramping reads its target at every step.
    const double p = osc.position.getTargetValue();
    const float pos = p > 0.0 ? (p < 1.0 ? (float) p : 1.0f) : 0.0f;
    const float x = (float) (frames - 1) * pos;
    int a = (int) x;
    if (a > frames - 1)
        a = frames - 1;
    const int b = a + 1 < frames ? a + 1 : 0;
    const float w = x - (float) a;

    const auto& tableA = osc.getTable (a, osc.tableIndex);
    const auto& tableB = osc.getTable (b, osc.tableIndex);
    const float* sa = tableA.samples.data();
    const float* sb = tableB.samples.data();
    const int lengthA = tableA.length, lengthB = tableB.length;

    const auto read = [] (const float* s, int length, float phase) noexcept
    {
        const float y = (float) length * phase;
        int i = (int) y;
        i = i < 0 ? 0 : (i > length - 1 ? length - 1 : i);
        const float r = y - (float) i;
        return s[i] + (s[i + 1] - s[i]) * r;
    };

    double phase = osc.phase;
    for (; j < n; ++j)
    {
        phase += increment;
        if (phase >= WaveTableOsc::phaseWrap)
            phase -= WaveTableOsc::phaseWrap;
        const float ph = (float) phase;
        const float va = read (sa, lengthA, ph);
        const float vb = read (sb, lengthB, ph);
        out[j] = va + (vb - va) * w;
    }
    osc.phase = phase;
}
