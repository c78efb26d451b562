#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace icontest
{
// The component rendered on a transparent background.
inline juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
}

// The smallest rectangle holding every pixel that is more than half opaque; empty when none.
inline juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() > 127)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    if (right < 0)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}
} // namespace icontest

namespace icontest
{
// A synthetic mouse event on `target` at `pos` (relative to it).
inline juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> pos,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, now, pos, now, clicks, false);
}
} // namespace icontest
