// Linear and rotary sliders, slider text boxes, popup menus and call-out boxes.
#include "ui/TsLookAndFeel.h"

using namespace juce;

namespace
{
// Round caps reach half the thickness past each end of a line, which callers must allow for when
// an end has to stay clear of something.
const PathStrokeType roundedStroke (float thickness)
{
    return PathStrokeType (thickness, PathStrokeType::curved, PathStrokeType::rounded);
}

void strokeLine (Graphics& g, Point<float> from, Point<float> to, Colour colour, float thickness)
{
    Path path;
    path.startNewSubPath (from);
    path.lineTo (to);
    g.setColour (colour);
    g.strokePath (path, roundedStroke (thickness));
}

void fillCircle (Graphics& g, Point<float> centre, float diameter, Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (Rectangle<float> (diameter, diameter).withCentre (centre));
}
} // namespace

// Bars are handled first and return early. The other styles share one track and differ in which
// points they mark: one value gets a ring, two values get two pointers, and three values get both.
void TsLookAndFeel::drawLinearSlider (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float minSliderPos, float maxSliderPos, Slider::SliderStyle style, Slider& slider)
{
    const bool horizontal = slider.isHorizontal();
    const auto track = slider.findColour (Slider::trackColourId);

    if (slider.isBar())
    {
        // A bipolar bar: at its centre only the panel shows; else a line from the middle to the value.
        if (sliderPos == (float) (width + 2) * 0.5f)
        {
            // The middle is taken as 1 + width / 2, so a width of 98 gives 50. The comparison is
            // exact, so a position of 50.5 already takes the path below.
            g.setColour (color_background_brighter1);
            g.fillRect (x, y, width, height);
            return;
        }
        g.setColour (color_background_darker2);
        g.fillRect (x, y, width, height);
        // A faint two-pixel strip along the bottom, at about 30% opacity, serves as the track.
        // Vertical bars end with it and show no value line.
        g.setColour (track.withAlpha ((uint8) 0x4c));
        g.fillRect (x, y + height - 2, width, 2);
        if (! horizontal)
            return;

        // Both branches meet at the middle. With x at 0 and a width of 100, position 70 draws from
        // 50 to 70 and position 20 draws from 20 to 50.
        const int half = width / 2;
        const auto lineY = (float) (y + height - 2);
        g.setColour (track);
        if (sliderPos >= (float) width * 0.5f)
            g.fillRect (Rectangle<float> ((float) (x + half), lineY, sliderPos - (float) half, 2.0f));
        else
            g.fillRect (Rectangle<float> ((float) x + sliderPos, lineY, (float) half - sliderPos, 2.0f));
        return;
    }

    const bool twoValue = style == Slider::TwoValueHorizontal || style == Slider::TwoValueVertical;
    const bool threeValue = style == Slider::ThreeValueHorizontal || style == Slider::ThreeValueVertical;

    // The track is one pixel thick unless the slider is less than four pixels across: a height of
    // 3 gives 0.75.
    const float trackWidth = jmin (1.0f, 0.25f * (float) (horizontal ? height : width));
    // A vertical track starts at the bottom and ends at the top, because y shrinks as the value
    // rises. The trimming of valueEnd relies on that direction.
    const Point<float> start = horizontal ? Point<float> ((float) x, (float) y + 0.5f * (float) height)
                                          : Point<float> ((float) x + 0.5f * (float) width, (float) (y + height));
    const Point<float> end = horizontal ? Point<float> ((float) (x + width), start.y) : Point<float> (start.x, (float) y);
    strokeLine (g, start, end, color_background, trackWidth);

    const auto halfW = 0.5f * (float) width, halfH = 0.5f * (float) height;
    Point<float> minPoint, maxPoint, thumbPoint;
    if (twoValue || threeValue)
    {
        minPoint = horizontal ? Point<float> (minSliderPos, halfH) : Point<float> (halfW, minSliderPos);
        thumbPoint = horizontal ? Point<float> (sliderPos, halfH) : Point<float> (halfW, sliderPos);
        maxPoint = horizontal ? Point<float> (maxSliderPos, halfH) : Point<float> (halfW, maxSliderPos);
    }
    else
    {
        // With a single value the coloured line runs from the start of the track to the slider
        // position; with two or three it starts at the minimum instead.
        minPoint = start;
        maxPoint = horizontal ? Point<float> (sliderPos, (float) y + halfH) : Point<float> ((float) x + halfW, sliderPos);
    }

    // A rising value track stops short of the ring so that its round end does not show inside it.
    auto valueEnd = threeValue ? thumbPoint : maxPoint;
    // Horizontal tracks have equal y values and never pass this test. With the start at y = 100, a
    // value at 40 ends its line at 47, clear of the ring's 4.5-pixel radius, while one at 95 is
    // too close to the start and stays untrimmed.
    if (! threeValue && maxPoint.y - minPoint.y < -7.0f)
        valueEnd.y += 7.0f;
    strokeLine (g, minPoint, valueEnd, track, trackWidth);

    if (! twoValue)
    {
        const auto centre = threeValue ? thumbPoint : maxPoint;
        // The smaller disc in the background colour must come second: it cuts the 9-pixel disc
        // down to a ring two pixels thick and hides the track inside it.
        fillCircle (g, centre, 9.0f, track);
        fillCircle (g, centre, 5.0f, color_background);
    }

    if (twoValue || threeValue)
    {
        const auto thumb = slider.findColour (Slider::thumbColourId);
        // trackWidth is at most a quarter of the same dimension, so sr works out equal to it. Both
        // offsets are therefore half of d and centre each pointer on its position.
        const float sr = jmin (trackWidth, 0.4f * (float) (horizontal ? height : width));
        const float d = 2.0f * trackWidth;
        if (horizontal)
        {
            // The minimum pointer sits above the line and the maximum below it, so they stay apart
            // when both values are equal. With y = 0 and a height of 20, d is 2 and they cover 8
            // to 10 and 10 to 12. Vertical sliders use left and right in the same way.
            drawPointer (g, minSliderPos - sr, jmax (0.0f, (float) y + halfH - d), d, thumb, 2);
            drawPointer (g, maxSliderPos - trackWidth, jmin ((float) (y + height) - d, (float) y + halfH), d, thumb, 4);
        }
        else
        {
            drawPointer (g, jmax (0.0f, (float) x + halfW - d), minSliderPos - trackWidth, d, thumb, 1);
            drawPointer (g, jmin ((float) (x + width) - d, (float) x + halfW), maxSliderPos - sr, d, thumb, 3);
        }
    }
}

