/*
 * Builds frame functions: closures that map a position from 0 to 1 to the spectrum of one cycle.
 * Each factory does its random draws, table lookups and fixed source spectra once, then captures
 * the results by value, so frames differ only through the position and neighbouring frames stay
 * related. Inside a closure, parameters are interpolated first; then harmonics are either summed
 * directly or obtained by analysing a drawn or sampled cycle. The closures change none of their
 * captured data, and some factories take another frame function or a spectrum source as input,
 * which lets designs be stacked.
 */
#include "Models.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace wavegen
{
double lerp (double a, double b, double t)
{
    return a + (b - a) * t;
}

// The vector has maxHarmonic + 1 entries so that a harmonic number indexes it directly. Entry 0
// also consumes a draw, so skipping it would shift the phases of all the harmonics for a given
// seed.
std::vector<double> randomPhases (uint64_t seed, double spread)
{
    Random random (seed);
    std::vector<double> phases (maxHarmonic + 1);
    for (auto& p : phases)
        p = random.uniform() * spread;
    return phases;
}

FrameFunction acoustic (AcousticModel m)
{
    // Drawn once outside the closure: fresh phases per frame would change the waveform's shape at
    // random from one frame to the next.
    const auto phases = randomPhases (m.seed, m.phaseSpread);
    return [m, phases] (double pos)
    {
        Spectrum s;
        const double tilt = lerp (m.tiltStart, m.tiltEnd, pos);
        for (int h = 1; h <= std::min (m.topHarmonic, maxHarmonic); ++h)
        {
            double a = std::pow ((double) h, -tilt);
            if (h % 2 == 0)
                a *= m.evenGain;
            // The comb never mutes a harmonic completely. With pluckPoint 0.125, harmonic 8 gives
            // sin(pi), about 0, and keeps 15 percent, while harmonic 4 gives sin(pi / 2) and
            // passes whole.
            if (m.pluckPoint > 0.0)
                a *= 0.15 + 0.85 * std::abs (std::sin (pi * h * m.pluckPoint));
            // Formant gains add to 1 rather than multiply, so a gain of 1.2 lifts its centre
            // harmonic by 2.2. One width away the added part has dropped to 1/e of that gain; the
            // width must not be zero.
            double bump = 1.0;
            for (const auto& f : m.formants)
            {
                const double d = (h - f[0]) / f[1];
                bump += f[2] * std::exp (-d * d);
            }
            a *= bump;
            // Using h - 1 leaves the fundamental untouched. With decay 1.2, harmonic 13 ends at
            // exp(-1.2), about 0.30. Swell below is the mirror image: full loss at position 0,
            // none at 1.
            a *= std::exp (-m.decay * pos * (h - 1) / 12.0);
            a *= std::exp (-m.swell * (1.0 - pos) * (h - 1) / 12.0);
            s.addSine (h, a, phases[(size_t) h]);
        }
        return s;
    };
}

FrameFunction percussion (PercussionModel m)
{
    Random random (m.seed);
    std::vector<double> partialPhases (m.ratios.size());
    for (auto& p : partialPhases)
        p = random.uniform() * 2.0 * pi;
    // The noise phases have their own seed, so changing the number of ratios leaves them alone.
    // The noise amplitudes below continue the first stream and do change with it.
    const auto noisePhases = randomPhases (m.seed * 7 + 3);
    std::vector<double> noiseAmps (maxHarmonic + 1);
    for (auto& a : noiseAmps)
        a = 0.3 + random.uniform();

    return [m, partialPhases, noisePhases, noiseAmps] (double pos)
    {
        Spectrum s;
        for (size_t i = 0; i < m.ratios.size(); ++i)
        {
            // A single cycle holds only whole harmonics, so ratios are rounded: base 3 with 1.59
            // gives 4.77, hence 5. Neighbouring ratios can meet, as 3.50 and 3.60 both land on 11.
            const int h = (int) std::lround (m.baseHarmonic * m.ratios[i]);
            // Rank runs from 0 for the first partial to 1 for the last, so the first does not
            // decay at all. The max keeps a lone partial from dividing by zero.
            const double rank = (double) i / (double) std::max<size_t> (1, m.ratios.size() - 1);
            const double a = std::pow (0.82, (double) i) * std::exp (-pos * m.decaySpread * rank);
            s.addSine (h, a, partialPhases[i]);
        }
        if (m.noise > 0.0)
        {
            const double level = m.noise * (1.0 - 0.85 * pos);
            for (int h = 1; h <= maxHarmonic; ++h)
            {
                // Distance from the centre is measured in log frequency, so the band is symmetric
                // in pitch: an octave either way gives exp(-0.48), about 0.62. noiseCentre must be
                // positive.
                const double d = std::log ((double) h / m.noiseCentre);
                s.addSine (h, level * noiseAmps[(size_t) h] * std::exp (-d * d) / std::sqrt ((double) h), noisePhases[(size_t) h]);
            }
        }
        return s;
    };
}

FrameFunction filterSweep (std::function<Spectrum()> source, FilterKind kind,
                           double cutoffStart, double cutoffEnd, double qStart, double qEnd)
{
    // The source runs once, here; frames then filter copies of this spectrum. Both cutoffs must be
    // positive for the exponential sweep below.
    const Spectrum base = source();
    return [=] (double pos)
    {
        // Sweep the cutoff exponentially: equal steps in pitch.
        const double cutoff = cutoffStart * std::pow (cutoffEnd / cutoffStart, pos);
        const double q = lerp (qStart, qEnd, pos);
        Spectrum s = base;
        s.scaleEach ([&] (int h)
        {
            switch (kind)
            {
                case FilterKind::low:  return lowPass (h, cutoff, q);
                case FilterKind::band: return bandPass (h, cutoff, q);
                case FilterKind::high: return highPass (h, cutoff, q);
            }
            // Reached only for a value outside the enumerators; a factor of 1 leaves the harmonic
            // as it was.
            return Complex (1.0);
        });
        return s;
    };
}

FrameFunction morph (std::vector<Spectrum> keys)
{
    return [keys] (double pos)
    {
        // A single key needs its own exit, because size() - 2 below is unsigned and would wrap.
        if (keys.size() == 1)
            return keys[0];
        const double x = pos * (double) (keys.size() - 1);
        // The min keeps position 1 inside the last segment. With four keys x is 3, i stays 2 and
        // the fraction is 1, so keys[i + 1] is still valid.
        const size_t i = std::min (keys.size() - 2, (size_t) x);
        return blend (keys[i], keys[i + 1], smoothStep (x - (double) i));
    };
}

FrameFunction shapeSweep (std::function<double (double, double)> shape, double a, double b)
{
    return [=] (double pos)
    {
        const double parameter = lerp (a, b, pos);
        return analyse ([&] (double phase) { return shape (phase, parameter); });
    };
}

FrameFunction fm (int carrier, int modulator, double indexStart, double indexEnd, double feedback)
{
    return [=] (double pos)
    {
        const double index = lerp (indexStart, indexEnd, pos);
        std::vector<double> cycle (shapeResolution);
        // Feedback is iterated over two cycles so the stored cycle starts settled.
        double previous = 0.0;
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < shapeResolution; ++i)
            {
                const double t = (double) i / shapeResolution;
                // The previous modulator output bends its own phase, so samples must be computed
                // in order. The second pass overwrites the first, starting from the feedback value
                // the first left behind.
                const double mod = std::sin (2.0 * pi * modulator * t + feedback * previous);
                previous = mod;
                cycle[(size_t) i] = std::sin (2.0 * pi * carrier * t + index * mod);
            }
        return analyseSamples (cycle);
    };
}

