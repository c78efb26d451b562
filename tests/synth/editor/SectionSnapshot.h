#pragma once

#include "support/Snapshot.h"
#include "ui/TsLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sectiontest
{
// Lays `section` out at its size in the editor, draws it with the editor's look and
// feel over the editor's background and writes the picture as snapshots/<name>.png
// in the build folder. Returns the picture for pixel checks.
inline juce::Image drawSection (juce::Component& section, int width, int height, const juce::String& name)
{
    TsLookAndFeel lnf;
    lnf.fontSize = TsLookAndFeel::defaultFontSize;
    // Fonts find their typeface through the default look and feel, as in the editor.
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    section.setLookAndFeel (&lnf);
    section.setBounds (0, 0, width, height);
    // Icons draw only inside a visible chain, as in the editor.
    section.setVisible (true);

    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        g.fillAll (TsLookAndFeel::color_background);
        section.paintEntireComponent (g, true);
    }
    section.setLookAndFeel (nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    saveSnapshot (image, name);
    return image;
}

inline bool closeTo (juce::Colour a, juce::Colour b, int tolerance = 10)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Pixels of `colour` (within a small tolerance) inside `area`.
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 10)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (closeTo (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    return count;
}
// Pixels inside `area` that differ clearly from `background` (text, arcs, lines).
inline int countDrawn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! closeTo (image.getPixelAt (x, y), background, 24))
                ++count;
    return count;
}
} // namespace sectiontest
