/*
 * Looks drawings up by resource name in one locked map and parses the embedded data on the first
 * request.
 */
#include "ui/SvgCache.h"

#include <BinaryData.h>

JUCE_IMPLEMENT_SINGLETON (SvgCache)

SvgCache::~SvgCache()
{
    // Keeps the singleton pointer from outliving the object.
    clearSingletonInstance();
}

SvgCache::Drawing SvgCache::get (const juce::String& resourceName)
{
    return getInstance()->find (resourceName);
}

SvgCache::Drawing SvgCache::find (const juce::String& resourceName)
{
    // Held while parsing too, so two threads cannot parse one name twice.
    const std::lock_guard<std::mutex> guard (lock);

    if (const auto known = drawings.find (resourceName); known != drawings.end())
        return known->second;

    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    Drawing drawing;
    if (data != nullptr && size > 0)
        drawing = juce::Drawable::createFromImageData (data, (size_t) size);

    drawings.emplace (resourceName, drawing);
    return drawing;
}
