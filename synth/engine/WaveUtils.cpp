/*
 * Builds wave tables by way of spectra. fillTables takes one spectrum, copies ever fewer of its
 * harmonics into scratch arrays and hands each copy to makeWaveTable, which transforms it, scales
 * it and appends it to the frame at index numFrames. That frame counts as finished once fillTables
 * has raised numFrames, so tables have to be added before that step. The classic and arbitrary
 * builders repeat this per frame and call buildFramePairs last, when the frames are in place. A
 * bad cycle length or null samples give an empty set, not an error.
 */
#include "synth/engine/WaveUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Accepts powers of two from 4 to 1048576: 1024 & 1023 is 0, while 1000 & 999 is 992. The radix-2
// transform and the repeated halving in fillTables both rely on this.
bool isValidCycleLength (int n)
{
    return n >= 4 && n <= (1 << 20) && (n & (n - 1)) == 0;
}

// Harmonic k of amplitude a, positive sine phase once transformed by makeWaveTable.
void placeHarmonic (std::vector<double>& re, int n, int k, double a)
{
    // The mirrored bin has the opposite sign, so the cosine parts cancel and the transform leaves
    // -2a times the sine in the imaginary part. makeWaveTable negates that part, which turns it
    // positive again.
    re[(size_t) k] = a;
    re[(size_t) (n - k)] = -a;
}
} // namespace

void fft (int n, double* re, double* im)
{
    // Bit-reversal shuffle (1-based positions i and j).
    int j = 1;
    for (int i = 1; i < n; ++i)
    {
        // Swapping only when i is below j exchanges each pair once; without the test a second swap
        // would undo the first. For n = 8, j runs through 1, 5, 3, 7, 2, 6, 4.
        if (i < j)
        {
            std::swap (re[j - 1], re[i - 1]);
            std::swap (im[j - 1], im[i - 1]);
        }
        int k = n / 2;
        while (k < j)
        {
            j -= k;
            k /= 2;
        }
        j += k;
    }

    for (int half = 1; half < n; half *= 2)
    {
        const int span = half * 2;
        // The angle is rounded to float before the cosine and sine are taken, so computing it in
        // double would change the finished tables in their low bits.
        const float angle = (float) (juce::MathConstants<double>::pi / half);
        const double wr = (double) std::cos (angle);
        const double wi = -(double) std::sin (angle);
        double ur = 1.0, ui = 0.0;
        for (int jj = 1; jj <= half; ++jj)
        {
            for (int p = jj; p <= n; p += span)
            {
                const int a = p - 1, b = p - 1 + half;
                const double tr = re[b] * ur - im[b] * ui;
                const double ti = re[b] * ui + im[b] * ur;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
            // Rotates the twiddle factor by one more step of the angle, which saves a cosine and
            // sine per butterfly column. Both products need the old ur, hence the temporary.
            const double nr = ur * wr - ui * wi;
            ui = ur * wi + ui * wr;
            ur = nr;
        }
    }
}

float makeWaveTable (WaveTableSet& set, int n, double* re, double* im, double scale, double topFreq)
{
    fft (n, re, im);

    bool usable = true;
    if (scale == 0.0)
    {
        double peak = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double v = std::abs (im[i]);
            if (! std::isfinite (v))
                usable = false;
            peak = std::max (peak, v);
        }
        // For a single harmonic of amplitude 1 the peak is 2, so the scale becomes 0.4995.
        scale = peak > 0.0 ? 0.999 / peak : 0.0;
    }
    // Silent, DC-only or unreadable content gives a zero table instead of a division by zero.
    if (! std::isfinite (scale) || scale == 0.0)
        usable = false;

    if (set.numFrames >= WaveTableSet::maxFrames)
        return 0.0f;
    const auto frame = (size_t) set.numFrames;
    const int count = set.tablesInFrame[frame];
    if (count >= WaveTableSet::maxTables)
        return 0.0f;

    auto& table = set.frames[frame][(size_t) count];
    set.generation = WaveTableSet::nextGeneration();
    table.topFreq = topFreq;
    table.length = n;
    // An unusable spectrum still gets a full-length table of zeros and is counted below, so the
    // positions of the tables after it do not shift.
    table.samples.assign ((size_t) n + 1, 0.0f);
    if (usable)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto v = (float) (-im[i] * scale);
            table.samples[(size_t) i] = std::isfinite (v) ? v : 0.0f;
        }
        // The extra sample repeats the first one, so a read at index n continues the cycle without
        // wrapping.
        table.samples[(size_t) n] = table.samples[0];
    }
    set.tablesInFrame[frame] = count + 1;
    return usable ? (float) scale : 0.0f;
}

