/*
 * Polls one LFO through `reader` on a timer, keeps the values in members and draws from those, so
 * painting never asks the owner. A poll asks for a repaint when position, rate or attack differs
 * from the last one noted. A drag writes a new rate into the same members and calls onDrag; the
 * next poll overwrites them with the owner's answer, so the change lasts if the owner takes it up
 * there. The getters are held by reference or pointer and must outlive the component.
 */
#include "synth/editor/sections/LFOWaveComp.h"

#include <cmath>

namespace
{
// Lets an owner with three separate getters be polled through the one-call interface.
class LfoForwardingGetter : public LFOWaveComp::Getter
{
public:
    LfoForwardingGetter (WavetableComp<float>::PosGetter& p, LFOWaveComp::FreqGetter& f, LFOWaveComp::AttackGetter& a)
        : pos (p), freq (f), attack (a) {}

    double getPosition (int i) override { return pos.getPosition (i); }
    float getLFOFreq (int i) override { return freq.getLFOFreq (i); }
    float getLFOBeatRate (int i) override { return freq.getLFOBeatRate (i); }
    float getBPM() override { return freq.getBPM(); }
    float getLFOAttack (int i) override { return attack.getLFOAttack (i); }

private:
    WavetableComp<float>::PosGetter& pos;
    LFOWaveComp::FreqGetter& freq;
    LFOWaveComp::AttackGetter& attack;
};

// Floor of the fade-in, 1 ms: it keeps the logarithm in paint() at 0 or above, and so the fade
// length at 1 or more.
constexpr float shortestAttack = 0.001f;
} // namespace

// Five separate calls, so the values may stem from different moments; an override can return them
// as one consistent set.
LFOWaveComp::Reading LFOWaveComp::Getter::getLFOReading (int lfoIndex)
{
    Reading r;
    r.position = getPosition (lfoIndex);
    r.freq = getLFOFreq (lfoIndex);
    r.beatLength = getLFOBeatRate (lfoIndex);
    r.bpm = getBPM();
    r.attack = getLFOAttack (lfoIndex);
    return r;
}

LFOWaveComp::LFOWaveComp (PosGetter& p, FreqGetter& f, AttackGetter& a, int lfoIndex)
    : LFOWaveComp (std::make_unique<LfoForwardingGetter> (p, f, a), p, f, a, lfoIndex)
{
}

// One object serves as every getter, so `ownForwarder` stays empty and `reader` points at the
// caller's object.
LFOWaveComp::LFOWaveComp (Getter& all, int lfoIndex)
    : WavetableComp<float> (all, lfoIndex), freqGetter (all), attackGetter (all), reader (&all)
{
}

// Members are initialised in the order of their declaration: `ownForwarder` has to stay declared
// before `reader`, which takes its pointer from it.
LFOWaveComp::LFOWaveComp (std::unique_ptr<Getter> forwarder, PosGetter& p, FreqGetter& f, AttackGetter& a, int lfoIndex)
    : WavetableComp<float> (p, lfoIndex), freqGetter (f), attackGetter (a),
      ownForwarder (std::move (forwarder)), reader (ownForwarder.get())
{
}

// Stopped before the members go, as a late callback would read through a destroyed forwarder.
LFOWaveComp::~LFOWaveComp() { stopTimer(); }

void LFOWaveComp::timerCallback()
{
    const auto r = reader->getLFOReading (index);
    position = clampPosition (r.position);
    freq = r.freq;
    beatLength = r.beatLength;
    bpm = r.bpm;
    attack = r.attack;

    // Tempo or note length alone change nothing drawn: only the resulting rate does.
    if (position != lastPosition || needsRepaint || freq != lastFreq || attack != lastAttack)
    {
        repaint();
        lastPosition = position;
        lastFreq = freq;
        lastAttack = attack;
        needsRepaint = false;
    }
}

void LFOWaveComp::mouseDown (const juce::MouseEvent&)
{
    // Kept in the unit the drag changes. The drag adds its total distance to this value, not to
    // the current one, which a poll may replace meanwhile.
    dragStart = hzMode ? freq : beatLength;
}

