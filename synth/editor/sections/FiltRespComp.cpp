/*
 * Polls one filter's cutoff, Q and type and draws its magnitude response over a logarithmic axis.
 * Both public constructors end in the private one, which fills the axis, prepares the handle and
 * looks up the grid points. On each tick the timer reads through a single Getter pointer, and a
 * changed value leads to a new curve and a repaint; paint() works from the stored magnitudes and
 * calls no getter. The handle does not follow the poll: it moves through setHandleCutoff() and
 * setHandleResonance().
 */
#include "synth/editor/sections/FiltRespComp.h"

#include <cmath>

namespace
{
// Joins three separate getters into one Getter, so timerCallback() needs only one way to read. It
// keeps references, so the getters must outlive the component.
class ForwardingGetter : public FiltRespComp::Getter
{
public:
    ForwardingGetter (FiltRespComp::CutoffGetter& c, FiltRespComp::ResonanceGetter& r, FiltRespComp::TypeGetter& t)
        : cutoff (c), res (r), type (t) {}

    double getCutoff (int i) override { return cutoff.getCutoff (i); }
    double getRes (int i) override { return res.getRes (i); }
    FilterType getType (int i) override { return type.getType (i); }

private:
    FiltRespComp::CutoffGetter& cutoff;
    FiltRespComp::ResonanceGetter& res;
    FiltRespComp::TypeGetter& type;
};

// The lowest Q the synthesizer sets (resonance 0).
constexpr float lowestQ = 0.70710678f;

constexpr float solidGridHz[] = { 100.0f, 1000.0f, 10000.0f };
constexpr float dashedGridHz[] = { 50.0f, 60.0f, 70.0f, 80.0f, 90.0f, 200.0f, 300.0f, 400.0f, 500.0f, 600.0f, 700.0f,
                                   800.0f, 900.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f };
} // namespace

FiltRespComp::Reading FiltRespComp::Getter::getFilterReading (int i)
{
    // These are three separate calls, so a change between them can mix old and new values; an
    // owner that overrides this can read them together.
    Reading r;
    r.cutoff = getCutoff (i);
    r.resonance = getRes (i);
    r.type = getType (i);
    return r;
}

FiltRespComp::FiltRespComp (CutoffGetter& c, ResonanceGetter& r, TypeGetter& t, int i)
    : FiltRespComp (std::make_unique<ForwardingGetter> (c, r, t), c, r, t, i)
{
}

FiltRespComp::FiltRespComp (Getter& all, int i)
    : FiltRespComp (nullptr, all, all, all, i)
{
    // With no forwarder the private constructor leaves reader null, and timerCallback()
    // dereferences it unchecked, so it must be set here.
    reader = &all;
}

// The initialisers rely on the declaration order in the class: numPoints comes before the vectors
// it sizes, and ownForwarder before the reader that points into it.
FiltRespComp::FiltRespComp (std::unique_ptr<Getter> forwarder, CutoffGetter& c, ResonanceGetter& r, TypeGetter& t, int i)
    : cutoffGetter (c), resonanceGetter (r), typeGetter (t), index (i),
      magnitudes ((size_t) numPoints, 0.0f), frequencies ((size_t) numPoints, 0.0f),
      ownForwarder (std::move (forwarder)), reader (ownForwarder.get())
{
    // Equal steps in k are equal frequency ratios: point 0 is 40 Hz, point 255 is 20 kHz, and each
    // point lies about 2.5 % above the one before.
    for (int k = 0; k < numPoints; ++k)
        frequencies[(size_t) k] = minFrequency * std::pow (maxFrequency / minFrequency, (float) k / (float) (numPoints - 1));

    handle.minValueX = minFrequency;
    handle.maxValueX = maxFrequency;
    handle.minValueY = 0.0;
    handle.maxValueY = 100.0;
    handle.minFractionX = 0.0;
    handle.maxFractionX = 1.0;
    handle.minFractionY = 0.0;
    handle.maxFractionY = 1.0;
    handle.keepInsideX = true;
    handle.showRing = true;
    handle.dragFromValues = true;
    handle.valueX = minFrequency;
    // The handle's y value grows downwards while resonance grows upwards, so the two are mirrored:
    // resonance 30 is stored as 70.
    handle.valueY = handle.maxValueY; // resonance 0
    addAndMakeVisible (handle);
    placeHandle();

    // This must follow the filling of frequencies, which nearestPoint() searches. All grid values
    // lie inside the axis, so no -1 gets into the lists.
    for (auto g : solidGridHz)
        solidGrid.push_back (nearestPoint (g));
    for (auto g : dashedGridHz)
        dashedGrid.push_back (nearestPoint (g));
}

FiltRespComp::~FiltRespComp() { stopTimer(); }

void FiltRespComp::resized() { placeHandle(); }

void FiltRespComp::setHandleCutoff (double hz)
{
    handle.valueX = juce::jlimit ((double) minFrequency, (double) maxFrequency, hz);
    placeHandle();
}

