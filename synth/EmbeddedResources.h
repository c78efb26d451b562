#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One entry of the plug-in's embedded resource table: its original file name and bytes.
// Loaders take a list of these so tests can feed lists of their own.
struct EmbeddedResource
{
    juce::String fileName;
    const char* data = nullptr;
    int size = 0;
};

// Every embedded resource, in the order of the resource table.
std::vector<EmbeddedResource> getEmbeddedResources();
