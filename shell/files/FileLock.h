#pragma once

#include <juce_core/juce_core.h>

// An exclusive lock between processes (and between threads of one process) over a
// read-change-write of a user's file, held through a lock file beside it. Two hosts, or a
// host that runs each plug-in in its own process, would otherwise lose each other's changes.
namespace userfiles
{
class FileLock
{
public:
    // Waits up to `timeoutMs` for the lock on `lockFile` (created when missing).
    FileLock (const juce::File& lockFile, int timeoutMs);
    ~FileLock();

    bool isLocked() const noexcept { return fd >= 0; }
    const juce::String& getError() const noexcept { return error; } // why it is not locked

    FileLock (const FileLock&) = delete;
    FileLock& operator= (const FileLock&) = delete;

private:
    int fd = -1;
    juce::String error;
};
} // namespace userfiles
