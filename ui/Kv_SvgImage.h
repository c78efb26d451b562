#pragma once

#include "ui/SvgCache.h"

// An embedded SVG at a fixed 0.75 of the component's size that is transparent to the mouse:
// every click falls through to the button it sits on.
class Kv_SvgImage : public juce::Component
{
public:
    static constexpr double fixedScale = 0.75;

    // `scale` is accepted for symmetry with SvgImage and not used: the scale is always 0.75.
    Kv_SvgImage (const juce::String& resourceName, double scale);
    ~Kv_SvgImage() override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    double getScale() const { return scale; }
    const juce::Drawable* getDrawable() const { return drawable.get(); }

private:
    const double scale = fixedScale;
    SvgCache::Drawing drawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kv_SvgImage)
};
