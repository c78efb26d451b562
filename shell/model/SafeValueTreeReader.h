#pragma once

#include "shell/model/PlainValueTree.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace model
{
// Reads a value tree in JUCE's binary stream form from outside data. JUCE's reader
// trusts its counts (a damaged count allocates gigabytes or loops for billions of
// rounds), so the data is walked first with every count checked against the bytes
// left and the nesting bounded; anything malformed gives an invalid tree.
juce::ValueTree readValueTreeSafely (const void* data, size_t numBytes);

// The same checks, read into a plain tree in time linear in the data's size; nothing
// for malformed data.
std::optional<PlainValueTree> readPlainValueTreeSafely (const void* data, size_t numBytes);
} // namespace model
