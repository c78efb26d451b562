#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <mutex>

// Every embedded SVG is parsed once per process and the drawing shared by all widgets that
// show it (the synth editor alone shows each icon dozens of times). Shared drawings are never
// changed: a widget that recolours its icon takes its own copy first.
// The cache goes away with JUCE's shutdown; widgets still holding a drawing keep it alive.
class SvgCache : private juce::DeletedAtShutdown
{
public:
    using Drawing = std::shared_ptr<const juce::Drawable>;

    // The drawing of the embedded resource named as the resource table names it (the file
    // name with its dot turned into an underscore, e.g. "star_hover_svg"); null when no
    // resource has that name or its data is no valid image. Misses are remembered too.
    static Drawing get (const juce::String& resourceName);

    ~SvgCache() override;

    JUCE_DECLARE_SINGLETON (SvgCache, false)

private:
    SvgCache() = default;

    Drawing find (const juce::String& resourceName);

    std::mutex lock;
    std::map<juce::String, Drawing> drawings;
};
