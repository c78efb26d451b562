// Tool-bar requests and the save/load-project actions.
#include "shell/MainController.h"
#include "shell/PluginProcessor.h"
#include "shell/editor/PluginEditor.h"
#include "shell/files/UserFileReader.h"
#include "shell/files/UserFileWriter.h"

namespace
{
// A project holds one sound and the shell's few values: some kilobytes.
constexpr size_t maxProjectFileSize = 16 << 20;

void broadcastError (ProcessBroadcast::Origin instance, const juce::String& message)
{
    NotificationEvent ("Error", message, false).send (instance);
}
} // namespace

// A request that comes once the sequencer is gone is dropped whole. Values reach the model before
// the sound or the window, and a request type with no case here changes nothing.
void MainController::dispatch (const TransportBarEvent& event)
{
    if (sequencer.lock() == nullptr)
        return;

    const bool on = event.value != 0.0; // NaN counts as on

    switch (event.type)
    {
        case showSettings:
            callListener ([] (Listener& l) { l.showSettingsWindow(); });
            break;

        case audioBypass:
            // The flag goes into the model as well as to the bypass, so both hold the same state
            // when the change is announced.
            plugin.mute = on;
            setAudioByPass (on);
            notifyStateChanged();
            break;

        case masterVolume:
            // The model must hold the new value first: applyMasterVolumeToSynth() is passed none.
            plugin.masterVolume = (float) event.value;
            applyMasterVolumeToSynth();
            notifyStateChanged();
            break;

        case openGL:
        {
            // The setting is stored even with no window open; the cast below then gives null and
            // only the switch of a live editor is left out.
            plugin.settings.storeChange (model::SettingsChange::openGl (on), [this] (const juce::String& m) { postError (m); });
            if (auto* editor = dynamic_cast<TavikStudioAudioProcessorEditor*> (processor->getActiveEditor()))
                editor->setOpenGl (on);
            callListener ([] (Listener& l) { l.updateToolBarFromModel (false); });
            break;
        }

        default:
            break;
    }
}

// Saves or loads a project file on request. Failures are broadcast as error notices; success is
// silent here, and any other kind of action is ignored.
void MainController::dispatch (const ButtonTestAction& action)
{
    const auto& file = action.file;

    if (action.kind == saveProject)
    {
        // The empty file is tested first, so no folder is made for it. A missing parent folder is
        // created before the state is gathered.
        if (file == juce::File() || userfiles::createFolder (file.getParentDirectory()).failed())
        {
            broadcastError (getEventHandler(), "Something went wrong while saving your project");
            return;
        }
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        if (const auto written = userfiles::replaceFile (file, state.getData(), state.getSize()); written.failed())
            broadcastError (getEventHandler(), "Something went wrong while saving your project\n" + written.getErrorMessage());
    }
    else if (action.kind == loadProject)
    {
        juce::MemoryBlock data;
        // An empty file holds no project: loading it would change nothing and must not
        // look like success.
        const auto read = userfiles::readFile (file, maxProjectFileSize, data);
        if (! read.wasRead() || data.isEmpty())
        {
            broadcastError (getEventHandler(), "Something went wrong while loading your project" + (read.reason.isEmpty() ? juce::String() : "\n" + read.reason));
            return;
        }
        // The read was limited to 16 << 20 = 16777216 bytes, which an int can hold.
        processor->setStateInformation (data.getData(), (int) data.getSize());
    }
}
