#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the shell's own drawing takes from the interface's look and feel: palette colours
// and its bold typeface. Until the look and feel is part of the build, the same colours
// stand here and text falls back to the framework's default font.
#if __has_include("ui/TsLookAndFeel.h")
 #include "ui/TsLookAndFeel.h"

namespace shelllook
{
inline const juce::Colour& background() { return TsLookAndFeel::color_background; }
inline const juce::Colour& grey() { return TsLookAndFeel::color_grey; }

// The bold face of the component's look and feel when it is the interface's; null otherwise.
inline juce::Typeface::Ptr boldTypefaceOf (juce::Component& c)
{
    if (auto* lf = dynamic_cast<TsLookAndFeel*> (&c.getLookAndFeel()))
        return lf->boldTypeface;
    return nullptr;
}
} // namespace shelllook
#else
namespace shelllook
{
inline juce::Colour background() { return juce::Colour (0xff1d1f34u); }
inline juce::Colour grey() { return juce::Colour (0xff5a5c6au); }
inline juce::Typeface::Ptr boldTypefaceOf (juce::Component&) { return nullptr; }
} // namespace shelllook
#endif