FrameFunction noise (uint64_t seed, std::function<double (double, double)> envelope)
{
    Random random (seed);
    std::vector<double> ampA (maxHarmonic + 1), ampB (maxHarmonic + 1);
    for (int h = 0; h <= maxHarmonic; ++h)
    {
        // Both amplitude sets come from one stream in alternation; the phase sets use offset
        // seeds. Together they give two independent noise cycles to cross between.
        ampA[(size_t) h] = 0.2 + random.uniform();
        ampB[(size_t) h] = 0.2 + random.uniform();
    }
    const auto phaseA = randomPhases (seed + 101);
    const auto phaseB = randomPhases (seed + 202);

    return [=] (double pos)
    {
        Spectrum a, b;
        for (int h = 1; h <= maxHarmonic; ++h)
        {
            const double e = envelope ((double) h, pos);
            a.addSine (h, e * ampA[(size_t) h], phaseA[(size_t) h]);
            b.addSine (h, e * ampB[(size_t) h], phaseB[(size_t) h]);
        }
        // Cross between the two sets with equal power so the level stays even.
        const double t = 0.5 * pi * pos;
        Spectrum s = a;
        s *= std::cos (t);
        b *= std::sin (t);
        s += b;
        return s;
    };
}

FrameFunction pulseWidthSweep (double widthStart, double widthEnd, double sawMix, double secondPulse)
{
    return [=] (double pos)
    {
        const double width = lerp (widthStart, widthEnd, pos);
        return analyse ([&] (double p)
        {
            double y = p < width ? 1.0 : -1.0;
            if (secondPulse > 0.0)
            {
                // The second pulse runs half a cycle later. At width 0.5 it opposes the first
                // exactly, so with secondPulse 0.6 the high level is 1 - 0.6 = 0.4.
                const double q = std::fmod (p + 0.5, 1.0);
                y += secondPulse * (q < width ? 1.0 : -1.0);
            }
            if (sawMix > 0.0)
                y += sawMix * (1.0 - 2.0 * p);
            return y;
        });
    };
}

