#include "synth/editor/sections/DraggableComp.h"

#include "ui/TsLookAndFeel.h"

#include <cmath>

namespace
{
// Upper limit first, as the handle has always clamped.
double clampUpperFirst (double v, double lo, double hi)
{
    if (v > hi)
        return hi;
    if (v < lo)
        return lo;
    return v;
}
} // namespace

DraggableComp::DraggableComp() = default;
DraggableComp::~DraggableComp() = default;

double DraggableComp::valueXForProportion (double t) const
{
    if (minValueX > 0.0 && maxValueX > 0.0)
        return minValueX * std::pow (maxValueX / minValueX, t);
    return minValueX + (maxValueX - minValueX) * t;
}

void DraggableComp::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void DraggableComp::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (getParentComponent() != nullptr ? getParentComponent()->getMouseCursor()
                                                    : juce::MouseCursor::NormalCursor);
}

void DraggableComp::mouseDown (const juce::MouseEvent&)
{
    dragStartX = getX();
    dragStartY = getY();
}

void DraggableComp::mouseDrag (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::NoCursor);

    const double parentW = getParentComponent() != nullptr ? getParentComponent()->getWidth() : 0;
    const double parentH = getParentComponent() != nullptr ? getParentComponent()->getHeight() : 0;

    // Halves to even, as the pointer's travel has always been rounded.
    const double x = dragStartX + std::nearbyint ((double) (e.position.x - e.mouseDownPosition.x));
    const double y = dragStartY + std::nearbyint ((double) (e.position.y - e.mouseDownPosition.y));

    const double xLo = minFractionX * parentW;
    const double xHi = maxFractionX * parentW - (keepInsideX ? getWidth() : 0);
    const double yLo = minFractionY * parentH;
    const double yHi = std::max (maxFractionY * parentH - getHeight(), 0.0001);

    // An empty or inverted area gives no travel: the handle stays at its left end.
    const double xc = xHi > xLo ? std::trunc (clampUpperFirst (x, xLo, xHi)) : std::trunc (xLo);
    const double t = xHi > xLo ? (xc - xLo) / (xHi - xLo) : 0.0;
    valueX = clampUpperFirst (valueXForProportion (t), minValueX, maxValueX);

    double u;
    if (yHi > yLo)
        u = (y - yLo) * (maxValueY - minValueY) / (yHi - yLo) + minValueY;
    else
        u = y > yLo ? maxValueY : minValueY;
    valueY = clampUpperFirst (u, minValueY, maxValueY);

    if (onDrag)
        onDrag();

    positionX = (int) xc;
    positionY = (int) std::trunc (yHi > yLo ? clampUpperFirst (y, yLo, yHi) : yLo);
}

void DraggableComp::mouseUp (const juce::MouseEvent& e)
{
    // The drag hid the pointer: show the hand again (leaving the handle restores the parent's).
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    if (e.mods.isRightButtonDown())
        showMidiCCMenu();
}

void DraggableComp::paint (juce::Graphics& g)
{
    g.setColour (enabled ? TsLookAndFeel::color_accent2 : TsLookAndFeel::color_grey);
    if (showRing)
        g.drawEllipse (2.0f, 2.0f, (float) std::max (getWidth() - 4, 0), (float) std::max (getHeight() - 4, 0), 2.0f);
}
