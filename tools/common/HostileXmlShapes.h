#pragma once
// Synth state texts that nest elements deep enough to overflow a recursive XML parser's
// stack, each hiding the nesting behind another construct, and the "VC2!" block that
// carries such a text. Shared by the unit tests and the host tool's hostile-state check.
#include <juce_core/juce_core.h>

#include <vector>

namespace hostilexml
{
struct Shape
{
    const char* hiddenBehind;
    juce::String text;
};

// Deep enough to exhaust an 8 MB stack many times over.
constexpr int hostileDepth = 200000;

inline juce::String repeated (const char* piece, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << piece;
    return out.toString();
}

inline std::vector<Shape> shapes()
{
    const auto deep = repeated ("<a>", hostileDepth);
    const auto closers = repeated ("</", hostileDepth + 10);
    const auto selfClosers = repeated ("/>", hostileDepth + 10);
    return {
        { "plain nesting", "<r>" + deep },
        { "a comment full of end tags", "<r><!-- " + closers + " -->" + deep },
        { "end tags in an attribute value", "<r a=\"" + closers + "\">" + deep },
        { "empty-tag ends in an attribute value", "<r a='" + selfClosers + "'>" + deep },
        { "end tags in CDATA", "<r><![CDATA[" + closers + "]]>" + deep },
        { "end tags in a processing instruction", "<r><?pi " + closers + " ?>" + deep },
        { "end tags in the document type", "<!DOCTYPE r [" + repeated ("</x>", hostileDepth + 10) + "]><r>" + deep },
        { "elements in an entity of the document type",
          "<!-- " + closers + " --><!DOCTYPE r [<!ENTITY e \"" + deep + "\">]><r>&e;</r>" },
        { "a comment before the root", "<!-- " + closers + " --><r>" + deep },
    };
}

// The synth state block ("VC2!", little-endian length, the text) holding `text`.
inline juce::MemoryBlock stateBlock (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.flush();
    return block;
}
} // namespace hostilexml
