/*
 * Converts between one cycle of a waveform and its harmonics. A drawn shape is sampled and sent
 * through the forward transform, which fills bins 1 to maxHarmonic; rendering mirrors those bins
 * and runs the inverse transform back to samples. Shaping chains both directions, because a
 * waveshaper acts on samples. Neither analysis nor rendering touches bin 0, so rendered cycles
 * carry no DC offset.
 */
#include "Spectrum.h"

#include <algorithm>
#include <cmath>

namespace wavegen
{
void Spectrum::addSine (int h, double amplitude, double phase)
{
    // Harmonics outside the range are dropped silently, so a caller may add partials past the top
    // without checking.
    if (h < 1 || h > maxHarmonic)
        return;
    // Re(-i a e^{i(w + p)}) = a sin(w + p)
    bins[(size_t) h] += Complex (0.0, -amplitude) * std::polar (1.0, phase);
}

Spectrum& Spectrum::operator+= (const Spectrum& other)
{
    for (size_t h = 0; h < bins.size(); ++h)
        bins[h] += other.bins[h];
    return *this;
}

Spectrum& Spectrum::operator*= (double gain)
{
    for (auto& b : bins)
        b *= gain;
    return *this;
}

Spectrum& Spectrum::scaleEach (const std::function<Complex (int)>& response)
{
    for (int h = 1; h <= maxHarmonic; ++h)
        bins[(size_t) h] *= response (h);
    return *this;
}

Spectrum blend (const Spectrum& a, const Spectrum& b, double t)
{
    Spectrum out;
    // Mixes complex values, so phases count: halfway between a bin and its negative is silence,
    // not the average loudness.
    for (size_t h = 0; h < out.bins.size(); ++h)
        out.bins[h] = a.bins[h] * (1.0 - t) + b.bins[h] * t;
    return out;
}

void fft (std::vector<Complex>& data, bool inverse)
{
    const size_t n = data.size();
    // Reorders the data by bit-reversed index, which the passes below rely on. j counts with its
    // bits mirrored: for n = 8 it runs 4, 2, 6, 1 and so on. Swapping only when i < j exchanges
    // each pair once instead of undoing it.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 points into one of len points, until a
    // single one spans the data.
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = 2.0 * pi / (double) len * (inverse ? 1.0 : -1.0);
        std::vector<Complex> twiddles (len / 2);
        for (size_t k = 0; k < len / 2; ++k)
            twiddles[k] = std::polar (1.0, angle * (double) k);
        for (size_t start = 0; start < n; start += len)
            for (size_t k = 0; k < len / 2; ++k)
            {
                const Complex u = data[start + k];
                const Complex v = data[start + k + len / 2] * twiddles[k];
                data[start + k] = u + v;
                data[start + k + len / 2] = u - v;
            }
    }
}

Spectrum analyseSamples (const std::vector<double>& cycle)
{
    std::vector<Complex> data (cycle.begin(), cycle.end());
    fft (data, false);
    Spectrum s;
    // A sine of amplitude 1 adds up to n / 2 in its bin, so this factor makes the bin's magnitude
    // equal the amplitude.
    const double scale = 2.0 / (double) cycle.size();
    // A short cycle cannot hold harmonics from half its length upward; those bins stay zero.
    for (int h = 1; h <= maxHarmonic && (size_t) h < cycle.size() / 2; ++h)
        s[h] = data[(size_t) h] * scale;
    return s;
}

Spectrum analyse (const std::function<double (double)>& shape)
{
    std::vector<double> cycle (shapeResolution);
    for (int i = 0; i < shapeResolution; ++i)
        cycle[(size_t) i] = shape ((double) i / shapeResolution);
    return analyseSamples (cycle);
}

std::vector<double> render (const Spectrum& spectrum, int n)
{
    std::vector<Complex> data ((size_t) n);
    for (int h = 1; h <= maxHarmonic && h < n / 2; ++h)
    {
        double weight = 1.0;
        if (h > taperStart)
        {
            // The squared cosine falls from 1 at harmonic 360 through 0.5 at 420 to 0 at 480.
            const double c = std::cos (0.5 * pi * (h - taperStart) / (double) (maxHarmonic - taperStart));
            weight = c * c;
        }
        // Half goes to h and the conjugate half to n - h, so the imaginary parts cancel and the
        // real output has full amplitude.
        const Complex b = spectrum[h] * (0.5 * weight);
        data[(size_t) h] = b;
        data[(size_t) (n - h)] = std::conj (b);
    }
    fft (data, true);
    std::vector<double> out ((size_t) n);
    for (int i = 0; i < n; ++i)
        out[(size_t) i] = data[(size_t) i].real();
    return out;
}

Spectrum shapeThrough (const Spectrum& spectrum, const std::function<double (double)>& shaper)
{
    // The shaper sees the tapered cycle. At 8192 samples, a harmonic it creates must reach 7712
    // before it folds back onto the 480 that are kept.
    auto cycle = render (spectrum, shapeResolution);
    for (auto& x : cycle)
        x = shaper (x);
    return analyseSamples (cycle);
}

Spectrum sawSpectrum()
{
    return analyse ([] (double p) { return 1.0 - 2.0 * p; });
}

Spectrum pulseSpectrum (double width)
{
    return analyse ([width] (double p) { return p < width ? 1.0 : -1.0; });
}

Spectrum triangleSpectrum()
{
    return analyse ([] (double p) { return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p; });
}

Spectrum sineSpectrum (int h)
{
    Spectrum s;
    s.addSine (h, 1.0);
    return s;
}

Complex lowPass (double h, double cutoff, double q)
{
    // At h = cutoff the real part vanishes and the gain is q, so q = 4 boosts that harmonic four
    // times. cutoff and q must not be zero.
    const double r = h / cutoff;
    return 1.0 / Complex (1.0 - r * r, r / q);
}

Complex bandPass (double h, double centre, double q)
{
    const double r = h / centre;
    return Complex (0.0, r / q) / Complex (1.0 - r * r, r / q);
}

Complex highPass (double h, double cutoff, double q)
{
    const double r = h / cutoff;
    return -r * r / Complex (1.0 - r * r, r / q);
}

uint64_t Random::next()
{
    // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::uniform()
{
    // Keeps the top 53 bits and divides by 2^53, which a double holds exactly, so the result
    // cannot round up to 1.
    return (double) (next() >> 11) * (1.0 / 9007199254740992.0);
}

double smoothStep (double t)
{
    t = std::clamp (t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
} // namespace wavegen
