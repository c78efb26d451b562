#pragma once

// Sound models the wave designs are made of. Each returns a frame function: the spectrum
// of the cycle at a position 0 .. 1 across the wave's frames.

#include "Spectrum.h"

#include <array>
#include <string>
#include <vector>

namespace wavegen
{
using FrameFunction = std::function<Spectrum (double position)>;

double lerp (double a, double b, double t);
std::vector<double> randomPhases (uint64_t seed, double spread = 2.0 * pi);

// Harmonic instruments: a spectral tilt, odd/even balance, pluck comb, formant bumps, and
// brightness that decays (struck, plucked) or swells (bowed, blown) across the frames.
struct AcousticModel
{
    double tiltStart = 1.0, tiltEnd = 1.0; // amplitude ~ h^-tilt
    double evenGain = 1.0;
    double pluckPoint = 0.0;               // > 0: comb |sin(pi h p)| of a plucked string
    std::vector<std::array<double, 3>> formants; // centre harmonic, width, gain
    double decay = 0.0;                    // high harmonics fade towards the last frame
    double swell = 0.0;                    // high harmonics grow towards the last frame
    int topHarmonic = 240;
    uint64_t seed = 1;
    double phaseSpread = 2.0 * pi;
};
FrameFunction acoustic (AcousticModel model);

// Struck objects: partials at fixed frequency ratios over a base harmonic, the higher ones
// dying sooner; optional noise band for the hit.
struct PercussionModel
{
    std::vector<double> ratios;
    int baseHarmonic = 4;
    double decaySpread = 3.0;
    double noise = 0.0;
    double noiseCentre = 120.0;
    uint64_t seed = 1;
};
FrameFunction percussion (PercussionModel model);

// A source swept by a resonant filter: cutoff and quality from first to last frame.
enum class FilterKind { low, band, high };
FrameFunction filterSweep (std::function<Spectrum()> source, FilterKind kind,
                           double cutoffStart, double cutoffEnd, double qStart, double qEnd);

// Blends through a list of key spectra, evenly spaced across the frames.
FrameFunction morph (std::vector<Spectrum> keys);

// A drawn shape with a parameter that moves from a to b: shape(phase, parameter).
FrameFunction shapeSweep (std::function<double (double, double)> shape, double a, double b);

// Two-operator FM, carrier and modulator as harmonic numbers, index swept a -> b.
FrameFunction fm (int carrier, int modulator, double indexStart, double indexEnd, double feedback = 0.0);

// Band-limited noise: random amplitudes and phases under a spectral envelope env(h, pos),
// drifting between two random sets so neighbouring frames stay related.
FrameFunction noise (uint64_t seed, std::function<double (double, double)> envelope);

// Pulse-width sweep; extra shapes blend a saw or a second pulse in.
FrameFunction pulseWidthSweep (double widthStart, double widthEnd, double sawMix = 0.0, double secondPulse = 0.0);

// Formant sweep through vowels ("a", "e", "i", "o", "u", "ae", "er", "uh") on a glottal source.
FrameFunction vowels (std::vector<std::string> sequence, double f0, double sourceTilt = 1.0);

// Shapes the cycle through a waveshaper whose drive moves from a to b.
FrameFunction driven (FrameFunction source, std::function<double (double, double)> shaper, double a, double b);

// Spectrum helpers for designs.
Spectrum superSaw (int voices, double spread, uint64_t seed);
Spectrum subAndSaw (double subLevel, double sawLevel);
} // namespace wavegen
