/*
 * Converts pointer travel into two values within an area of the parent, and values back into a
 * place. mouseDown fixes the starting point; mouseDrag adds the whole travel since then, derives
 * the values, calls onDrag and records the target position. dragArea supplies the limits for
 * dragging and for placeAtValues, and proportionX and proportionY invert the drag's mappings, so
 * both directions must be changed together.
 */
#include "synth/editor/sections/DraggableComp.h"

#include "ui/TsLookAndFeel.h"

#include <cmath>

namespace
{
// Upper limit first, as the handle has always clamped.
double clampUpperFirst (double v, double lo, double hi)
{
    // The order matters when the limits are inverted: 5 with lo 3 and hi 2 gives 2.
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
    // Equal steps of t multiply the value by equal factors: halfway between 0.001 and 10 lies 0.1.
    if (minValueX > 0.0 && maxValueX > 0.0)
        return minValueX * std::pow (maxValueX / minValueX, t);
    return minValueX + (maxValueX - minValueX) * t;
}

double DraggableComp::proportionX() const
{
    // The negated test also sends a NaN to 0. Past both tests valueX lies strictly between the
    // limits, so the divisions below never meet an empty range.
    if (! (valueX > minValueX))
        return 0.0;
    if (! (valueX < maxValueX))
        return 1.0;
    if (minValueX > 0.0 && maxValueX > 0.0)
        return std::log (valueX / minValueX) / std::log (maxValueX / minValueX);
    return (valueX - minValueX) / (maxValueX - minValueX);
}

double DraggableComp::proportionY() const
{
    if (! (maxValueY > minValueY))
        return 0.0;
    return juce::jlimit (0.0, 1.0, (valueY - minValueY) / (maxValueY - minValueY));
}

DraggableComp::Area DraggableComp::dragArea (int w, int h) const
{
    const double parentW = getParentComponent() != nullptr ? getParentComponent()->getWidth() : 0;
    const double parentH = getParentComponent() != nullptr ? getParentComponent()->getHeight() : 0;
    // The height is always taken off the lower limit, the width only with keepInsideX. In a 200 x
    // 100 parent, a 20 px handle with fractions 0.75 to 1 across and 0 to 1 down gets 150 to 180
    // and 0 to 80. xHi can fall below xLo, so callers compare them before dividing.
    return { minFractionX * parentW, maxFractionX * parentW - (keepInsideX ? w : 0),
             minFractionY * parentH, std::max (maxFractionY * parentH - h, 0.0001) };
}

void DraggableComp::placeAtValues()
{
    // Uses size rather than the current bounds, which are only set at the end of this method.
    const auto a = dragArea (size, size);
    const double x = a.xHi > a.xLo ? a.xLo + proportionX() * (a.xHi - a.xLo) : a.xLo;
    const double y = a.yHi > a.yLo ? a.yLo + proportionY() * (a.yHi - a.yLo) : a.yLo;
    positionX = (int) std::trunc (x);
    positionY = (int) std::trunc (y);
    setBounds (positionX, positionY, size, size);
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
    // Taken once per press: mouseDrag adds the total travel to it, so rounding does not build up
    // from event to event.
    dragStartX = getX();
    dragStartY = getY();
    startX = dragStartX;
    startY = dragStartY;
    if (dragFromValues)
    {
        const auto a = dragArea (getWidth(), getHeight());
        startX = a.xHi > a.xLo ? a.xLo + proportionX() * (a.xHi - a.xLo) : a.xLo;
        startY = a.yHi > a.yLo ? a.yLo + proportionY() * (a.yHi - a.yLo) : a.yLo;
    }
}

void DraggableComp::mouseDrag (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::NoCursor);

    // Halves to even, as the pointer's travel has always been rounded.
    const double x = startX + std::nearbyint ((double) (e.position.x - e.mouseDownPosition.x));
    const double y = startY + std::nearbyint ((double) (e.position.y - e.mouseDownPosition.y));

    const auto [xLo, xHi, yLo, yHi] = dragArea (getWidth(), getHeight());

    // An empty or inverted area gives no travel: the handle stays at its left end. From the
    // values the place is not cut to whole pixels, so the value moves by the travel alone.
    const double xClamped = xHi > xLo ? clampUpperFirst (x, xLo, xHi) : xLo;
    const double xc = dragFromValues ? xClamped : std::trunc (xClamped);
    const double t = xHi > xLo ? (xc - xLo) / (xHi - xLo) : 0.0;
    // Cutting xc to a whole pixel can put it just left of a fractional xLo and make t slightly
    // negative, hence the clamp.
    valueX = clampUpperFirst (valueXForProportion (t), minValueX, maxValueX);

    double u;
    // valueY grows downwards: the top of the area gives minValueY. y is not limited yet, so the
    // clamp below holds the value in range.
    if (yHi > yLo)
        u = (y - yLo) * (maxValueY - minValueY) / (yHi - yLo) + minValueY;
    else
        u = y > yLo ? maxValueY : minValueY;
    valueY = clampUpperFirst (u, minValueY, maxValueY);

    // Runs after both values are set but before positionX and positionY are, so a callback still
    // reads the position of the previous step there.
    if (onDrag)
        onDrag();

    positionX = (int) std::trunc (xc);
    positionY = (int) std::trunc (yHi > yLo ? clampUpperFirst (y, yLo, yHi) : yLo);
}

void DraggableComp::mouseUp (const juce::MouseEvent& e)
{
    // The drag hid the pointer: show the hand again (leaving the handle restores the parent's).
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // In JUCE a mouse-up event still reports the button being released.
    if (e.mods.isRightButtonDown())
        showMidiCCMenu();
}

void DraggableComp::paint (juce::Graphics& g)
{
    g.setColour (enabled ? TsLookAndFeel::color_accent2 : TsLookAndFeel::color_grey);
    // Without showRing nothing is drawn, yet the handle still takes the mouse. The limit of 0
    // covers handles under 4 px.
    if (showRing)
        g.drawEllipse (2.0f, 2.0f, (float) std::max (getWidth() - 4, 0), (float) std::max (getHeight() - 4, 0), 2.0f);
}
