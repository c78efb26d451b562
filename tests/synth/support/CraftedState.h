#pragma once
// Hostile but valid states: a real state's settings with as many empty elements put before
// its children as a given size allows, so the parsed tree is as large as the bytes can make it.
#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace craftedstate
{
// A "VC2!" block of exactly `totalBytes` bytes carrying the settings of `normal`.
inline juce::MemoryBlock ofSize (const juce::MemoryBlock& normal, size_t totalBytes)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (normal.getData(), (int) normal.getSize());
    if (xml == nullptr)
        return {};
    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
    const auto rootTagEnd = text.find ('>') + 1; // attribute values never hold a bare '>'
    const auto head = text.substr (0, rootTagEnd), tail = text.substr (rootTagEnd);

    const size_t fixedBytes = 8 + head.size() + tail.size() + 1; // marker, length, text, zero
    if (totalBytes < fixedBytes)
        return {};
    std::string filler;
    filler.reserve (totalBytes - fixedBytes);
    while (filler.size() + 4 <= totalBytes - fixedBytes)
        filler += "<x/>";
    filler.append (totalBytes - fixedBytes - filler.size(), ' ');

    const auto body = head + filler + tail;
    juce::MemoryOutputStream out (totalBytes);
    out.writeInt (0x21324356); // "VC2!", little-endian
    out.writeInt ((int) body.size() + 1);
    out.write (body.data(), body.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// A shell project (two parts, each behind a 64-bit little-endian length) whose synth part
// is `synthPart`, the model part kept from `project`.
inline juce::MemoryBlock projectWithSynthPart (const juce::MemoryBlock& project, const juce::MemoryBlock& synthPart)
{
    const auto* data = static_cast<const char*> (project.getData());
    const auto synthSize = (size_t) juce::ByteOrder::littleEndianInt64 (data);
    const auto modelSize = (size_t) juce::ByteOrder::littleEndianInt64 (data + 8 + synthSize);
    juce::MemoryOutputStream out (16 + synthPart.getSize() + modelSize);
    out.writeInt64 ((juce::int64) synthPart.getSize());
    out << synthPart;
    out.writeInt64 ((juce::int64) modelSize);
    out.write (data + 16 + synthSize, modelSize);
    return out.getMemoryBlock();
}

// The bytes a project's model part and lengths take besides the synth part.
inline size_t projectOverhead (const juce::MemoryBlock& project)
{
    const auto* data = static_cast<const char*> (project.getData());
    const auto synthSize = (size_t) juce::ByteOrder::littleEndianInt64 (data);
    return project.getSize() - synthSize;
}
} // namespace craftedstate
