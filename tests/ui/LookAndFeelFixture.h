#pragma once

#include "support/Snapshot.h"
#include "ui/TsLookAndFeel.h"

#include <gtest/gtest.h>

namespace uitest
{
// A TsLookAndFeel made the process default for the test, as the editors do, and taken
// out of use again before it is deleted.
class DefaultLookAndFeel : public testing::Test
{
protected:
    DefaultLookAndFeel()
    {
        lnf.fontSize = TsLookAndFeel::defaultFontSize;
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    }

    ~DefaultLookAndFeel() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    TsLookAndFeel lnf;
};

inline juce::String argb (juce::Colour c)
{
    return "0x" + juce::String::toHexString ((int) c.getARGB()).paddedLeft ('0', 8);
}

// Draws into a fresh image of the given size, cleared to a colour, and returns it.
template <typename Paint>
juce::Image drawn (int width, int height, juce::Colour clear, Paint&& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        g.fillAll (clear);
        paint (g);
    }
    return image;
}

// Number of pixels in the area that differ from the colour.
inline int pixelsOtherThan (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getARGB() != colour.getARGB())
                ++n;
    return n;
}
} // namespace uitest
