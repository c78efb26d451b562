#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace model
{
// A field serialiser of the shell model's block.
class Serializer
{
public:
    virtual ~Serializer() = default;
    virtual size_t save (juce::MemoryBlock&) const = 0;
    virtual size_t load (const juce::MemoryBlock&, size_t offset) = 0;
    virtual size_t getSize() const = 0;
};

template <class StringType>
class StringSerializer;

// A string as a little-endian uint64 length word L (8 + the byte count) followed by
// the bytes. Written as UTF-8. Older blocks stored one byte per character (the low
// byte of its code point); a byte run that is not valid UTF-8 is read that way.
template <>
class StringSerializer<juce::String> final : public Serializer
{
public:
    explicit StringSerializer (juce::String& target) : str (target) {}

    // Appends the field; returns its size.
    size_t save (juce::MemoryBlock&) const override;

    // Replaces the string with the one stored at offset and returns the length word
    // (0 when not even that fits). A length word below 8 or reaching past the
    // block's end is rejected: the string is left empty and the rest of the block
    // counts as consumed.
    size_t load (const juce::MemoryBlock&, size_t offset) override;

    size_t getSize() const override;

private:
    juce::String& str;
};
} // namespace model
