// The update check started by each new editor window: until the makers' service has
// answered once, a worker asks it for the latest version and offers a newer one.
#include "shell/PluginProcessor.h"

#include "net/Kv_TavikServerComm.h"
#include "net/UpdateNotice.h"

namespace
{
const juce::String updateThreadName ("SubTask");
}

void TavikStudioAudioProcessor::notifyUpdate()
{
    if (mainController == nullptr || updateChecked.load())
        return;

    // One check at a time; ended ones are let go instead of piling up per window.
    asyncTaskManager.removeFinishedThreads();
    if (asyncTaskManager.hasRunningThread (updateThreadName))
        return;

    const auto addresses = TsServerComm::configuredAddresses();

    auto updateCheckTask = [this, addresses] (juce::Thread& thread) {
        http::Options options;
        // Unloading the plug-in asks the thread to exit: that cuts the exchange short.
        options.shouldStop = [&thread] { return thread.threadShouldExit(); };

        const TsServerComm service (addresses, options);
        juce::String latestVersion;
        if (service.getVersion (latestVersion).code < 1)
            return; // tried again by the next window

        // The owner is going away: touch nothing of it.
        if (thread.threadShouldExit())
            return;

        updateChecked = true;

        // Only a plain version text reaches the notice and the link.
        const auto version = update::plainVersion (latestVersion);
        if (! version || ! update::offersUpdate (*version))
            return;

        asyncEventManager.triggerEvent ([version = *version, downloadUrl = service.downloadUrl] (long long) {
            update::makeUpdateNotice (version, downloadUrl).send (ProcessBroadcast::everyInstance);
        });
    };

    asyncTaskManager.addTask (updateThreadName, nullptr, std::move (updateCheckTask), nullptr);
}
