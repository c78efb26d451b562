#pragma once

// Draws a wave table: the frame an oscillator plays at its table position (blended between the
// two nearest stored frames), or every stored frame stacked from the first (lowest) to the last.
// While it shows, it polls the position through PosGetter every 50 ms and only repaints when that
// changed or the owner stored new frames. A click or vertical drag picks a position that the owner applies.

#include "ui/TsLookAndFeel.h"
#include "ui/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

template <typename SampleType>
class WavetableComp : public juce::Component,
                      public juce::Timer
{
public:
    static constexpr int pointsPerFrame = 128;
    static constexpr int pollIntervalMs = 50;

    using Frame = std::array<SampleType, pointsPerFrame>;

    // Implemented by whoever knows the live position of the table being shown.
    class PosGetter
    {
    public:
        virtual ~PosGetter() = default;
        // Table position 0..1 of the oscillator or LFO with this index.
        virtual double getPosition (int index) = 0;
    };

    WavetableComp (PosGetter& getter, int indexToPoll)
        : frames (1, Frame {}), posGetter (getter), index (indexToPoll)
    {
        currentFrame.fill (SampleType (0));
    }

    ~WavetableComp() override { stopTimer(); }

    // Called after a click or drag has set `position`.
    std::function<void()> onDrag;

    // Written by the owner: resize, fill, then set needsRepaint.
    std::vector<Frame> frames;
    Frame currentFrame {};
    float position = 1.0f;
    float lastPosition = 0.0f;
    bool needsRepaint = true;
    bool showAllFrames = false;
    PosGetter& posGetter;
    int index;

    void mouseEnter (const juce::MouseEvent&) override { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

    void mouseExit (const juce::MouseEvent&) override
    {
        setMouseCursor (getParentComponent() != nullptr ? getParentComponent()->getMouseCursor()
                                                        : juce::MouseCursor::NormalCursor);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        setPositionFromY (juce::roundToInt (e.getMouseDownPosition().y));
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        setMouseCursor (juce::MouseCursor::NoCursor);
        setPositionFromY (e.y);
    }

    // The pointer hidden by a drag comes back here.
    void mouseUp (const juce::MouseEvent&) override { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

    void paint (juce::Graphics& g) override
    {
        const auto w = (float) getWidth();
        const auto h = (float) getHeight();
        const auto n = (int) frames.size();

        if (showAllFrames)
        {
            g.setColour (TsLookAndFeel::color_background);
            g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
            if (n == 0)
                return;

            // All frames go into one path: one stroke instead of one per frame.
            juce::Path stack;
            for (int i = 0; i < n; ++i)
                addFramePath (stack, frames[(size_t) i], baseLineForSlot ((float) i, n, h), amplitude (n, h), w);
            g.setColour (TsLookAndFeel::color_white.withAlpha ((juce::uint8) 0x33));
            g.strokePath (stack, juce::PathStrokeType (1.1f));
            return;
        }

        // An empty table has no current frame to show.
        if (n == 0)
            return;

        juce::Path line;
        addFramePath (line, currentFrame, baseLineForSlot ((float) (n - 1) * position, n, h), amplitude (n, h), w);
        g.setColour (isEnabled() ? TsLookAndFeel::color_accent2
                                 : TsLookAndFeel::color_white.withAlpha ((juce::uint8) 0x99));
        g.strokePath (line, juce::PathStrokeType (1.5f));
    }

    void resized() override {}

    void timerCallback() override
    {
        const float p = clampPosition (posGetter.getPosition (index));
        position = p;
        if (p == lastPosition && ! needsRepaint)
            return;

        if (! showAllFrames)
        {
            blendCurrentFrame (p);
            repaint();
        }
        else if (needsRepaint)
        {
            // The stacked view does not depend on the position.
            repaint();
        }

        lastPosition = p;
        needsRepaint = false;
    }

    // A getter may report anything; the display only shows positions inside the table.
    static float clampPosition (double p)
    {
        if (! std::isfinite (p))
            return 0.0f;
        return (float) juce::jlimit (0.0, 1.0, p);
    }

protected:
    // Frame i of n lies at this height in the stacked view (first lowest); the single-frame view
    // puts the blended frame at the height its position has in that stack.
    static float baseLineForSlot (float slot, int n, float h)
    {
        const float hh = h - 10.0f;
        return 5.0f + hh - (slot + 1.0f) * hh / (float) (n + 1);
    }

    static float amplitude (int n, float h)
    {
        return std::max (0.5f / (float) n, 0.05f) * (h - 10.0f);
    }

    // Points 1..126 spread over the full width; the two end points are never drawn.
    static void addFramePath (juce::Path& path, const Frame& frame, float base, float amp, float w)
    {
        constexpr int segments = pointsPerFrame - 3;
        const float step = w / (float) segments;
        path.startNewSubPath (0.0f, base - (float) frame[1] * amp);
        for (int k = 1; k <= segments; ++k)
            path.lineTo ((float) k * step, base - (float) frame[(size_t) k + 1] * amp);
    }

private:
    void blendCurrentFrame (float p)
    {
        const auto n = (int) frames.size();
        if (n == 0)
            return;

        const float s = p * (float) (n - 1);
        const int i = std::min ((int) s, n - 1);
        const float f = s - (float) i;
        const auto& a = frames[(size_t) i];
        const auto& b = frames[(size_t) ((i + 1) % n)];
        for (size_t k = 0; k < (size_t) pointsPerFrame; ++k)
            currentFrame[k] = a[k] + (b[k] - a[k]) * (SampleType) f;
    }

    void setPositionFromY (int y)
    {
        if (getHeight() <= 0)
            return;

        const float t = (float) y / (float) getHeight();
        const float m = frames.size() == 4 ? 0.2f : 0.125f;
        float v;
        if (t < m)
            v = 0.0f;
        else if (t > 1.0f - m)
            v = 1.0f;
        else
            v = (t - m) / (1.0f - 2.0f * m);

        position = 1.0f - v;
        if (onDrag)
            onDrag();
    }

    // The poll runs only while the display shows.
    WhileShowing polling { *this, WhileShowing::runTimer (*this, pollIntervalMs) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableComp)
};
