#pragma once

#include "shell/events/GObject.h"
#include "ui/SvgCache.h"

// One embedded SVG drawn centred in the middle `scale` fraction of the component's width and
// height, its proportions kept. Takes no clicks itself: they go to the owner beneath.
// It draws only while it and every parent up to the top are visible (a snapshot of a
// component that was never made visible shows no icons).
class SvgImage : public Panel
{
public:
    // The component is named after the resource; an unknown resource gives a blank widget.
    SvgImage (const juce::String& resourceName, double scale);
    ~SvgImage() override;

    void paint (juce::Graphics&) override;

    // Replaces every use of `from` in this widget's drawing by `to` (the shared drawing of
    // the other widgets stays as it is). Without a drawing it does nothing.
    void replaceColour (juce::Colour from, juce::Colour to);

    double getScale() const { return scale; }
    const juce::Drawable* getDrawable() const { return drawable.get(); }

    // The box the drawing is fitted into: the centred `scale` part of a width x height area.
    static juce::Rectangle<float> imageBox (int width, int height, double scale);
    // Draws `drawing` fitted and centred in `box`, fully opaque.
    static void drawCentred (juce::Graphics&, const juce::Drawable& drawing, juce::Rectangle<float> box);

private:
    bool isOnScreenOrSnapshot() const;

    const double scale;
    SvgCache::Drawing drawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvgImage)
};
