/*
 * Turns named designs into a flat list of recipes, each pairing a category, a name, a frame count
 * and a format with a frame function. Small shape and shaper helpers feed the models, and a
 * builder per category assembles its recipes by calling those models with constants or by writing
 * a closure directly. Building the list already draws random tables and analyses fixed key
 * spectra, but the work that depends on position waits until a frame function is called. The seeds
 * passed to the random models are constants, and changing one alters the sound of its wave.
 */
#include "Recipes.h"

#include <cmath>

namespace wavegen
{
namespace
{
// Floor rather than fmod, so negative input also lands in 0 .. 1: -0.25 becomes 0.75. wrap()
// depends on this for the negative half of a signal.
double frac (double x) { return x - std::floor (x); }
double sawAt (double p) { return 1.0 - 2.0 * frac (p); }
double squareAt (double p, double width = 0.5) { return frac (p) < width ? 1.0 : -1.0; }
// Starts at -1, crosses 0 at a quarter, peaks at +1 halfway and returns, so the ends of the cycle
// meet without a jump.
double triangleAt (double p)
{
    const double q = frac (p);
    return q < 0.5 ? 4.0 * q - 1.0 : 3.0 - 4.0 * q;
}

// Dividing by tanh(g) pins an input of +-1 to +-1 whatever the drive, so more drive changes the
// shape and not the peak. For g = 1, 0.5 becomes about 0.61. g must not be 0.
double tanhDrive (double x, double g) { return std::tanh (g * x) / std::tanh (g); }
// At g = 1 an input of 1 reaches the crest of the sine; beyond that the peaks fold back, and at g
// = 2 an input of 1 returns to 0.
double sineFold (double x, double g) { return std::sin (0.5 * pi * g * x); }
// levels counts the steps per unit, on each side of zero: with 2, an input of 0.3 becomes
// round(0.6) / 2 = 0.5. Fractional counts work, so a sweep can glide between them.
double crush (double x, double levels) { return std::round (x * levels) / levels; }
// For example, g * x = 1.2 gives frac(1.1) = 0.1 and comes out as -0.8.
double wrap (double x, double g)
{
    // Values past +-1 re-enter from the other side.
    return 2.0 * frac ((g * x + 1.0) * 0.5) - 1.0;
}

const WavFormat stereo { 2, 16, false, 44100 };
const WavFormat deep { 1, 24, false, 48000 };
const WavFormat hiRate { 1, 16, false, 96000 };
const WavFormat floating { 1, 32, true, 44100 };

// frames is a double because some designs give a fractional count. Recipes that pass no format get
// a default-constructed WavFormat.
Recipe wave (const char* category, const char* name, double frames, FrameFunction frame, WavFormat format = {})
{
    return { category, name, frames, std::move (frame), format };
}

// Also serves winds and brass: plucked or struck sounds pass a rising tilt and some decay, bowed
// or blown ones a falling tilt and some swell. Even gain, formants and top harmonic keep their
// defaults, and must be changed before the model goes to acoustic(), which captures a copy.
AcousticModel strings (double tilt0, double tilt1, double pluck, double decay, double swell, uint64_t seed)
{
    AcousticModel m;
    m.tiltStart = tilt0;
    m.tiltEnd = tilt1;
    m.pluckPoint = pluck;
    m.decay = decay;
    m.swell = swell;
    m.seed = seed;
    return m;
}

// Membrane and bar partial ratios (circular membrane, free bar, bell, plate).
const std::vector<double> membrane { 1.0, 1.59, 2.14, 2.30, 2.65, 2.92, 3.16, 3.50, 3.60, 4.06 };
const std::vector<double> bar { 1.0, 2.76, 5.40, 8.93, 13.34 };
// The leading 0.5 is a partial below the base, so an even base harmonic keeps it exact: base 8
// puts it on 4, base 6 on 3.
const std::vector<double> bell { 0.5, 1.0, 1.19, 1.5, 2.0, 2.5, 2.67, 3.0, 4.0, 5.33 };
const std::vector<double> plate { 1.0, 1.41, 1.73, 2.24, 2.45, 2.83, 3.16, 3.46, 3.74, 4.12, 4.47, 4.9 };

// The percussion initialisers are positional: ratios, base harmonic, decay spread, noise level,
// noise centre, seed. Reordering the fields of PercussionModel would silently change these sounds
// wherever the types still convert.
std::vector<Recipe> acousticWaves()
{
    std::vector<Recipe> r;
    const char* c = "Acoustic";

    {   // Banjo-like: bright twangy pluck near the bridge, quick loss of top end.
        auto m = strings (0.7, 1.3, 0.09, 1.6, 0.0, 11);
        m.formants = { { { 7.0, 3.0, 1.2 } } };
        r.push_back (wave (c, "Balanjo", 128, acoustic (m)));
    }
    {
        auto m = strings (1.4, 2.2, 0.0, 1.0, 0.0, 12);
        m.evenGain = 0.8;
        m.formants = { { { 3.0, 1.5, 1.5 } } };
        // Ends the series at harmonic 60 in every frame, on top of the fading that tilt and decay
        // give.
        m.topHarmonic = 60;
        r.push_back (wave (c, "Bassy", 16, acoustic (m)));
    }
    {
        auto m = strings (1.3, 0.9, 0.0, 0.0, 0.6, 13);
        m.formants = { { { 4.0, 2.0, 1.0 }, { 11.0, 4.0, 0.8 } } };
        r.push_back (wave (c, "CelloHigh", 16, acoustic (m), deep));
    }
    {
        // A pluck point of 0.21 puts the first dip of the comb near harmonic 5, which drops to
        // about 0.28 of its level.
        auto m = strings (0.9, 1.8, 0.21, 2.4, 0.0, 14);
        m.formants = { { { 3.0, 1.5, 0.9 } } };
        r.push_back (wave (c, "CelloPizzi", 16, acoustic (m)));
    }
    {
        auto m = strings (1.2, 1.0, 0.0, 0.0, 0.4, 15);
        m.formants = { { { 5.0, 2.5, 1.4 }, { 14.0, 5.0, 0.5 } } };
        m.evenGain = 0.7;
        r.push_back (wave (c, "Cellute", 16, acoustic (m)));
    }
    {
        auto m = strings (0.8, 1.5, 0.13, 1.2, 0.0, 16);
        m.formants = { { { 9.0, 5.0, 0.8 } } };
        r.push_back (wave (c, "Claviano", 16, acoustic (m)));
    }
    r.push_back (wave (c, "Conga", 7, percussion ({ membrane, 3, 3.5, 0.4, 60.0, 17 })));
    // Base 24 spreads the plate partials from harmonic 24 up to 118, and the noise level of 1.6 is
    // above the strongest partial's amplitude of 1, so the hiss leads.
    r.push_back (wave (c, "Cymbal", 16, percussion ({ plate, 24, 1.5, 1.6, 220.0, 18 }), stereo));
    {
        auto m = strings (1.5, 0.8, 0.0, 0.0, 0.9, 19);
        m.formants = { { { 6.0, 3.0, 1.6 } } };
        r.push_back (wave (c, "Frenchbone", 16, acoustic (m)));
    }
    r.push_back (wave (c, "Gong", 16, percussion ({ bell, 8, 2.5, 0.5, 40.0, 20 }), stereo));
    {
        auto m = strings (1.2, 0.6, 0.0, 0.0, 1.2, 21);
        m.formants = { { { 8.0, 3.0, 2.0 } } };
        r.push_back (wave (c, "Hornet", 16, acoustic (m)));
    }
    {
        auto m = strings (0.9, 1.6, 0.18, 1.4, 0.0, 22);
        m.formants = { { { 2.0, 1.0, 0.8 }, { 6.0, 2.0, 0.6 } } };
        r.push_back (wave (c, "Luther", 16, acoustic (m)));
    }
    // Base 2 places these partials on harmonics 2, 8, 20 and 34; 9.9 * 2 = 19.8 is rounded up.
    r.push_back (wave (c, "Marimbo", 16, percussion ({ { 1.0, 4.0, 9.9, 17.0 }, 2, 2.0, 0.15, 30.0, 23 })));
    {
        auto m = strings (0.8, 1.4, 0.31, 1.1, 0.0, 24);
        r.push_back (wave (c, "Nylalaika", 16, acoustic (m)));
    }
    {
        auto m = strings (2.0, 1.4, 0.0, 0.0, 0.5, 25);
        // Even harmonics at about a third of their level give the hollow tone of a mostly odd
        // series.
        m.evenGain = 0.35;
        m.formants = { { { 3.0, 1.0, 1.0 } } };
        m.topHarmonic = 40;
        r.push_back (wave (c, "OboeFlute", 16, acoustic (m)));
    }
    {
        auto m = strings (0.9, 1.7, 0.125, 1.3, 0.0, 26);
        m.formants = { { { 12.0, 6.0, 0.4 } } };
        // The pluck point 0.125 weakens every eighth harmonic to 15 percent.
        r.push_back (wave (c, "Piano", 16, acoustic (m), deep));
    }
    {   // A slow decay over many frames; the first frames carry the hammer attack.
        auto m = strings (0.7, 1.9, 0.11, 1.8, 0.0, 27);
        m.formants = { { { 18.0, 8.0, 0.6 } } };
        r.push_back (wave (c, "PianoKey", 256, acoustic (m)));
    }
    {
        auto m = strings (2.6, 2.0, 0.0, 0.0, 0.3, 28);
        m.evenGain = 0.5;
        // Twelve harmonics under a steep tilt leave nearly a sine: in the first frame harmonic 2
        // is at about 0.08 of the fundamental.
        m.topHarmonic = 12;
        r.push_back (wave (c, "PiccoloFlute", 16, acoustic (m)));
    }
    r.push_back (wave (c, "Snare", 16, percussion ({ membrane, 6, 2.0, 2.2, 140.0, 29 })));
    {
        auto m = strings (0.6, 1.5, 0.23, 2.0, 0.0, 30);
        r.push_back (wave (c, "StringPop", 16, acoustic (m)));
    }
    // Order matters here: level and decay go by position in the list, not by pitch. 2.56 and 3.71
    // stand last, so they are the quietest and die soonest although 5.0 is higher.
    r.push_back (wave (c, "Tabula", 16, percussion ({ { 1.0, 2.0, 3.0, 4.0, 5.0, 2.56, 3.71 }, 3, 2.8, 0.3, 50.0, 31 })));
    r.push_back (wave (c, "Timpani", 16, percussion ({ { 1.0, 1.5, 1.98, 2.44, 2.9, 3.35 }, 4, 2.2, 0.25, 25.0, 32 })));
    {   // A drum head under a banjo string.
        // Both layers are built once outside the closure so their random phases hold across
        // frames. The drum falls from 1 to 0.4 while the string rises from 0.5 to 1.
        const auto drum = percussion ({ membrane, 3, 3.0, 0.2, 40.0, 33 });
        const auto string = acoustic (strings (0.8, 1.5, 0.15, 1.4, 0.0, 34));
        r.push_back (wave (c, "Timpanjo", 16, [drum, string] (double pos)
        {
            auto s = drum (pos);
            s *= 1.0 - 0.6 * pos;
            auto t = string (pos);
            t *= 0.5 + 0.5 * pos;
            s += t;
            return s;
        }));
    }
    {
        auto m = strings (1.4, 0.7, 0.0, 0.0, 1.0, 35);
        m.formants = { { { 10.0, 4.0, 1.4 } } };
        r.push_back (wave (c, "Tromba", 16, acoustic (m)));
    }
    {
        auto m = strings (1.1, 0.5, 0.0, 0.0, 1.4, 36);
        m.formants = { { { 12.0, 5.0, 1.8 }, { 4.0, 1.5, 0.4 } } };
        r.push_back (wave (c, "Trompet2", 16, acoustic (m)));
    }
    return r;
}

std::vector<Recipe> analogWaves()
{
    std::vector<Recipe> r;
    const char* c = "Analog";

    // Three keys over three frames: positions 0, 0.5 and 1 fall exactly on the saw, the narrow
    // pulse and the square.
    r.push_back (wave (c, "Analogy", 3, morph ({ sawSpectrum(), pulseSpectrum (0.3), pulseSpectrum (0.5) })));
    // The cutoff falls here. Halfway it is the geometric mean of 60 and 4, about 15.5, rather than
    // the average of 32.
    r.push_back (wave (c, "BassMS", 16, filterSweep ([] { return subAndSaw (0.8, 0.6); }, FilterKind::low, 60.0, 4.0, 2.5, 1.2)));
    // The two weights add up to 1, so the sum stays within +-1 and crush() leaves at most seven
    // steps on each side of zero.
    r.push_back (wave (c, "C64", 16, shapeSweep ([] (double p, double w)
    {
        // Stepped triangle ANDed against a moving pulse, the classic 8-bit combination.
        return crush (0.6 * triangleAt (p) + 0.4 * squareAt (p, w), 7.0);
    }, 0.5, 0.08)));
    // The filtered saw is itself a frame function, so filter and drive move with the same
    // position: the tone darkens while the saturation eases off.
    r.push_back (wave (c, "ChunkyBass", 16, driven (filterSweep (sawSpectrum, FilterKind::low, 40.0, 3.0, 3.0, 1.0), tanhDrive, 3.0, 1.2)));
    r.push_back (wave (c, "ClassicLead", 125, shapeSweep ([] (double p, double m)
    {
        // Saw into a narrowing pulse and back to a soft square.
        const double w = 0.5 - 0.42 * std::sin (pi * m);
        return (1.0 - m) * sawAt (p) + m * squareAt (p, w);
    }, 0.0, 1.0)));
    r.push_back (wave (c, "FatBass", 1.5, morph ({ subAndSaw (0.9, 0.7), analyse ([] (double p) { return 0.7 * squareAt (p) + 0.5 * sawAt (2.0 * p); }) })));
    r.push_back (wave (c, "Filtering", 16, filterSweep (sawSpectrum, FilterKind::low, 2.0, 200.0, 4.0, 4.0)));
    // The source ignores its position, so only the drive changes from frame to frame.
    r.push_back (wave (c, "FilthyBass", 16, driven ([] (double) { return subAndSaw (1.0, 0.5); }, tanhDrive, 1.0, 8.0)));
    // Compound assignments group from the right: the pulse is scaled by 0.3 first, then added to
    // the triangle. The other one-line mixes of this form rely on the same order.
    r.push_back (wave (c, "Humming", 16, filterSweep ([] { return triangleSpectrum() += pulseSpectrum (0.25) *= 0.3; }, FilterKind::band, 3.0, 9.0, 3.0, 5.0)));
    r.push_back (wave (c, "JenSub", 16, shapeSweep ([] (double p, double m)
    {
        return (1.0 - m) * squareAt (p) + m * (0.6 * squareAt (p) + 0.6 * sawAt (2.0 * p));
    }, 0.0, 1.0)));
    r.push_back (wave (c, "RawSub", 16, driven ([] (double) { return sineSpectrum (1); }, tanhDrive, 1.0, 6.0)));
    r.push_back (wave (c, "Ringing", 16, filterSweep (sawSpectrum, FilterKind::low, 6.0, 48.0, 12.0, 18.0)));
    // At d = 0.5 q equals p and the result is a plain cosine. At d = 0.04 half of the cosine is
    // over after 4 percent of the cycle. d must stay strictly between 0 and 1, as both branches
    // divide by a side of it.
    r.push_back (wave (c, "Stretch", 16, shapeSweep ([] (double p, double d)
    {
        // Phase distortion: the first half of the cycle squeezed into a shrinking span.
        const double q = p < d ? 0.5 * p / d : 0.5 + 0.5 * (p - d) / (1.0 - d);
        return std::cos (2.0 * pi * q);
    }, 0.5, 0.04)));
    r.push_back (wave (c, "Subby", 16, morph ({ sineSpectrum (1), triangleSpectrum(), subAndSaw (1.0, 0.25) })));
    r.push_back (wave (c, "SubJaw", 16, filterSweep ([] { return subAndSaw (0.9, 0.5); }, FilterKind::band, 4.0, 24.0, 6.0, 6.0)));
    // A single key makes morph() return the same spectrum at any position.
    r.push_back (wave (c, "SubSquare", 1, morph ({ analyse ([] (double p) { return squareAt (p) + 0.6 * squareAt (2.0 * p); }) })));
    r.push_back (wave (c, "Sweeptser", 16, filterSweep ([] { return superSaw (3, 0.6, 41); }, FilterKind::high, 1.0, 60.0, 1.5, 3.0)));
    // The last key is the first with its sign flipped, so the wave ends on the opposite polarity
    // of its start.
    r.push_back (wave (c, "WaveValley", 16, morph ({ sawSpectrum(), triangleSpectrum(), pulseSpectrum (0.5), sawSpectrum() *= -1.0 })));
    return r;
}

// Sync, wrap and ring sweeps change fast with their parameter: they get 32 frames so
// neighbouring frames stay close.
std::vector<Recipe> digitalWaves()
{
    std::vector<Recipe> r;
    const char* c = "Digital";

    // The saw is cut off at the end of the cycle whatever the ratio, which is the hard-sync sound:
    // at ratio 2.5 two full ramps and half of a third fit before the restart.
    r.push_back (wave (c, "80sLead", 32, shapeSweep ([] (double p, double ratio) { return sawAt (ratio * p); }, 1.0, 7.0)));
    r.push_back (wave (c, "80sLead2", 32, shapeSweep ([] (double p, double ratio) { return squareAt (ratio * p); }, 1.0, 5.5)));
    r.push_back (wave (c, "80sRhythm", 32, shapeSweep ([] (double p, double ratio)
    {
        return squareAt (p, 0.3) * std::sin (2.0 * pi * ratio * p);
    }, 1.0, 9.0)));
    r.push_back (wave (c, "BigLead", 32, shapeSweep ([] (double p, double ratio)
    {
        return 0.5 * sawAt (p) + 0.5 * sawAt (ratio * p);
    }, 2.0, 6.0)));
    // Rounding the ratio keeps the second sine whole over the cycle, so its ends always meet. The
    // drift therefore moves in steps through 3, 4 and on to 13.
    r.push_back (wave (c, "Bronze", 32, shapeSweep ([] (double p, double ratio)
    {
        // Ring modulation of two sines at a drifting ratio: metallic sidebands.
        return std::sin (2.0 * pi * p) * std::sin (2.0 * pi * std::round (ratio) * p + 1.3 * std::sin (2.0 * pi * 3.0 * p));
    }, 3.0, 13.0)));
    r.push_back (wave (c, "CrispOA", 16, filterSweep ([] { return pulseSpectrum (0.2); }, FilterKind::high, 2.0, 40.0, 0.9, 4.0)));
    r.push_back (wave (c, "Dexer", 16, fm (1, 3, 0.5, 5.0, 0.4)));
    r.push_back (wave (c, "Enrich", 16, [] (double pos)
    {
        // Odd harmonics enter one after another: a sine that grows into a bright square.
        Spectrum s;
        // The argument for harmonic h passes 0 when top reaches h - 1 and 1 when it reaches h. At
        // position 0.5 top is 31, so harmonic 31 is just at 1 while 33 is at -1. This needs
        // smoothStep to stay flat outside 0 .. 1.
        const double top = 1.0 + pos * 60.0;
        for (int h = 1; h <= 61; h += 2)
            s.addSine (h, smoothStep (top - h + 1.0) / h);
        return s;
    }, floating));
    r.push_back (wave (c, "FloatingMetal", 16, percussion ({ { 1.0, 1.34, 2.11, 2.87, 3.49, 4.62, 5.13 }, 10, 1.2, 0.3, 90.0, 51 })));
    r.push_back (wave (c, "Hole", 16, [] (double pos)
    {
        // A spectral notch walking up through a saw.
        Spectrum s = sawSpectrum();
        // The centre climbs evenly in pitch from harmonic 2 to 80, passing about 12.6 halfway. The
        // notch is Gaussian in log frequency, so it keeps its musical width, and at its centre 3
        // percent of the saw remains.
        const double centre = 2.0 * std::pow (40.0, pos);
        s.scaleEach ([centre] (int h)
        {
            const double d = std::log (h / centre) / 0.35;
            return Complex (1.0 - 0.97 * std::exp (-d * d));
        });
        return s;
    }, stereo));
    // With f0 at 330 only 18 harmonics fit under the limit in vowels(), so the formants are
    // coarsely sampled and the voice sounds thin.
    r.push_back (wave (c, "InsectVowl", 16, vowels ({ "i", "e", "i", "u", "i" }, 330.0, 0.6)));
    r.push_back (wave (c, "Leading", 16, driven (morph ({ sawSpectrum(), pulseSpectrum (0.35) }), sineFold, 1.0, 2.2)));
    r.push_back (wave (c, "Light", 16, [] (double pos)
    {
        // The fundamental and harmonic 2 stay fixed while every eighth harmonic up to 40 fades in.
        // In the last frame harmonic 8 reaches 0.315 and harmonic 40 reaches 0.175.
        Spectrum s = sineSpectrum (1);
        for (int h = 8; h <= 40; h += 8)
            s.addSine (h, 0.35 * pos * (1.0 - 0.5 * (h / 40.0)));
        s.addSine (2, 0.2);
        return s;
    }));
    // Once the gain exceeds 1 the crests of the sine cross +-1 and jump to the other side, and
    // more gain adds more jumps per cycle.
    r.push_back (wave (c, "PhaseWrap", 32, shapeSweep ([] (double p, double g) { return wrap (std::sin (2.0 * pi * p), g); }, 1.0, 4.5)));
    // Saturation comes before quantising, so the steps stay evenly spaced; the other way round,
    // tanh would bend them.
    r.push_back (wave (c, "PowerBass", 16, driven ([] (double) { return subAndSaw (1.0, 0.8); }, [] (double x, double g) { return crush (tanhDrive (x, g), 12.0); }, 1.5, 5.0)));
    // From 32 steps per side down to 2, where only -1, -0.5, 0, 0.5 and 1 remain.
    r.push_back (wave (c, "RawSharp", 16, shapeSweep ([] (double p, double levels) { return crush (sawAt (p), levels); }, 32.0, 2.0)));
    // The sync ratio, 1 to 4, and the fold depth rise together, and the saw is analysed anew for
    // each frame because its ratio depends on the position.
    r.push_back (wave (c, "Scream", 32, driven ([] (double pos) { return analyse ([pos] (double p) { return sawAt ((1.0 + 3.0 * pos) * p); }); }, sineFold, 1.2, 3.5)));
    // With 8 steps, phase 0.3 is held at floor(2.4) / 8 = 0.25. A step count between whole numbers
    // leaves a shorter last step.
    r.push_back (wave (c, "Transformers", 16, shapeSweep ([] (double p, double steps)
    {
        // Sample-rate reduction: the cycle held in ever fewer steps.
        const double held = std::floor (p * steps) / steps;
        return 0.6 * std::sin (2.0 * pi * held) + 0.4 * sawAt (2.0 * held);
    }, 128.0, 6.0), deep));
    return r;
}

std::vector<Recipe> customWaves()
{
    std::vector<Recipe> r;
    const char* c = "Custom";

    // filterSweep() calls the source once, so the five voices keep the same offsets in every
    // frame.
    r.push_back (wave (c, "Analog Strings", 16, filterSweep ([] { return superSaw (5, 1.0, 61); }, FilterKind::low, 8.0, 90.0, 0.9, 1.1), stereo));
    r.push_back (wave (c, "Bass Scream", 32, driven (filterSweep ([] { return subAndSaw (0.7, 0.7); }, FilterKind::band, 6.0, 40.0, 5.0, 8.0), tanhDrive, 2.0, 4.0)));
    r.push_back (wave (c, "Bass", 16, filterSweep ([] { return sawSpectrum() += sineSpectrum (1) *= 0.8; }, FilterKind::low, 30.0, 5.0, 1.5, 1.0)));
    // With a noise level of 0 the noise loop is skipped and the centre of 1.0 has no effect.
    r.push_back (wave (c, "Bells 1", 16, percussion ({ bell, 6, 2.0, 0.0, 1.0, 62 }), stereo));
    r.push_back (wave (c, "Bells 2", 16, percussion ({ { 1.0, 2.0, 2.4, 3.0, 4.2, 5.4, 6.8 }, 5, 3.0, 0.1, 80.0, 63 }), stereo));
    {
        auto m = strings (1.6, 0.75, 0.0, 0.0, 1.1, 64);
        m.formants = { { { 7.0, 4.0, 1.2 } } };
        r.push_back (wave (c, "Brass", 16, acoustic (m)));
    }
    // The fold reaches 6, where the crest of the sine maps to sin(3 * pi): it swings through
    // several folds and comes back to about 0.
    r.push_back (wave (c, "Foldering 1", 16, driven ([] (double) { return sineSpectrum (1); }, sineFold, 1.0, 6.0)));
    r.push_back (wave (c, "Foldering 2", 16, driven ([] (double) { return triangleSpectrum() += sineSpectrum (2) *= 0.5; }, sineFold, 1.5, 5.0)));
    // The band moves from harmonic 20 to 100. The 0.3 / h term keeps some low harmonics present
    // after the band has left them.
    r.push_back (wave (c, "Grainy", 16, noise (65, [] (double h, double pos)
    {
        const double centre = 20.0 + 80.0 * pos;
        const double d = std::log (h / centre);
        return std::exp (-d * d * 2.0) + 0.3 / h;
    }), stereo));
    r.push_back (wave (c, "Haa", 16, vowels ({ "a", "ae", "a", "uh" }, 110.0, 1.0)));
    r.push_back (wave (c, "MG2", 16, filterSweep ([] { return sawSpectrum() += pulseSpectrum (0.5) *= 0.5; }, FilterKind::low, 3.0, 120.0, 3.5, 2.0)));
    r.push_back (wave (c, "Numerology", 33, [] (double pos)
    {
        // Harmonics by number: frame n adds harmonic n + 1 (33 frames, 1 to 33 partials).
        const int count = 1 + (int) std::lround (pos * 32.0);
        Spectrum s;
        // Amplitudes fall slowly, harmonic 4 still being at 0.5, so late arrivals remain audible.
        // A phase proportional to h moves the whole sum in time without reshaping it.
        for (int h = 1; h <= count; ++h)
            s.addSine (h, 1.0 / std::sqrt ((double) h), 0.7 * h);
        return s;
    }));
    r.push_back (wave (c, "P1", 16, pulseWidthSweep (0.5, 0.12, 0.0, 0.0)));
    {
        auto m = strings (0.5, 1.6, 0.33, 2.6, 0.0, 66);
        m.formants = { { { 2.0, 1.0, 1.0 } } };
        r.push_back (wave (c, "Slap", 16, acoustic (m)));
    }
    r.push_back (wave (c, "SQPulse", 16, morph ({ pulseSpectrum (0.5), pulseSpectrum (0.25), pulseSpectrum (0.1) })));
    r.push_back (wave (c, "Str Stack", 16, morph ({ superSaw (3, 0.5, 67), superSaw (7, 1.0, 68) += sineSpectrum (2) *= 0.5 }), stereo));
    {
        auto m = strings (0.8, 1.7, 0.2, 1.8, 0.0, 69);
        m.formants = { { { 5.0, 2.0, 0.7 } } };
        r.push_back (wave (c, "String Gtr", 16, acoustic (m)));
    }
    r.push_back (wave (c, "StringsG", 16, filterSweep ([] { return superSaw (4, 0.8, 70); }, FilterKind::band, 5.0, 30.0, 0.8, 1.2)));
    {
        const auto body = acoustic (strings (0.9, 1.8, 0.12, 1.6, 0.0, 71));
        r.push_back (wave (c, "SynthPiano", 16, [body] (double pos)
        {
            auto s = body (pos);
            // A new saw is made per frame because it is scaled in place; it fades from 0.4 to
            // nothing and leaves the body alone at the end.
            auto saw = sawSpectrum();
            saw *= 0.4 * (1.0 - pos);
            s += saw;
            return s;
        }));
    }
    // Five keys put a pure shape at every quarter: position 0.25 gives x = 1, the triangle.
    r.push_back (wave (c, "UseFull", 16, morph ({ sineSpectrum (1), triangleSpectrum(), sawSpectrum(), pulseSpectrum (0.5), pulseSpectrum (0.15) })));
    r.push_back (wave (c, "Utility 1", 16, [] (double pos)
    {
        // A sine gaining its octave, fifth and second octave in turn.
        Spectrum s = sineSpectrum (1);
        // Each partial gets its own third of the range. At position 0.5 the three arguments are
        // 1.5, 0.5 and -0.5: the octave is in, the fifth is halfway and the second octave is still
        // out, given a smoothStep that is flat beyond its ends.
        s.addSine (2, 0.6 * smoothStep (pos * 3.0));
        s.addSine (3, 0.45 * smoothStep (pos * 3.0 - 1.0));
        s.addSine (4, 0.35 * smoothStep (pos * 3.0 - 2.0));
        return s;
    }));
    r.push_back (wave (c, "Vintage", 16, driven (filterSweep (sawSpectrum, FilterKind::low, 12.0, 50.0, 1.2, 1.6), tanhDrive, 1.5, 2.5), deep));
    r.push_back (wave (c, "Vow Mix ", 16, vowels ({ "o", "a", "i", "er", "u", "ae" }, 130.0, 0.9)));
    r.push_back (wave (c, "Wood Pluck", 16, percussion ({ { 1.0, 2.0, 3.9, 6.1, 8.8 }, 3, 4.0, 0.4, 30.0, 72 })));
    {
        auto m = strings (1.3, 2.0, 0.27, 1.2, 0.0, 73);
        m.evenGain = 0.6;
        m.formants = { { { 4.0, 1.5, 1.2 }, { 9.0, 2.0, 0.6 } } };
        r.push_back (wave (c, "Woody", 16, acoustic (m)));
    }
    r.push_back (wave (c, "Yaz", 256, [] (double pos)
    {
        // A long evolving pad: pulse width and a resonant filter moving against each other.
        const double width = 0.5 - 0.4 * std::sin (pi * pos);
        // Width goes from 0.5 to 0.1 and back, and the cutoff from 4 to 100 and back, both turning
        // at the middle. First and last frame therefore match and the wave can loop without a
        // step.
        Spectrum s = analyse ([width] (double p) { return 0.6 * squareAt (p, width) + 0.4 * sawAt (p); });
        const double cutoff = 4.0 * std::pow (25.0, 0.5 - 0.5 * std::cos (2.0 * pi * pos));
        s.scaleEach ([cutoff] (int h) { return lowPass (h, cutoff, 2.0); });
        return s;
    }));
    return r;
}

// Carrier and modulator are whole numbers so that each cycle closes. An index of 0 starts on the
// bare carrier sine, and sidebands then grow at carrier +- k * modulator, negative ones folding
// back. Carrier 3 with modulator 2 thus gives odd harmonics only, while 2 with 7 gives 2, 5, 9,
// 12, 16 and so on. The optional fifth argument is feedback.
std::vector<Recipe> fmWaves()
{
    std::vector<Recipe> r;
    const char* c = "FM";
    r.push_back (wave (c, "FM01", 16, fm (1, 1, 0.0, 4.0)));
    r.push_back (wave (c, "FM02", 16, fm (1, 2, 0.0, 5.0)));
    r.push_back (wave (c, "FM03", 16, fm (1, 3, 0.2, 6.0)));
    r.push_back (wave (c, "FM04", 16, fm (2, 1, 0.0, 3.5)));
    r.push_back (wave (c, "FM05", 16, fm (1, 4, 0.0, 4.5), deep));
    r.push_back (wave (c, "FM06", 16, fm (3, 2, 0.5, 7.0)));
    r.push_back (wave (c, "FM07", 16, fm (1, 1, 0.5, 2.0, 1.6)));
    r.push_back (wave (c, "FM08", 16, fm (2, 7, 0.0, 8.0)));
    return r;
}

std::vector<Recipe> noiseWaves()
{
    std::vector<Recipe> r;
    const char* c = "Noise";
    // Makes an envelope with a log-frequency peak between lo and hi; sweep sets how much of that
    // range is travelled, centred on its middle. With sweep 1 the peak goes from lo to hi,
    // downwards if hi is smaller. With 30, 60 and 0.2 the exponent runs only from 0.4 to 0.6, so
    // the peak moves from about 39.6 to 45.5.
    auto band = [] (double lo, double hi, double sweep)
    {
        return [=] (double h, double pos)
        {
            const double centre = lo * std::pow (hi / lo, pos * sweep + (1.0 - sweep) * 0.5);
            const double d = std::log (h / centre);
            return std::exp (-d * d * 1.5);
        };
    };
    r.push_back (wave (c, "Noise01", 16, noise (81, [] (double h, double) { return 1.0 / std::sqrt (h); })));
    r.push_back (wave (c, "Noise02", 16, noise (82, [] (double h, double pos) { return std::pow (h, -0.5 - pos); })));
    r.push_back (wave (c, "Noise03", 16, noise (83, band (4.0, 200.0, 1.0)), stereo));
    // The edge opens from harmonic 8 to 308, with a floor of 0.02 above it.
    r.push_back (wave (c, "Noise04", 16, noise (84, [] (double h, double pos)
    {
        return h < 8.0 + 300.0 * pos ? 1.0 : 0.02;
    })));
    // The reverse idea: the lower edge of the bright part comes down from harmonic 202 to 2.
    r.push_back (wave (c, "Noise05", 16, noise (85, [] (double h, double pos)
    {
        return h > 200.0 * (1.0 - pos) + 2.0 ? 0.5 : 0.05 / h;
    })));
    r.push_back (wave (c, "Noise06", 16, noise (86, band (30.0, 60.0, 0.2))));
    // The even power makes the cosine positive and sharpens it, so peaks fall on multiples of the
    // spacing: harmonics 3, 6, 9 at first, 12, 24, 36 at the end. The 0.15 keeps the gaps from
    // going silent.
    r.push_back (wave (c, "Noise07", 16, noise (87, [] (double h, double pos)
    {
        // A comb over noise: peaks every few harmonics, spacing growing across the frames.
        const double spacing = 3.0 + 9.0 * pos;
        return (0.15 + std::pow (std::cos (pi * h / spacing), 8.0)) / std::sqrt (h);
    }), stereo));
    // Harmonics 1 and 2 hold a steady tone while the noise around them grows from 0.1 / h to 1.1 /
    // h.
    r.push_back (wave (c, "Noise08", 16, noise (88, [] (double h, double pos) { return (h < 3.0 ? 1.0 : 0.0) + (0.1 + pos) / h; })));
    r.push_back (wave (c, "Noise09", 16, noise (89, band (100.0, 6.0, 1.0)), hiRate));
    // The sine ripples the slope between 0.5 and 1.5 times its level, about once every 21
    // harmonics.
    r.push_back (wave (c, "Noise10", 16, noise (90, [] (double h, double pos)
    {
        const double tilt = 1.5 - 1.2 * pos;
        return std::pow (h, -tilt) * (1.0 + 0.5 * std::sin (h * 0.3));
    })));
    return r;
}

std::vector<Recipe> pwmWaves()
{
    std::vector<Recipe> r;
    const char* c = "PWM";
    r.push_back (wave (c, "PWM01", 32, pulseWidthSweep (0.5, 0.02)));
    // Widths w and 1 - w are inverted, shifted copies of each other, so this sweep has the same
    // harmonic strengths as the one above, with opposite polarity and different phases.
    r.push_back (wave (c, "PWM02", 32, pulseWidthSweep (0.5, 0.98)));
    r.push_back (wave (c, "PWM03", 32, pulseWidthSweep (0.05, 0.5, 0.5)));
    r.push_back (wave (c, "PWM04", 32, pulseWidthSweep (0.5, 0.1, 0.0, 0.6)));
    r.push_back (wave (c, "PWM05", 32, shapeSweep ([] (double p, double w)
    {
        // A trapezoid whose flat tops narrow like a pulse.
        const double edge = 0.04;
        const double q = frac (p);
        // The rise is split across the cycle boundary: it starts at 1 - edge from -1, reaches 0 at
        // the end and continues here from 0 to 1, so the loop has no jump. The tests run in order
        // and need edge <= w and w + edge <= 1 - edge, which holds for w from 0.5 down to 0.1.
        if (q < edge) return q / edge;
        if (q < w) return 1.0;
        if (q < w + edge) return 1.0 - 2.0 * (q - w) / edge;
        if (q < 1.0 - edge) return -1.0;
        return -1.0 + (q - (1.0 - edge)) / edge;
    }, 0.5, 0.1)));
    r.push_back (wave (c, "PWM06", 32, [] (double pos)
    {
        // Narrowing pulse behind a closing filter.
        Spectrum s = pulseSpectrum (0.5 - 0.45 * pos);
        // Falls tenfold, from harmonic 60 to 6, while the width narrows from 0.5 to 0.05.
        const double cutoff = 60.0 * std::pow (0.1, pos);
        s.scaleEach ([cutoff] (int h) { return lowPass (h, cutoff, 2.0); });
        return s;
    }));
    // The octave square widens from 0.5 to 0.95 as the main one narrows to 0.05, so the two move
    // in opposite directions.
    r.push_back (wave (c, "PWM07", 32, shapeSweep ([] (double p, double w)
    {
        return 0.5 * squareAt (p, w) + 0.5 * squareAt (2.0 * p, 1.0 - w);
    }, 0.5, 0.05)));
    // At w = 0 this is a plain square. At 0.45 the threshold swings between 0.05 and 0.95 three
    // times per cycle, and the phase crosses it repeatedly.
    r.push_back (wave (c, "PWM08", 32, shapeSweep ([] (double p, double w)
    {
        // Pulse width itself wobbling within the cycle: the edges split into a pulse train.
        const double local = 0.5 + w * std::sin (2.0 * pi * 3.0 * p);
        return squareAt (p, local);
    }, 0.0, 0.45)));
    return r;
}

// The pitch argument also sets the detail: 65 leaves room for 92 harmonics under the limit in
// vowels(), 220 for only 27. Names must exist in the vowel table, or building the list throws.
// Sequences that return to their first vowel start and end on the same spectrum.
std::vector<Recipe> vowelWaves()
{
    std::vector<Recipe> r;
    const char* c = "Vowel";
    r.push_back (wave (c, "Vow01", 16, vowels ({ "a", "e", "i", "o", "u" }, 110.0)));
    r.push_back (wave (c, "Vow02", 16, vowels ({ "u", "o", "a" }, 98.0)));
    r.push_back (wave (c, "Vow03", 16, vowels ({ "i", "e", "ae", "a" }, 147.0), deep));
    r.push_back (wave (c, "Vow04", 16, vowels ({ "o", "u", "o" }, 82.0, 1.3)));
    r.push_back (wave (c, "Vow05", 16, vowels ({ "a", "er", "i" }, 196.0, 0.8)));
    r.push_back (wave (c, "Vow06", 16, vowels ({ "e", "a", "o", "a", "e" }, 123.0)));
    r.push_back (wave (c, "Vow07", 16, vowels ({ "u", "i" }, 65.0, 1.1)));
    r.push_back (wave (c, "Vow08", 16, vowels ({ "uh", "ae", "er", "o" }, 165.0, 0.9)));
    r.push_back (wave (c, "Vow09", 16, vowels ({ "i", "u", "a", "i" }, 220.0, 0.7)));
    r.push_back (wave (c, "Vow10", 16, vowels ({ "er", "uh", "a", "ae", "e", "i" }, 73.0, 1.2)));
    return r;
}
} // namespace

// Recipes come out in the order of the builders and, within each, in the order of the push_back
// calls.
std::vector<Recipe> makeRecipes()
{
    std::vector<Recipe> all;
    // Elements of an initializer list are const, so each group is copied into a local first.
    // Binding by reference instead would turn the moves below into copies.
    for (auto group : { acousticWaves(), analogWaves(), digitalWaves(), customWaves(),
                        fmWaves(), noiseWaves(), pwmWaves(), vowelWaves() })
        for (auto& recipe : group)
            all.push_back (std::move (recipe));
    return all;
}
} // namespace wavegen
