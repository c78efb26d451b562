/*
 * Takes its drawing from SvgCache when built and, unless none was found, paints it through
 * SvgImage's static helpers, without that class's on-screen check.
 */
#include "ui/Kv_SvgImage.h"

#include "ui/SvgImage.h"

Kv_SvgImage::Kv_SvgImage (const juce::String& resourceName, double)
    : juce::Component (resourceName), drawable (SvgCache::get (resourceName))
{
}

Kv_SvgImage::~Kv_SvgImage() = default;

bool Kv_SvgImage::hitTest (int, int)
{
    return false;
}

void Kv_SvgImage::paint (juce::Graphics& g)
{
    if (drawable != nullptr)
        SvgImage::drawCentred (g, *drawable, SvgImage::imageBox (getWidth(), getHeight(), scale));
}
