/*
 * Looks up entries in a plain-list value tree and writes it depth first as binary.
 */
#include "shell/model/PlainValueTree.h"

namespace model
{
juce::var PlainValueTree::getProperty (const juce::String& name, const juce::var& fallback) const
{
    // Searched from the back: with "a" stored as 1 and then as 2, the result is 2.
    for (auto it = properties.rbegin(); it != properties.rend(); ++it)
        if (it->first == name)
            return it->second;
    return fallback;
}

const PlainValueTree* PlainValueTree::findChild (const juce::String& childType) const
{
    for (const auto& child : children)
        if (child.type == childType)
            return &child;
    return nullptr;
}

void PlainValueTree::writeToStream (juce::OutputStream& out) const
{
    out.writeString (type);
    // The count goes first because nothing marks the list's end.
    out.writeCompressedInt ((int) properties.size());
    for (const auto& [name, value] : properties)
    {
        out.writeString (name);
        value.writeToStream (out);
    }
    out.writeCompressedInt ((int) children.size());
    for (const auto& child : children)
        child.writeToStream (out);
}
} // namespace model
