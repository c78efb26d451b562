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
    // Waits up to `timeoutMs` for the lock on `lockFile` (created when missing); with 0 it
    // tries once and does not wait. A symbolic link in the lock file's place is refused.
    FileLock (const juce::File& lockFile, int timeoutMs);
    ~FileLock();

    // Whether the caller may go on: the lock is held, or this file system cannot lock at all.
    bool isLocked() const noexcept { return fd >= 0 || unavailable; }

    // The file system has no locks (NFS without its lock service, some FUSE mounts): the
    // caller goes on without one, still merging with what the file holds as usual.
    bool isUnavailableHere() const noexcept { return unavailable; }

    // Not locked because another holder kept the lock past the timeout: worth trying again.
    bool isHeldElsewhere() const noexcept { return heldElsewhere; }

    const juce::String& getError() const noexcept { return error; } // why it is not locked

    FileLock (const FileLock&) = delete;
    FileLock& operator= (const FileLock&) = delete;

private:
    int fd = -1;
    bool unavailable = false;
    bool heldElsewhere = false;
    juce::String error;
};
} // namespace userfiles
