#pragma once

#include "shell/files/FileLock.h"

#include <juce_core/juce_core.h>

#include <optional>

// Held while a rename or delete changes a user preset folder, so that two processes acting on
// one preset never both succeed: the one that takes the lock second finds the file gone. The
// wait is short (this runs on the message thread): a lock kept by another program makes the
// request fail with a "busy" notice instead of freezing the window.
class UserFolderLock
{
public:
    static constexpr int waitMs = 50;

    explicit UserFolderLock (const juce::File& folder)
    {
        // A folder gone meanwhile is not made again. A lock file that cannot be made or opened
        // (a read-only folder) lets the change go on without it: there the change itself fails
        // and says why.
        if (folder.isDirectory())
            lock.emplace (lockFileFor (folder), waitMs);
    }

    // Another program holds the folder's lock beyond the wait.
    bool isBusy() const { return lock.has_value() && lock->isHeldElsewhere(); }
    juce::String getError() const { return lock.has_value() ? lock->getError() : juce::String(); }

    static juce::File lockFileFor (const juce::File& folder) { return folder.getChildFile (".presets.lock"); }

private:
    std::optional<userfiles::FileLock> lock;
};
