/*
 * Walks the generated BinaryData table and pairs each original file name with its bytes; data
 * points into the static resource, so nobody frees it, and getNamedResource fills in size.
 */
#include "synth/EmbeddedResources.h"

#include <BinaryData.h>

std::vector<EmbeddedResource> getEmbeddedResources()
{
    std::vector<EmbeddedResource> resources;
    resources.reserve ((size_t) BinaryData::namedResourceListSize);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        EmbeddedResource resource;
        resource.fileName = juce::CharPointer_UTF8 (BinaryData::originalFilenames[i]);
        resource.data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], resource.size);
        resources.push_back (resource);
    }
    return resources;
}