void TsLookAndFeel::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle, Slider& slider)
{
    const auto outline = slider.findColour (Slider::rotarySliderOutlineColourId);
    const auto fill = slider.findColour (Slider::rotarySliderFillColourId);
    // Taken from the look and feel, so an outline colour set on one slider changes its background
    // arc but not its needle.
    const auto pointer = findColour (Slider::rotarySliderOutlineColourId);

    const Rectangle<float> bounds ((float) (x + 2), (float) (y + 2), (float) jmax (width - 4, 0), (float) jmax (height - 4, 0));
    // A 40 by 40 knob leaves bounds of 36, a radius of 18 and a line width of 2. The arc then runs
    // at radius 17, so the outer edge of its stroke lands exactly on 18.
    const float radius = 0.5f * jmin (bounds.getWidth(), bounds.getHeight());
    const auto centre = bounds.getCentre();
    const float lineW = jmin (2.0f, 0.2f * radius);
    const float arcRadius = radius - 0.5f * lineW;

    Path background;
    background.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (outline);
    g.strokePath (background, roundedStroke (lineW));

    // sliderPos is a proportion from 0 to 1 here, not a pixel position: angles 4 to 8 at 0.5 give
    // 6 radians. The value arc then stops at 5.88, a little before the needle, and a disabled
    // slider has no value arc.
    const float toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    if (slider.isEnabled())
    {
        Path value;
        value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStartAngle, 0.98f * toAngle, true);
        g.setColour (fill);
        g.strokePath (value, roundedStroke (lineW));
    }

    Path needle;
    // The needle is built pointing up from the origin, then rotated, then moved to the centre.
    // Rotation turns about the origin, so the move must come last. With a radius of 18 it runs
    // from -17 to -0.8, just short of the centre.
    needle.addRoundedRectangle (-0.5f * lineW, 1.0f - radius, lineW, 0.9f * radius, 1.0f);
    g.setColour (pointer);
    g.fillPath (needle, AffineTransform::rotation (toAngle).translated (centre));
}

Label* TsLookAndFeel::createSliderTextBox (Slider& slider)
{
    auto* label = LookAndFeel_V2::createSliderTextBox (slider);
    // Zero alpha makes the outline invisible wherever the label's own colours are looked up, as
    // drawLabel does during editing.
    label->setColour (Label::outlineColourId, Colours::white.withAlpha ((uint8) 0));
    label->setColour (Label::outlineWhenEditingColourId, Colours::white.withAlpha ((uint8) 0));
    return label;
}

void TsLookAndFeel::drawPopupMenuBackground (Graphics& g, int, int)
{
    g.fillAll (findColour (PopupMenu::backgroundColourId));
}

Font TsLookAndFeel::getPopupMenuFont()
{
    const float height = largePopupMenu ? 20.0f : 14.0f;
    // Without a loaded typeface the default font is used at the same height.
    if (regularTypeface == nullptr)
        return Font (height);
    return Font (regularTypeface).withHeight (height);
}

