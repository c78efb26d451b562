/*
 * Draws four corner brackets as eight thin bars over whatever lies beneath, sized from the
 * component's bounds at every paint.
 */
#include "synth/editor/sections/EdgeComp.h"

EdgeComp::EdgeComp()
{
    // Neither this component nor a child takes clicks, so the mouse reaches what lies underneath.
    setInterceptsMouseClicks (false, false);
}

EdgeComp::~EdgeComp() = default;

void EdgeComp::paint (juce::Graphics& g)
{
    const int m = margin;
    const int innerW = std::max (getWidth() - 2 * m, 0);
    const int innerH = std::max (getHeight() - 2 * m, 0);
    // Upright arms use the width too: 202 px wide with margin 1 gives 10 px for both directions.
    const int arm = (int) ((float) innerW * armFraction);
    const int x2 = innerW + m;
    const int y2 = innerH + m;

    g.setColour (colour);
    g.drawRect (m, m, arm, m, 1);            // top-left, across
    g.drawRect (m, m, m, arm, 1);            // top-left, down
    g.drawRect (m, y2 - arm, m, arm, 1);     // bottom-left, up
    g.drawRect (m, y2, arm, m, 1);           // bottom-left, across
    g.drawRect (x2 - arm, m, arm, m, 1);     // top-right, across
    g.drawRect (x2, m, m, arm, 1);           // top-right, down
    g.drawRect (x2, y2 - arm, m, arm, 1);    // bottom-right, up
    g.drawRect (x2 - arm + 1, y2, arm, m, 1); // bottom-right, across
}
