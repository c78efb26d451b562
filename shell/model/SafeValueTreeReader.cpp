/*
 * Walks a block of bytes once to prove its layout, then reads it a second time into a
 * juce::ValueTree or plain lists. The second pass relies on the first, so both must get the same
 * pointer and size, and both must agree on the layout byte for byte: a change to what one accepts
 * needs a matching change in the other. Bytes after the root tree are not looked at, so trailing
 * data does not make a block malformed.
 */
#include "shell/model/SafeValueTreeReader.h"

#include <cstring>

namespace model
{
namespace
{
// The root is depth 0, so 65 nested levels pass and a 66th is refused. Arrays inside a property
// count on from their tree's depth, which bounds the recursion of both passes.
constexpr int maxDepth = 64;

// Mirrors ValueTree::readFromStream and var::readFromStream, reading nothing
// it cannot prove is there.
class StreamChecker
{
public:
    StreamChecker (const juce::uint8* d, size_t n) : data (d), size (n) {}

    bool tree (int depth)
    {
        if (depth > maxDepth || ! nonEmptyString())
            return false;

        int numProps = 0;
        if (! count (numProps))
            return false;

        for (int i = 0; i < numProps; ++i)
            if (! nonEmptyString() || ! value (depth))
                return false;

        int numChildren = 0;
        if (! count (numChildren))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! tree (depth + 1))
                return false;

        return true;
    }

private:
    size_t left() const { return size - pos; }

    bool skip (size_t n)
    {
        // Compared with what is left, as pos + n could wrap; pos never passes size, so left()
        // cannot wrap either.
        if (n > left())
            return false;
        pos += n;
        return true;
    }

    bool nonEmptyString()
    {
        const auto start = pos;
        while (pos < size && data[pos] != 0)
            ++pos;

        // Fails on a missing terminator as well as on an empty string; text() later runs strlen on
        // the strength of this.
        if (pos == size || pos == start)
            return false;

        ++pos; // the terminating zero
        return true;
    }

    bool compressedInt (int& result)
    {
        if (left() < 1)
            return false;

        // The low seven bits give the number of magnitude bytes, lowest first, and the top bit the
        // sign: 02 2C 01 is 300, 82 2C 01 is -300, and a lone 00 is 0.
        const auto sizeByte = data[pos++];
        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4 || (size_t) numBytes > left())
            return false;

        juce::uint32 magnitude = 0;
        for (int i = 0; i < numBytes; ++i)
            magnitude |= (juce::uint32) data[pos++] << (8 * i);

        if (magnitude > (juce::uint32) std::numeric_limits<int>::max())
            return false;

        result = (sizeByte & 0x80) != 0 ? -(int) magnitude : (int) magnitude;
        return true;
    }

    // A count of items that each take at least one byte.
    bool count (int& result)
    {
        return compressedInt (result) && result >= 0 && (size_t) result <= left();
    }

    bool value (int depth)
    {
        if (depth > maxDepth)
            return false;

        int numBytes = 0;
        if (! compressedInt (numBytes))
            return false;

        // A void value has no marker byte, so nothing more is consumed.
        if (numBytes <= 0)
            return true;

        if ((size_t) numBytes > left())
            return false;

        // numBytes includes this marker, hence the "- 1" below. Numbers, bools and arrays are
        // measured by their marker instead, whatever numBytes claims.
        const auto marker = data[pos++];
        switch (marker)
        {
            case 1: return skip (4);                      // int
            case 2: case 3: return true;                 // bool
            case 4: case 6: return skip (8);              // double, int64
            case 5: case 8: return skip ((size_t) numBytes - 1); // string, binary
            case 7:                                       // array
            {
                int numElements = 0;
                if (! count (numElements))
                    return false;

                for (int i = 0; i < numElements; ++i)
                    if (! value (depth + 1))
                        return false;

                return true;
            }
            default: return skip ((size_t) numBytes - 1);
        }
    }

    const juce::uint8* data;
    size_t size;
    size_t pos = 0;
};

// Reads what the checker passed, the way ValueTree::readFromStream does, into plain lists.
// Names and text values are taken straight from the data, which the checker proved are
// terminated; other values go through var::readFromStream.
class CheckedReader
{
public:
    // The stream keeps no copy, so data must outlive the reader; stream positions also index bytes
    // directly.
    CheckedReader (const void* data, size_t numBytes) : in (data, numBytes, false), bytes (static_cast<const char*> (data)) {}

    PlainValueTree tree()
    {
        PlainValueTree result;
        result.type = text();

        const int numProps = in.readCompressedInt();
        for (int i = 0; i < numProps; ++i)
        {
            // Read in its own statement because the order of evaluating function arguments is
            // unspecified, and the name comes before the value.
            auto name = text();
            result.properties.emplace_back (std::move (name), value());
        }

        const int numChildren = in.readCompressedInt();
        for (int i = 0; i < numChildren; ++i)
            result.children.push_back (tree());

        return result;
    }

private:
    juce::String text()
    {
        const auto* start = bytes + in.getPosition();
        const auto length = std::strlen (start);
        in.skipNextBytes ((juce::int64) length + 1);
        return juce::String::fromUTF8 (start, (int) length);
    }

    juce::var value()
    {
        const auto start = in.getPosition();
        const int numBytes = in.readCompressedInt();
        // The length is tested first, as a void value has no marker to look at. "ab" has numBytes
        // 4: marker, two letters and the zero.
        if (numBytes > 1 && bytes[in.getPosition()] == 5) // text, stored with its terminating zero
        {
            const auto* chars = bytes + in.getPosition() + 1;
            in.skipNextBytes (numBytes);
            return juce::String::fromUTF8 (chars, numBytes - 1);
        }
        // Back to the length, which var::readFromStream reads itself.
        in.setPosition (start);
        return juce::var::readFromStream (in);
    }

    juce::MemoryInputStream in;
    const char* bytes;
};

bool isWellFormed (const void* data, size_t numBytes)
{
    return data != nullptr && numBytes != 0
           && StreamChecker (static_cast<const juce::uint8*> (data), numBytes).tree (0);
}
} // namespace

juce::ValueTree readValueTreeSafely (const void* data, size_t numBytes)
{
    if (! isWellFormed (data, numBytes))
        return {};

    return juce::ValueTree::readFromData (data, numBytes);
}

std::optional<PlainValueTree> readPlainValueTreeSafely (const void* data, size_t numBytes)
{
    if (! isWellFormed (data, numBytes))
        return std::nullopt;

    return CheckedReader (data, numBytes).tree();
}
} // namespace model