void LFOWaveComp::mouseDrag (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::NoCursor);
    if (getHeight() <= 0)
        return;

    const float h = (float) getHeight();
    const float dy = (float) e.getDistanceFromDragStartY();

    if (hzMode)
    {
        // Upwards is faster, and one full height spans maxHz: from 10 Hz, a quarter of the height
        // up gives 10 + 7.5 = 17.5 Hz.
        freq = juce::jmax (minHz, juce::jmin (maxHz, dragStart - maxHz * dy / h));
    }
    else
    {
        // Dragging down lengthens the note, so upwards is faster here too; one height spans a
        // whole note.
        const float d = juce::jmin (maxBeatLength, juce::jmax (minBeatLength, dragStart + dy / h));
        const float length = snapNoteLength (d);
        // Whole notes to hertz: a length of 0.25 at 120 BPM gives 4 * 0.25 * 120 / 60 = 2 Hz.
        freq = (1.0f / length) * 0.25f * bpm / 60.0f;
        beatLength = length;
    }

    if (onDrag)
        onDrag();
}

// Rounds up to the next listed length: 0.3 becomes 0.5, while exactly 0.25 stays. Zero, negative
// values, NaN and anything above 4 match no row and give 1.
float LFOWaveComp::snapNoteLength (float d)
{
    // Each row holds the values above the next shorter length, up to its own.
    static constexpr float lengths[] = { 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.083333336f,
                                         0.0625f, 0.041666668f, 0.03125f, 0.020833334f, 0.015625f };
    constexpr int rows = (int) (sizeof (lengths) / sizeof (lengths[0]));
    for (int i = 0; i < rows; ++i)
    {
        const float below = i + 1 < rows ? lengths[i + 1] : 0.0f;
        if (d > below && d <= lengths[i])
            return lengths[i];
    }
    return 1.0f;
}

// Linear in the rate: 30 Hz gives about 0.541 * 1536, so 830 points. A NaN rate fails the `> 0`
// test and yields 0.
int LFOWaveComp::pointCountForRate (float hz)
{
    const float count = ((hz - 0.1f) * 0.9166667f / 59.9f + 0.083333336f) * (float) maxPoints;
    // Rates above 60 Hz (fast tempo-synced notes) would ask for more points than the buffer holds.
    if (! (count > 0.0f))
        return 0;
    // Capped before the cast, since converting a float too large for an int is undefined.
    if (count >= (float) maxPoints)
        return maxPoints;
    return (int) count;
}

void LFOWaveComp::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    g.fillAll (lf.isColourSpecified (juce::ResizableWindow::backgroundColourId)
                   ? lf.findColour (juce::ResizableWindow::backgroundColourId)
                   : juce::Colours::black);

    const auto n = (int) frames.size();
    const int count = pointCountForRate (freq);
    // The line runs from point 1 to point count - 3, so it needs at least five points.
    if (n == 0 || count <= 4)
        return;

    // No blending between waveforms: any position past a frame's own shows the next one.
    const int shown = juce::jlimit (0, n - 1, (int) std::ceil ((float) (n - 1) * position));
    // With five frames, position 0.3 gives ceil(1.2) = 2, the third frame.
    const auto& frame = frames[(size_t) shown];

    // Only the points drawn are filled and faded.
    const float a = std::isfinite (attack) ? juce::jmax (attack, shortestAttack) : shortestAttack;
    // Fade length in points, logarithmic in the attack: 1 ms gives 1 point, 0.1 s about half the
    // width and 10 s the full width.
    const float fade = 0.25f * std::log10 (a / shortestAttack) * (float) (count - 1) + 1.0f;
    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = frame[(size_t) (i % pointsPerFrame)] * juce::jmin ((float) i / fade, 1.0f);

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float xStep = w / (float) (count - 1);
    // A sample of 1 lies 5% of the height below the top edge, as y grows downwards.
    auto point = [&] (int k) { return juce::Point<float> ((float) k * xStep, h * 0.5f - samples[(size_t) k] * 0.45f * h); };

    juce::Path line;
    line.startNewSubPath (point (1));
    for (int k = 2; k <= count - 3; ++k)
        line.lineTo (point (k));

    g.setColour (TsLookAndFeel::color_accent2);
    g.strokePath (line, juce::PathStrokeType (1.5f));
}
