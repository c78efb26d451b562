#pragma once

// Harmonic spectra of single-cycle frames: analysis of a drawn shape, spectral shaping and
// rendering to a band-limited cycle. Plain C++ so the generator builds without JUCE.

#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

namespace wavegen
{
using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;
constexpr int frameLength = 2048;   // samples per frame in the files
constexpr int maxHarmonic = 480;    // stays below half the reduced 1024-sample frame
constexpr int taperStart = 360;     // harmonics above fade out smoothly (no ringing edge)
constexpr int shapeResolution = 8192;

// x(phase) = sum over h of Re(bins[h] * exp(i 2 pi h phase)), h = 1 .. maxHarmonic.
struct Spectrum
{
    std::vector<Complex> bins = std::vector<Complex> (maxHarmonic + 1);

    Complex& operator[] (int h) { return bins[(size_t) h]; }
    const Complex& operator[] (int h) const { return bins[(size_t) h]; }

    // A sine of the given amplitude and phase offset (radians) at harmonic h.
    void addSine (int h, double amplitude, double phase = 0.0);
    Spectrum& operator+= (const Spectrum& other);
    Spectrum& operator*= (double gain);
    Spectrum& scaleEach (const std::function<Complex (int)>& response);
};

Spectrum blend (const Spectrum& a, const Spectrum& b, double t);

// In-place complex FFT, n a power of two; inverse uses the positive exponent and no scaling.
void fft (std::vector<Complex>& data, bool inverse);

// Spectrum of a drawn cycle, shape(phase) for phase in [0, 1), sampled finely.
Spectrum analyse (const std::function<double (double)>& shape);
Spectrum analyseSamples (const std::vector<double>& cycle);

// One cycle of n samples (n > 2 * maxHarmonic), with the top harmonics faded out.
std::vector<double> render (const Spectrum& spectrum, int n = frameLength);

// Applies a waveshaper to the cycle the spectrum describes and returns the new spectrum.
Spectrum shapeThrough (const Spectrum& spectrum, const std::function<double (double)>& shaper);

// Classic building blocks (all band-limited through analyse()).
Spectrum sawSpectrum();
Spectrum pulseSpectrum (double width);
Spectrum triangleSpectrum();
Spectrum sineSpectrum (int h = 1);

// Two-pole resonant responses at harmonic h for a cutoff (in harmonics) and quality q.
Complex lowPass (double h, double cutoff, double q);
Complex bandPass (double h, double centre, double q);
Complex highPass (double h, double cutoff, double q);

// Deterministic random numbers (the same on every platform and compiler).
class Random
{
public:
    explicit Random (uint64_t seed) : state (seed) {}
    uint64_t next();
    double uniform();               // [0, 1)
    double between (double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t state;
};

double smoothStep (double t);
} // namespace wavegen
