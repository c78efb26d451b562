#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace model
{
// A value tree held as plain lists, in JUCE's binary stream form when written. A
// juce::ValueTree looks each property name up over all the others (and pools every name),
// so a file with very many keys costs time that grows with the square of its size; this
// costs time linear in it.
struct PlainValueTree
{
    juce::String type;
    std::vector<std::pair<juce::String, juce::var>> properties; // in stream order
    std::vector<PlainValueTree> children;

    // The value of the last property with that name (as juce::ValueTree keeps it), or `fallback`.
    juce::var getProperty (const juce::String& name, const juce::var& fallback = {}) const;

    // The first child of that type, or null.
    const PlainValueTree* findChild (const juce::String& childType) const;

    // Exactly what juce::ValueTree::writeToStream writes for the same tree.
    void writeToStream (juce::OutputStream&) const;
};
} // namespace model
