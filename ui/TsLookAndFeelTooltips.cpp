// Tooltips and the static drawing functions components call from their paint.
#include "ui/TooltipHelper.h"
#include "ui/TsLookAndFeel.h"

using namespace juce;

// Measures with the same helper and the same line splitting as drawTooltip. Change them together,
// or the text will no longer fit the window sized here.
Rectangle<int> TsLookAndFeel::getTooltipBounds (const String& tipText, Point<int> screenPos, Rectangle<int> parentArea)
{
    const TooltipHelper helper (*this);
    StringArray lines;
    helper.splitLines (tipText, lines, helper.splitAtBlanks);
    const int n = lines.size();

    // Wrapped text takes the full maximum width, a single line just its own, and an empty tip 10
    // pixels. The added 14 and 6 are padding. Three lines at a fontHeight of 14.5 give 43 after
    // truncation, so h is 49.
    const int contentWidth = n >= 2 ? helper.maxWidth : (n == 1 ? helper.widthOf (lines[0]) : 10);
    const int contentHeight = n >= 1 ? (int) ((float) n * helper.fontHeight) : (int) helper.fontHeight;
    const int w = contentWidth + 14, h = contentHeight + 6;

    // Open away from the middle of the parent area, so the tip stays on screen.
    const int x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - 12 - w : screenPos.x + 24;
    // In a parent 800 high starting at 0, a tip 20 high for a pointer at y = 600 covers 574 to
    // 594; for one at 100 it starts at 106. The final constraint moves a tip that still sticks
    // out, and shrinks one larger than the parent.
    const int y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - 6 - h : screenPos.y + 6;

    return Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void TsLookAndFeel::drawTooltip (Graphics& g, const String& text, int width, int height)
{
    g.setColour (findColour (TooltipWindow::backgroundColourId));
    g.fillRect (0, 0, width, height);
    g.setColour (findColour (TooltipWindow::outlineColourId));
    g.drawRect (Rectangle<float> (0.5f, 0.5f, (float) jmax (width - 1, 0), (float) jmax (height - 1, 0)), 1.0f);

    const TooltipHelper helper (*this);
    StringArray lines;
    helper.splitLines (text, lines, helper.splitAtBlanks);

    g.setFont (helper.font);
    g.setColour (helper.textColour);
    Rectangle<int> rest (0, 0, width, height);
    for (auto& line : lines)
    {
        // Each line takes its strip off the top of what is left. The height is truncated per line,
        // so three lines at 14.5 advance 42 pixels, within the 43 that getTooltipBounds reserved.
        const auto strip = rest.removeFromTop ((int) helper.fontHeight);
        g.drawText (line, strip.translated (5, 5), Justification::centredLeft, true);
    }
}

void TsLookAndFeel::drawFancyTab (Graphics& g, const Colour& colour, Rectangle<int> area, int slant,
                                  int slantOnSide, bool slantOnLeft, bool)
{
    const auto x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth(), h = (float) area.getHeight();
    const auto right = x + w, bottom = y + h;
    const auto slantF = (float) slant;
    constexpr float cornerSize = 5.0f;
    g.setColour (colour);

    Path triangle;
    if (slantOnSide == 0)
    {
        // Slant along the bottom, down to the bottom-right corner.
        const auto bodyHeight = jmax (h - slantF, 0.0f);
        g.fillRoundedRectangle (x, y, w, bodyHeight, cornerSize);
        // Squares off the two right corners, which the rounded fill has just cut, so the body's
        // right edge runs straight down into the slant.
        const auto s = jmin (w, 6.0f);
        g.fillRect (Rectangle<float> (right - s, y, s, bodyHeight));
        // With a height of 30 and a slant of 8, the body ends at 22 and the triangle starts at
        // 21.5. The half-pixel overlap hides the seam between the two fills.
        triangle.addTriangle (x + 2.5f, bottom - slantF - 0.5f, right, bottom - slantF - 0.5f, right + 0.5f, bottom);
    }
    else
    {
        // Slant along one side, from near the top out to that side's bottom corner.
        const auto m = jmin (w, slantF);
        const auto s = jmin (h, 6.0f);
        const Rectangle<float> body (slantOnLeft ? x + m : x, y, w - m, h);
        g.fillRoundedRectangle (body, cornerSize);
        g.fillRect (Rectangle<float> (body.getX(), bottom - s, body.getWidth(), s));
        if (slantOnLeft)
            triangle.addTriangle (x + slantF + 1.0f, y + 2.5f, x + slantF + 1.0f, bottom, x, bottom);
        else
            triangle.addTriangle (right - slantF - 1.0f, y + 2.5f, right - slantF - 1.0f, bottom, right, bottom);
    }
    g.fillPath (triangle);
}

namespace
{
// A circle of four cubic curves, from its top, clockwise.
void addCircle (Path& path, float cx, float cy, float r)
{
    // Control points about 0.55 of the radius from each end make a cubic curve follow a quarter
    // circle closely. A radius of 0 collapses to a point, which leaves a square corner.
    const float k = 0.55f * r;
    path.startNewSubPath (cx, cy - r);
    path.cubicTo (cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    path.cubicTo (cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    path.cubicTo (cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    path.cubicTo (cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    path.closeSubPath();
}

void addQuad (Path& path, Point<float> a, Point<float> b, Point<float> c, Point<float> d)
{
    path.startNewSubPath (a);
    path.lineTo (b);
    path.lineTo (c);
    path.lineTo (d);
    path.closeSubPath();
}
} // namespace

void TsLookAndFeel::fillRoundedRectangle (Graphics& g, Rectangle<int> area, float topLeft, float topRight,
                                          float bottomRight, float bottomLeft)
{
    // The limit is the whole shorter side, not half of it: in a 100 by 40 area a radius of 60
    // becomes 40.
    const auto m = (float) jmin (area.getWidth(), area.getHeight());
    topLeft = jlimit (0.0f, m, topLeft);
    topRight = jlimit (0.0f, m, topRight);
    bottomRight = jlimit (0.0f, m, bottomRight);
    bottomLeft = jlimit (0.0f, m, bottomLeft);

    const auto x = (float) area.getX(), y = (float) area.getY();
    const auto right = (float) area.getRight(), bottom = (float) area.getBottom();

    // Corner circles plus two crossing quadrilaterals; non-zero winding makes them one shape.
    Path path;
    // Each centre lies one radius in from both edges, so the circle touches them.
    addCircle (path, x + topLeft, y + topLeft, topLeft);
    addCircle (path, right - topRight, y + topRight, topRight);
    addCircle (path, x + bottomLeft, bottom - bottomLeft, bottomLeft);
    addCircle (path, right - bottomRight, bottom - bottomRight, bottomRight);
    // One quadrilateral spans top to bottom, the other left to right, each between the points
    // where the circles touch the edges. Unequal radii make their sides slant. All parts run
    // clockwise; with even-odd filling their overlaps would become holes.
    addQuad (path, { x + topLeft, y }, { right - topRight, y }, { right - bottomRight, bottom }, { x + bottomLeft, bottom });
    addQuad (path, { x, y + topLeft }, { right, y + topRight }, { right, bottom - bottomRight }, { x, bottom - bottomLeft });
    path.setUsingNonZeroWinding (true);
    g.fillPath (path);
}