void TsLookAndFeel::drawPopupMenuItem (Graphics& g, const Rectangle<int>& area, bool isSeparator, bool isActive,
                                       bool isHighlighted, bool isTicked, bool hasSubMenu, const String& text,
                                       const String& shortcutKeyText, const Drawable*, const Colour* textColour)
{
    if (isSeparator)
    {
        const Rectangle<int> r (area.getX() + 5, area.getY(), jmax (area.getWidth() - 10, 0), jmax (area.getHeight(), 0));
        // A height of 9 puts the line at row 4, with four rows on each side. At zero height the
        // line's own height becomes 0 and nothing is drawn.
        const int top = jmin (roundToInt (0.5f * (float) r.getHeight() - 0.5f), r.getHeight());
        g.setColour (findColour (PopupMenu::textColourId).withAlpha ((uint8) 0x4c));
        g.fillRect (r.getX(), r.getY() + top, r.getWidth(), jmin (1, r.getHeight() - top));
        return;
    }

    const auto baseColour = textColour != nullptr ? *textColour : findColour (PopupMenu::textColourId);
    // An inactive item does not light up, even under the mouse.
    const bool lit = isHighlighted && isActive;
    if (lit)
    {
        g.setColour (findColour (PopupMenu::highlightedBackgroundColourId));
        g.fillRect (area);
    }

    auto r = largePopupMenu ? area.reduced (5) : area;
    r.setSize (jmax (r.getWidth(), 0), jmax (r.getHeight(), 0));
    // The indent follows the full row width: 5 from 100 pixels up, 3 at 60. A large menu row of
    // 200 loses 10 to the reduction and 10 to the indents, leaving 180.
    const int indent = jmin (5, area.getWidth() / 20);
    r = Rectangle<int> (r.getX() + indent, r.getY(), jmax (r.getWidth() - 2 * indent, 0), r.getHeight());

    // Ticked items show only in the accent colour: no tick mark, no icon.
    auto colour = isTicked ? color_accent1 : baseColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f);

    auto font = getPopupMenuFont();
    // A large row of 30 is reduced to 20, so its 20-pixel font shrinks to about 15.4. A normal row
    // of 22 allows 16.9 and keeps its 14.
    const float maxFontHeight = (float) jmax (r.getHeight(), 0) / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (jlimit (0.1f, 10000.0f, maxFontHeight));
    g.setFont (font);

    if (hasSubMenu)
    {
        // The arrow is sized from the full menu font, even if the item's font was shrunk above.
        // Despite its name, halfH is the y position of the row's middle.
        const float arrowH = 0.4f * getPopupMenuFont().getAscent();
        const int arrowW = jmin ((int) arrowH, r.getWidth());
        const auto ax = (float) (r.getX() + r.getWidth() - arrowW);
        const auto halfH = (float) (r.getY() + r.getHeight() / 2);
        Path arrow;
        arrow.startNewSubPath (ax, halfH - 0.5f * arrowH);
        arrow.lineTo (ax + 0.6f * arrowH, halfH);
        arrow.lineTo (ax, halfH + 0.5f * arrowH);
        // The arrow lights up with the item; a ticked item's text keeps its accent.
        g.setColour (lit ? findColour (PopupMenu::highlightedTextColourId) : colour);
        g.strokePath (arrow, PathStrokeType (1.0f));
        // Narrowing the row here keeps both the text and the shortcut clear of the arrow.
        r.setWidth (r.getWidth() - arrowW);
    }

    if (lit && ! isTicked)
        colour = findColour (PopupMenu::highlightedTextColourId);
    g.setColour (colour);

    const int textWidth = jmax (r.getWidth() - 3, 0);
    g.drawFittedText (text, r.getX(), r.getY(), textWidth, r.getHeight(), Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut shares the text's rectangle, aligned to the other end, and keeps the colour
        // already set. A 14-pixel item gives a 10.5-pixel shortcut.
        auto small = font.withHeight (jlimit (0.1f, 10000.0f, font.getHeight() * 0.75f));
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcutKeyText, r.getX(), r.getY(), textWidth, r.getHeight(), Justification::centredRight, true);
    }
}

void TsLookAndFeel::drawCallOutBoxBackground (CallOutBox& box, Graphics& g, const Path& path, Image& cachedImage)
{
    // The image belongs to the caller and keeps the blurred shadow between paints. It is built
    // only when null, so the caller must reset it when the box or its path changes.
    if (cachedImage.isNull())
    {
        cachedImage = Image (Image::ARGB, box.getWidth(), box.getHeight(), true);
        Graphics shadowGraphics (cachedImage);
        DropShadow (Colours::black.withAlpha ((uint8) 0xb2), 8, { 0, 2 }).drawForPath (shadowGraphics, path);
    }

    // Images are drawn with the opacity of the current colour, so an opaque one must be set first
    // or the shadow could come out faded.
    g.setColour (Colours::black);
    g.drawImageAt (cachedImage, 0, 0);

    auto& scheme = getCurrentColourScheme();
    // At 80% opacity, what lies behind the box, shadow included, shows faintly through its body.
    g.setColour (scheme.getUIColour (ColourScheme::widgetBackground).withAlpha ((uint8) 0xcc));
    g.fillPath (path);
    g.setColour (scheme.getUIColour (ColourScheme::outline).withAlpha ((uint8) 0xcc));
    g.strokePath (path, PathStrokeType (2.0f));
}
