// The update check started by each new editor window.
#include "shell/PluginProcessor.h"

void TavikStudioAudioProcessor::notifyUpdate()
{
    if (mainController == nullptr || updateChecked.load())
        return;

    // The worker asks the makers' service once the HTTP client is in; until then it
    // has nothing to ask and leaves updateChecked unset.
    asyncTaskManager.addTask ("SubTask", nullptr, [] (juce::Thread&) {}, nullptr);
}
