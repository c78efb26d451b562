/*
 * Draws an envelope as four line segments and keeps three drag handles on its corners. Each timer
 * tick reads the getter, puts the handles on the centres stored by the last paint, and asks for a
 * repaint if a value differs from those last drawn. paint gets the corners from cornersFor and
 * stores new centres, so the handles follow a change one tick after it is painted.
 */
#include "synth/editor/sections/ADSRCurveComp.h"

#include <cmath>

namespace
{
constexpr float margin = 6.0f;

// Decades above the shortest time; a time of 0 (or a broken reading) draws as the shortest.
float decades (float seconds)
{
    // The lower limit keeps the logarithm at 0 or above: 1 ms gives 0, 10 ms gives 1 and 10 s
    // gives 4.
    const float t = std::isfinite (seconds) ? juce::jmax (seconds, ADSRCurveComp::shortestTime)
                                            : ADSRCurveComp::shortestTime;
    return std::log10 (t / ADSRCurveComp::shortestTime);
}
} // namespace

ADSRCurveComp::ADSRCurveComp (ADSRGetter& g, int index)
    : getter (g), envIndex (index)
{
    // DraggableComp's default vertical fractions are both 0, which leaves practically no travel;
    // the attack handle keeps them, while decay and release need the full height.
    decayHandle.minFractionY = 0.0;
    decayHandle.maxFractionY = 1.0;
    releaseHandle.minFractionX = 0.75;
    releaseHandle.maxFractionX = 1.0;
    releaseHandle.minFractionY = 0.0;
    releaseHandle.maxFractionY = 1.0;
    // Takes the handle's width off the right limit, so it cannot be dragged past the parent's
    // edge.
    releaseHandle.keepInsideX = true;
    for (auto* h : { &attackHandle, &decayHandle, &releaseHandle })
        addAndMakeVisible (h);
}

ADSRCurveComp::~ADSRCurveComp() { stopTimer(); }

void ADSRCurveComp::timerCallback()
{
    const auto v = getter.getADSR (envIndex);
    attack = v.attack;
    decay = v.decay;
    sustain = v.sustain;
    release = v.release;

    updateDecayRange();
    DraggableComp* const handles[] = { &attackHandle, &decayHandle, &releaseHandle };
    // Has to come before the early return: paint stores the centres after the tick that requested
    // it, so a later tick with unchanged values must still move the handles.
    for (size_t i = 0; i < 3; ++i)
        handles[i]->setBounds (juce::Rectangle<int> (handles[i]->size, handles[i]->size).withCentre (handleCentres[i]));

    if (v == drawnValues)
        return;
    repaint();
    drawnValues = v;
}

void ADSRCurveComp::updateDecayRange()
{
    // With a width of 200 and the attack handle at 50, the decay handle may travel from 0.25 to
    // 0.5 of the width. A width of 0 is caught to avoid dividing by it.
    const double a = getWidth() > 0 ? (double) attackHandle.positionX / (double) getWidth() : 0.0;
    decayHandle.minFractionX = a;
    decayHandle.maxFractionX = a + 0.25;
}

void ADSRCurveComp::resized()
{
    updateDecayRange();
    for (auto* h : { &attackHandle, &decayHandle, &releaseHandle })
        h->setBounds (h->positionX, h->positionY, h->size, h->size);
}

ADSRCurveComp::Corners ADSRCurveComp::cornersFor (const Values& v, float width, float height)
{
    Corners c {};
    c.innerW = juce::jmax (width - 2.0f * margin, 0.0f);
    c.innerH = juce::jmax (height - 2.0f * margin, 0.0f);

    // Attack and decay each span up to one segment: a quarter of it per decade from 1 ms to 10 s.
    const float seg = c.innerW * 0.25f * 1.1f;
    // With an inner width of 200, seg is 55, so an attack of 0.1 s, two decades above 1 ms, peaks
    // at 27.5. Decay is measured from that peak and therefore shifts with it.
    c.attackX = seg * 0.25f * decades (v.attack);
    c.decayX = c.attackX + seg * 0.25f * decades (v.decay);
    // A sustain of 1 gives 0, the top, and 0.001 gives innerH, the baseline.
    c.sustainY = c.innerH - c.innerH * (v.sustain - 0.001f) / 0.999f;

    // The release always ends at the right edge and starts further left the longer it is.
    const float start = 3.0f * c.innerW * 0.25f * 1.1f;
    // With an inner width of 200, start is 165: a release of 1 ms begins at 200, 0.1 s at 182.5
    // and 10 s at 165.
    c.releaseX = start + (c.innerW - start) * (1.0f - 0.25f * decades (v.release));
    return c;
}

void ADSRCurveComp::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));

    const auto c = cornersFor ({ attack, decay, sustain, release }, (float) getWidth(), (float) getHeight());
    attackX = c.attackX;
    decayX = c.decayX;
    sustainY = c.sustainY;
    releaseX = c.releaseX;

    juce::Path curve;
    curve.startNewSubPath (margin, c.innerH + margin);
    curve.lineTo (attackX + margin, margin);
    curve.lineTo (decayX + margin, sustainY + margin);
    curve.lineTo (releaseX + margin, sustainY + margin);
    curve.lineTo (c.innerW + margin, c.innerH + margin);
    g.setColour (TsLookAndFeel::color_accent1);
    g.strokePath (curve, juce::PathStrokeType (2.0f));

    // Whole-pixel centres for the next timerCallback, which does the actual moving of the handles.
    handleCentres[0] = { (int) (attackX + margin), (int) margin };
    handleCentres[1] = { (int) (decayX + margin), (int) (sustainY + margin) };
    handleCentres[2] = { (int) (releaseX + margin), (int) (sustainY + margin) };

    g.setColour (TsLookAndFeel::color_accent2);
    // Each 8 px box is centred on its corner: the offset 2 is the margin of 6 less half a box, so
    // it depends on the margin.
    g.drawRect ((int) (attackX + 2.0f), 2, 8, 8, 1);
    g.drawRect ((int) (decayX + 2.0f), (int) (sustainY + 2.0f), 8, 8, 1);
    g.drawRect ((int) (releaseX + 2.0f), (int) (sustainY + 2.0f), 8, 8, 1);
}
