#pragma once

// Helpers for the live-display tests: a repaint counter, mouse events without a window,
// pixel colour checks and a scoped look and feel.
#include "synth/editor/ControlTestSupport.h"
#include "ui/TsLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace displaytest
{
// Installed as a component's cached image, it is told of every repaint request the component
// makes (repaint() reaches it even without a window) and paints nothing itself.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    int whole = 0; // repaint() of the whole component
    int areas = 0; // parts, such as the place a child moved from or to

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++whole; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++areas; return true; }
    void releaseResources() override {}
};

// Makes the component visible and counts its repaints until detach() is called (the counter
// must be removed before a snapshot, since it would paint instead of the component).
class ScopedRepaintCount
{
public:
    explicit ScopedRepaintCount (juce::Component& c) : comp (c)
    {
        comp.setVisible (true);
        auto owned = std::make_unique<RepaintCounter>();
        counter = owned.get();
        comp.setCachedComponentImage (owned.release());
        take(); // attaching asks for a repaint of its own
    }
    ~ScopedRepaintCount() { detach(); }

    // Whole-component repaints since the last call.
    int take()
    {
        const int n = whole() - takenWhole;
        takenWhole = whole();
        takenAreas = areas();
        return n;
    }

    struct Counts
    {
        int whole, all;
    };

    // Whole-component repaints and repaints of any kind since the last call.
    Counts takeBoth()
    {
        const Counts c { whole() - takenWhole, whole() + areas() - takenWhole - takenAreas };
        takenWhole = whole();
        takenAreas = areas();
        return c;
    }

    void detach()
    {
        if (counter != nullptr)
            comp.setCachedComponentImage (nullptr);
        counter = nullptr;
    }

private:
    juce::Component& comp;
    int whole() const { return counter != nullptr ? counter->whole : 0; }
    int areas() const { return counter != nullptr ? counter->areas : 0; }

    RepaintCounter* counter = nullptr;
    int takenWhole = 0, takenAreas = 0;
};

// Mouse events come from the controls' support, so files using both name one function.
using controltest::mouseAt;

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 24)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// True when some pixel of column x between rows y0 and y1 (inclusive) has the colour of `c`
// and at least half its opacity (an anti-aliased line over transparency keeps its colour).
inline bool columnHas (const juce::Image& img, int x, int y0, int y1, juce::Colour c, int tolerance = 24)
{
    for (int y = juce::jmax (0, y0); y <= juce::jmin (img.getHeight() - 1, y1); ++y)
    {
        const auto p = img.getPixelAt (x, y);
        if (near (p.withAlpha (c.getAlpha()), c, tolerance) && p.getAlpha() >= c.getAlpha() / 2)
            return true;
    }
    return false;
}

// The look and feel of the editor, installed as the default for one test.
struct ScopedTsLookAndFeel
{
    ScopedTsLookAndFeel()
    {
        lf.fontSize = TsLookAndFeel::defaultFontSize;
        juce::LookAndFeel::setDefaultLookAndFeel (&lf);
    }
    ~ScopedTsLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    TsLookAndFeel lf;
};
} // namespace displaytest