namespace
{
struct Formants { double f1, f2, f3; };

const std::map<std::string, Formants>& vowelTable()
{
    static const std::map<std::string, Formants> table {
        { "a", { 730.0, 1090.0, 2440.0 } }, { "e", { 530.0, 1840.0, 2480.0 } },
        { "i", { 270.0, 2290.0, 3010.0 } }, { "o", { 570.0, 840.0, 2410.0 } },
        { "u", { 300.0, 870.0, 2240.0 } },  { "ae", { 660.0, 1720.0, 2410.0 } },
        { "er", { 490.0, 1350.0, 1690.0 } }, { "uh", { 520.0, 1190.0, 2390.0 } },
    };
    return table;
}

// Returns 1 at the centre and 1 / sqrt(2) at half a bandwidth to either side, so bandwidth is the
// usual -3 dB width.
double resonance (double f, double centre, double bandwidth)
{
    const double d = (f - centre) / (0.5 * bandwidth);
    return 1.0 / std::sqrt (1.0 + d * d);
}
} // namespace

FrameFunction vowels (std::vector<std::string> sequence, double f0, double sourceTilt)
{
    std::vector<Formants> keys;
    // at() throws for a name not in the table, so a misspelt vowel fails while the recipe is being
    // built, not while frames are computed.
    for (const auto& v : sequence)
        keys.push_back (vowelTable().at (v));

    return [keys, f0, sourceTilt] (double pos)
    {
        // Formant frequencies glide between the vowels (a real sweep, not a crossfade).
        const double x = pos * (double) (keys.size() - 1);
        // With one vowel, size() - 2 wraps to a huge value and the min picks 0. The t and b lines
        // below handle that case too, so the vowel simply holds.
        const size_t i = std::min (keys.size() - 2, (size_t) x);
        const double t = keys.size() == 1 ? 0.0 : smoothStep (x - (double) i);
        const auto& a = keys[i];
        const auto& b = keys[std::min (i + 1, keys.size() - 1)];
        const Formants now { lerp (a.f1, b.f1, t), lerp (a.f2, b.f2, t), lerp (a.f3, b.f3, t) };

        Spectrum s;
        // The harmonic count depends on f0: at 110 the loop ends after harmonic 54 (5940), since
        // harmonic 55 would lie at 6050.
        for (int h = 1; h <= maxHarmonic && h * f0 < 6000.0; ++h)
        {
            const double f = h * f0;
            const double envelope = resonance (f, now.f1, 90.0) + 0.6 * resonance (f, now.f2, 110.0)
                                    + 0.35 * resonance (f, now.f3, 160.0);
            s.addSine (h, std::pow ((double) h, -sourceTilt) * envelope);
        }
        return s;
    };
}

FrameFunction driven (FrameFunction source, std::function<double (double, double)> shaper, double a, double b)
{
    return [=] (double pos)
    {
        const double drive = lerp (a, b, pos);
        auto s = source (pos);
        // Work on a unit-peak cycle so the drive amount means the same for every source.
        const auto cycle = render (s, 1024);
        // The tiny starting peak keeps a silent source from dividing by zero.
        double peak = 1e-12;
        for (double v : cycle)
            peak = std::max (peak, std::abs (v));
        s *= 1.0 / peak;
        return shapeThrough (s, [&] (double x) { return shaper (x, drive); });
    };
}

Spectrum superSaw (int voices, double spread, uint64_t seed)
{
    // The voices differ in phase, not in pitch, because one cycle cannot hold a detuning.
    // Averaging them keeps the sum within +-1; voices must be at least 1.
    Random random (seed);
    std::vector<double> offsets;
    for (int v = 0; v < voices; ++v)
        offsets.push_back (random.uniform() * spread);
    return analyse ([&] (double p)
    {
        double y = 0.0;
        for (double o : offsets)
            y += 1.0 - 2.0 * std::fmod (p + o, 1.0);
        return y / voices;
    });
}

Spectrum subAndSaw (double subLevel, double sawLevel)
{
    // The sub sits on harmonic 1; the saw runs an octave up (harmonic 2).
    return analyse ([=] (double p)
    {
        return subLevel * std::sin (2.0 * pi * p) + sawLevel * (1.0 - 2.0 * std::fmod (2.0 * p, 1.0));
    });
}
} // namespace wavegen
