/*
 * Stores a juce::String in a memory block as a length-prefixed field and reads it back in either
 * of two encodings. save appends at the block's end and load reads at a given offset. Both return
 * the bytes they covered, so a caller can step from field to field.
 */
#include "shell/model/StringSerializer.h"

#include <string>

namespace model
{
namespace
{
constexpr size_t lengthWordSize = 8;
}

size_t StringSerializer<juce::String>::getSize() const
{
    return lengthWordSize + str.getNumBytesAsUTF8();
}

size_t StringSerializer<juce::String>::save (juce::MemoryBlock& block) const
{
    const auto numBytes = str.getNumBytesAsUTF8();
    const auto fieldSize = lengthWordSize + numBytes;
    const auto start = block.getSize();
    block.setSize (start + fieldSize, false);

    auto* dest = static_cast<juce::uint8*> (block.getData()) + start;
    const auto lengthWord = juce::ByteOrder::swapIfBigEndian ((juce::uint64) fieldSize);
    memcpy (dest, &lengthWord, lengthWordSize);
    memcpy (dest + lengthWordSize, str.toRawUTF8(), numBytes);
    return fieldSize;
}

size_t StringSerializer<juce::String>::load (const juce::MemoryBlock& block, size_t offset)
{
    const auto blockSize = block.getSize();
    // The first test keeps the subtraction from wrapping below zero. On this path the string keeps
    // its old value.
    if (offset > blockSize || blockSize - offset < lengthWordSize)
        return 0;

    const auto* field = static_cast<const juce::uint8*> (block.getData()) + offset;
    const auto length = juce::ByteOrder::littleEndianInt64 (field);
    str = {};

    // Compared with the bytes left, because offset + length could overflow. A length of exactly 8
    // is a valid empty string.
    if (length < lengthWordSize || length > blockSize - offset)
        return blockSize - offset;

    // Zero bytes carry no character.
    std::string text;
    text.reserve ((size_t) length - lengthWordSize);
    for (size_t k = lengthWordSize; k < length; ++k)
        if (field[k] != 0)
            text.push_back ((char) field[k]);

    const auto* bytes = text.data();
    const auto numBytes = (int) text.size();

    if (juce::CharPointer_UTF8::isValidString (bytes, numBytes))
    {
        str = juce::String::fromUTF8 (bytes, numBytes);
    }
    else
    {
        // Old one-byte-per-character form.
        juce::String legacy;
        legacy.preallocateBytes ((size_t) numBytes * 2);
        // Going through uint8 makes byte 0xE9 code point 233 rather than a negative value.
        for (int k = 0; k < numBytes; ++k)
            legacy += (juce::juce_wchar) (juce::uint8) bytes[k];
        str = legacy;
    }

    // Counts the skipped zero bytes too, so the next field is found.
    return (size_t) length;
}
} // namespace model
