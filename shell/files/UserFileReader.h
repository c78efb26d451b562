#pragma once

#include <juce_core/juce_core.h>

// Reading the user's files (presets, settings, saved projects): only a regular file (a link
// counts when it leads to one) no bigger than the caller's limit. A FIFO, a device or a
// folder under a preset's name must neither block the caller nor fill its memory.
namespace userfiles
{
struct ReadResult
{
    enum Status
    {
        read,
        missing,     // nothing has that name
        notRegular,  // a folder, FIFO, socket or device: refused
        tooLarge,    // larger than the limit: refused
        unreadable   // it is there but cannot be read (permissions, I/O error)
    };

    Status status = missing;
    juce::String reason; // why it was not read, naming the file; empty when read

    bool wasRead() const noexcept { return status == read; }
};

// Reads the whole file into `dest` (emptied first).
ReadResult readFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& dest);
} // namespace userfiles