void FiltRespComp::setHandleResonance (double r)
{
    handle.valueY = handle.maxValueY - juce::jlimit (handle.minValueY, handle.maxValueY, r);
    placeHandle();
}

void FiltRespComp::placeHandle()
{
    handle.placeAtValues();
}

int FiltRespComp::nearestPoint (float g) const
{
    for (int i = 0; i < numPoints; ++i)
    {
        // The first point above g and the one before it enclose g, so only these two can be
        // nearest. For 50 Hz they are point 10 (51.0 Hz) and point 9 (49.8 Hz), and 9 wins.
        if (frequencies[(size_t) i] > g)
        {
            if (i == 0)
                return 0;
            // On a tie the lower index.
            return frequencies[(size_t) i] - g < g - frequencies[(size_t) i - 1] ? i : i - 1;
        }
    }
    return -1;
}

float FiltRespComp::magnitudeDb (int filterType, float f, float cutoffHz, float q)
{
    const float fc = std::isfinite (cutoffHz) && cutoffHz > 0.0f ? cutoffHz : minFrequency;
    const float qq = std::isfinite (q) && q > 0.0f ? q : lowestQ;
    const float x = f / fc;
    // Second-order response with x as the frequency relative to the cutoff. At x = 1 this is 1 /
    // Q, so all three types pass through the gain Q there: a Q of 0.707 gives about -3 dB.
    const float d = std::sqrt ((1.0f - x * x) * (1.0f - x * x) + (x / qq) * (x / qq));
    float m = 1.0f / d;
    if (filterType == bandPass)
        m = x / d;
    else if (filterType == highPass)
        m = x * x / d;
    return 20.0f * std::log10 (m);
}

void FiltRespComp::computeCurve()
{
    magnitudes.resize ((size_t) numPoints);
    for (size_t i = 0; i < (size_t) numPoints; ++i)
        magnitudes[i] = magnitudeDb (type, frequencies[i], cutoff, resonance);
}

void FiltRespComp::timerCallback()
{
    const auto r = reader->getFilterReading (index);
    cutoff = (float) r.cutoff;
    resonance = (float) r.resonance;
    type = (int) r.type;

    // Exact comparison is enough, since an untouched filter returns the same values. lastCutoff
    // starts at 0, so the first nonzero cutoff computes the curve.
    if (cutoff == lastCutoff && resonance == lastResonance && type == lastType)
        return;

    // An unknown type leaves the previous curve standing.
    if (type == lowPass || type == bandPass || type == highPass)
        computeCurve();

    repaint();
    lastCutoff = cutoff;
    lastType = type;
    lastResonance = resonance;
}

void FiltRespComp::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto wf = (float) w;
    const auto hf = (float) h;
    const int n = numPoints;

    g.fillAll (TsLookAndFeel::color_background_darker2);
    g.setColour (TsLookAndFeel::color_background_darker2);
    g.fillRoundedRectangle (0.0f, 0.0f, wf, hf, 10.0f);
    g.setColour (TsLookAndFeel::color_background_brighter1);
    g.drawRoundedRectangle (0.0f, 0.0f, wf, hf, 10.0f, 2.0f);

    // A single point would make xOf() divide by zero.
    if (n < 2)
        return;

    const auto grid = juce::Colours::grey.withAlpha (0.9f);
    g.setColour (grid);
    // Multiplying before the integer division keeps the precision: at 510 px, point 9 lands on 18
    // and point 255 on the right edge.
    auto xOf = [&] (int point) { return (float) ((w * point) / (n - 1)); };

    for (auto point : solidGrid)
        g.drawLine (xOf (point), 0.0f, xOf (point), hf, 0.5f);

    const float dashes[] = { 1.0f, 2.0f };
    for (auto point : dashedGrid)
        g.drawDashedLine ({ xOf (point), 0.0f, xOf (point), hf }, dashes, 2, 0.5f);

    const int h2 = h / 2;
    g.drawLine (0.0f, (float) h2, wf, (float) h2, 1.0f);

    // Finer rows that cut the height into eighths with the 0 dB line.
    g.setColour (juce::Colours::grey.withAlpha (0.2f));
    const int h8 = h / 8, h4 = h / 4, lower = h - h2;
    // For a height of 80 the rows are 10, 20, 30, 60, 50 and 70; the middle one, 40, is the line
    // drawn above.
    for (int y : { h8, h4, h8 + h4, h4 + lower, lower + h8, h4 + lower + h8 })
        g.fillRect (0, y, w, 1);

    juce::Path curve;
    const float half = hf / 2.0f;
    for (int i = 0; i < n; ++i)
    {
        // 0 dB sits at half height and +24 dB at the top edge: 6 dB in a height of 96 gives y =
        // 36. Until the first computed curve the magnitudes are 0, a flat middle line.
        const juce::Point<float> p (xOf (i), half - magnitudes[(size_t) i] * half / decibelsPerHalfHeight);
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }
    g.setColour (enabled ? TsLookAndFeel::color_accent1 : TsLookAndFeel::color_grey);
    g.strokePath (curve, juce::PathStrokeType (2.0f));
}
