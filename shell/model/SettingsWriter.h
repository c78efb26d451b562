#pragma once

#include "shell/model/SettingsChange.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace model
{
class Settings;
struct SettingsOwner;
class SettingsWriter;

// The changes one Settings object has asked to store and that may not be in the file yet.
// They are written by one background thread per process, which may wait on the file's lock as
// long as another program holds it: the message thread never does. Each write takes the lock,
// re-reads the file, applies every change still pending in the order asked, and only once the
// file holds them drops them. A copy of a Settings is its values only: it stores nothing.
// What is still unwritten when the last Settings of the process closes is kept beside the
// file (KeptSettingsChanges) for the next write to merge.
class PendingSettingsChanges
{
public:
    using Change = SettingsChange;
    using Tell = std::function<void (const juce::String&)>;

    PendingSettingsChanges() = default;
    PendingSettingsChanges (const PendingSettingsChanges&) noexcept {}
    PendingSettingsChanges& operator= (const PendingSettingsChanges&) noexcept { return *this; }

    // Gives the changes a bounded time to reach the file, so that a star clicked just before
    // the plug-in closes is still stored without hanging the host when the lock stays held.
    ~PendingSettingsChanges();

    // Queues a change that `values` are about to show. Once the file holds it, `values` take what
    // the file holds, with the changes still on their way applied on top. `tell` receives, on
    // the message thread and only while `values` exist, what the user should hear of a write.
    void add (Settings& values, Change change, Tell tell);

    // Applies the changes not yet known to be in the file, in order.
    void applyTo (Settings&) const;

    // Waits until every change queued so far is in the file, or a write of it failed (then it
    // is tried again with the next change, or when the settings close). True when none is left.
    bool waitUntilWritten (int timeoutMs);

    static constexpr int closingWaitMs = 2000;

private:
    std::shared_ptr<SettingsOwner> owner;
    std::shared_ptr<SettingsWriter> writer;
};
} // namespace model