float makeWaveTable (WaveTableOsc* osc, int n, double* re, double* im, double scale, double topFreq)
{
    const float used = makeWaveTable (osc->editTables(), n, re, im, scale, topFreq);
    osc->syncTableCounts();
    return used;
}

WaveTableSet& fillTables (WaveTableSet& set, double* re, double* im, int n)
{
    if (! isValidCycleLength (n) || set.numFrames >= WaveTableSet::maxFrames)
        return set;

    set.tablesInFrame[(size_t) set.numFrames] = 0;
    // Clears the constant offset and the bin at n/2, which is its own mirror image and so cannot
    // hold a sine.
    re[0] = im[0] = 0.0;
    re[n / 2] = im[n / 2] = 0.0;

    int maxHarmonic = n / 2;
    // The product of maxHarmonic and topFreq remains 2/3 for each table. With n = 1024 the first
    // table has maxHarmonic 512 and topFreq about 0.0013, and the tenth has 1 and about 0.667.
    double topFreq = (2.0 / 3.0) / maxHarmonic;
    double scale = 0.0;
    std::vector<double> ar ((size_t) n), ai ((size_t) n);
    for (;;)
    {
        // The transform works in place and has overwritten the previous spectrum, so the scratch
        // arrays are rebuilt from the untouched input on each pass.
        std::fill (ar.begin(), ar.end(), 0.0);
        std::fill (ai.begin(), ai.end(), 0.0);
        for (int k = 1; k <= maxHarmonic; ++k)
        {
            ar[(size_t) k] = re[k];
            ai[(size_t) k] = im[k];
            ar[(size_t) (n - k)] = re[n - k];
            ai[(size_t) (n - k)] = im[n - k];
        }
        // The widest table's scale is kept for the narrower ones, so their levels match.
        scale = makeWaveTable (set, n, ar.data(), ai.data(), scale, topFreq);
        if (maxHarmonic < 2)
            break;
        maxHarmonic >>= 1;
        topFreq *= 2.0;
    }
    set.numFrames += 1;
    return set;
}

WaveTableOsc* fillTables (WaveTableOsc* osc, double* re, double* im, int n)
{
    fillTables (osc->editTables(), re, im, n);
    osc->syncTableCounts();
    return osc;
}

SharedWaveTables makeClassicWaveTables (int n)
{
    auto set = std::make_shared<WaveTableSet>();
    if (! isValidCycleLength (n))
        return set;

    std::vector<double> re ((size_t) n), im ((size_t) n);
    for (int frame = 0; frame < 4; ++frame)
    {
        std::fill (re.begin(), re.end(), 0.0);
        std::fill (im.begin(), im.end(), 0.0);
        for (int k = 1; k < n / 2; ++k)
        {
            const bool odd = (k % 2) == 1;
            switch (frame)
            {
                case 0: if (k == 1) placeHarmonic (re, n, k, 1.0); break;
                // Odd harmonics fall off with the square of k and alternate in sign: 1, -1/9, 1/25
                // and so on.
                case 1: if (odd) placeHarmonic (re, n, k, (((k - 1) / 2) % 2 == 0 ? 1.0 : -1.0) / ((double) k * k)); break;
                case 2: placeHarmonic (re, n, k, 1.0 / k); break;
                default: if (odd) placeHarmonic (re, n, k, 1.0 / k); break;
            }
        }
        fillTables (*set, re.data(), im.data(), n);
    }
    set->buildFramePairs();
    return set;
}

const SharedWaveTables& classicWaveTables()
{
    static const SharedWaveTables classic = makeClassicWaveTables (waveTableLength);
    return classic;
}

SharedWaveTables makeArbitraryWaveTables (const float* samples, int n)
{
    auto set = std::make_shared<WaveTableSet>();
    if (samples == nullptr || ! isValidCycleLength (n))
        return set;

    std::vector<double> re ((size_t) n), im ((size_t) n);
    for (int frame = 0; frame < arbitraryWaveFrames; ++frame)
    {
        // The previous frame's transform left its spectrum in re, which must be zero again because
        // the cycle is placed in the imaginary part alone.
        std::fill (re.begin(), re.end(), 0.0);
        for (int j = 0; j < n; ++j)
            im[(size_t) j] = (double) samples[(size_t) frame * (size_t) n + (size_t) j];
        // The time-domain cycle goes through the same forward transform once more, so each
        // table holds the cycle reflected through its start point.
        fft (n, re.data(), im.data());
        fillTables (*set, re.data(), im.data(), n);
    }
    set->buildFramePairs();
    return set;
}

void fillSineAndSaw (WaveTableOsc& osc, int n)
{
    osc.setTables (n == waveTableLength ? classicWaveTables() : makeClassicWaveTables (n));
}

void fillArbitraryWaves (WaveTableOsc& osc, const float* samples, int n, int)
{
    osc.setTables (makeArbitraryWaveTables (samples, n));
}
