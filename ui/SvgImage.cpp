#include "ui/SvgImage.h"

SvgImage::SvgImage (const juce::String& resourceName, double imageScale)
    : Panel (resourceName), scale (imageScale), drawable (SvgCache::get (resourceName))
{
}

SvgImage::~SvgImage() = default;

juce::Rectangle<float> SvgImage::imageBox (int width, int height, double scale)
{
    const auto margin = (1.0 - scale) * 0.5;
    return { (float) (margin * width), (float) (margin * height), (float) (scale * width), (float) (scale * height) };
}

void SvgImage::drawCentred (juce::Graphics& g, const juce::Drawable& drawing, juce::Rectangle<float> box)
{
    const auto transform = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                               .getTransformToFit (drawing.getDrawableBounds(), box);
    drawing.draw (g, 1.0f, transform);
}

// A hidden image, or one inside a hidden parent or a minimised window, draws nothing even
// when asked to. Unlike Component::isShowing this does not need a window, so the widget
// also renders into component snapshots.
bool SvgImage::isOnScreenOrSnapshot() const
{
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    if (auto* peer = getPeer())
        return ! peer->isMinimised();

    return true;
}

void SvgImage::paint (juce::Graphics& g)
{
    if (drawable == nullptr || ! isOnScreenOrSnapshot())
        return;

    drawCentred (g, *drawable, imageBox (getWidth(), getHeight(), scale));
}

void SvgImage::replaceColour (juce::Colour from, juce::Colour to)
{
    if (drawable == nullptr)
        return;

    std::shared_ptr<juce::Drawable> own (drawable->createCopy());
    own->replaceColour (from, to);
    drawable = std::move (own);
    repaint();
}
