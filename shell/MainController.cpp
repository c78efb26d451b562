/*
 * Wires one plug-in instance together: it ties the event bus to the dispatch() overloads, resets
 * the engine's tempo and gain, and puts a new synthesizer on the first track. A trigger from the
 * bus schedules an async update, in which the waiting events are dispatched on the message thread.
 * The synthesizer is looked up through the engine at each use instead of being kept as a pointer,
 * so a vanished engine or device shows as null. Calls to the window go through callListener().
 */
#include "shell/MainController.h"

#include "shell/MasterLevel.h"
#include "shell/PluginProcessor.h"
#include "shell/files/UserFileWriter.h"
#include "shell/model/AppDataFolder.h"
#include "synth/TavikSynthAudioProcessor.h"

MainController::MainController (TavikStudioAudioProcessor* owner, std::weak_ptr<sequencer::Sequencer> engine)
    : eventHandler (std::make_shared<EventHandler>()),
      sequencer (engine),
      plugin (engine, *owner),
      processor (owner)
{
    // What saves killed midway left beside settings.xml and in the preset folders.
    userfiles::removeStaleTemporaries (model::getAppDataFolder(), 2);
    // Settings changes that an earlier session could not write (the model already shows them).
    plugin.settings.storeKeptChanges ([this] (const juce::String& m) { postError (m); });
    eventHandler->setOnTrigger (std::make_unique<EventHandler::CallerTypeObject<MainController, EventHandler::Event>> (this, &MainController::onTriggerEvent));
    eventHandler->addCaller<MainController, ButtonTestAction> (this, &MainController::dispatch);
    eventHandler->addCaller<MainController, TransportBarEvent> (this, &MainController::dispatch);
    eventHandler->addCaller<MainController, PresetEvent> (this, &MainController::dispatch);

    // Without an engine the event bus and the settings still work, but no synthesizer is created
    // and getSynth() returns null.
    auto s = sequencer.lock();
    if (s == nullptr)
        return;

    // Old tempo events are cleared first so that they do not remain beside the new one.
    s->getTempoTrack().clearTimedObjectOfType<sequencer::TempoEvent>();
    s->getTempoTrack().addTempo (120.0, 0.0);
    s->masterGain = 1.0;

    auto tracks = s->trackManager->getAllTracks();
    std::shared_ptr<sequencer::Track> track;
    if (tracks.empty())
    {
        track = std::make_shared<sequencer::Track>();
        s->trackManager->addTrack (track);
    }
    else
    {
        // firstPluginDevice() looks only at the first track, so an existing one is reused; a track
        // added behind it would not be found.
        track = tracks.front();
    }

    auto synth = std::make_unique<TavikSynthAudioProcessor>();
    // A fresh instance plays the catalogue's first preset, and its model names it.
    playFirstPreset (*synth);
    synth->onProgramChangeEnded = [this] (int program, bool loaded) { programChangeEnded (program, loaded); };
    if (processor != nullptr)
    {
        // The shell processor outlives the synthesizer, which reports through it.
        synth->onUserEdit = [shell = processor] { shell->notifyStateChanged(); };
        synth->midiCCManager.onLearned = synth->onUserEdit;
    }
    // Done before the device joins the track, so that the synthesizer starts out with the model's
    // volume.
    synth->setMasterLevel (masterlevel::volumeToGain (plugin.masterVolume.load(), synth->minLevelDb, synth->maxLevelDb));

    // The device takes ownership and synth is null from here on; later access goes through
    // getSynth().
    auto device = std::make_shared<sequencer::PluginDevice> (juce::File(), std::move (synth));
    device->open();
    track->deviceManager->addDevice (device);
}

MainController::~MainController()
{
    // The callback captures this controller, while the synthesizer belongs to a device on the
    // engine's track and may live on.
    if (auto* synth = getSynth())
        synth->onProgramChangeEnded = nullptr;
    // An update still pending would otherwise reach a destroyed controller.
    cancelPendingUpdate();
}

// Only schedules the delivery. Triggers that arrive before the message thread gets there merge
// into one update, which is why handleAsyncUpdate() dispatches everything that waits.
void MainController::onTriggerEvent (const EventHandler::Event&)
{
    triggerAsyncUpdate();
}

void MainController::handleAsyncUpdate()
{
    eventHandler->dispatchAll();
}

std::shared_ptr<sequencer::PluginDevice> MainController::firstPluginDevice() const
{
    auto s = sequencer.lock();
    if (s == nullptr)
        return {};

    // Peeks at the first entries under the list locks: no list copy, so the audio thread
    // may call this without allocating.
    auto track = s->trackManager->tracks.withLock ([] (const auto& items)
                                                   { return items.empty() ? std::shared_ptr<sequencer::Track>() : items.front(); });
    if (track == nullptr)
        return {};

    auto device = track->deviceManager->devices.withLock ([] (const auto& items)
                                                          { return items.empty() ? std::shared_ptr<sequencer::Device>() : items.front(); });
    // A first device of another kind gives null, just as an empty list does.
    return std::dynamic_pointer_cast<sequencer::PluginDevice> (device);
}

// The raw pointer does not keep the device alive, so it may be used only while the device stays on
// its track.
juce::AudioProcessor* MainController::getAudioProcessor() const
{
    auto device = firstPluginDevice();
    return device != nullptr ? device->getProcessor() : nullptr;
}

TavikSynthAudioProcessor* MainController::getSynth() const
{
    return dynamic_cast<TavikSynthAudioProcessor*> (getAudioProcessor());
}

void MainController::setAudioByPass (bool bypass)
{
    auto device = firstPluginDevice();
    if (device == nullptr)
        return;

    // Notes are ended only on a real change, so setting the same state again does not cut sounding
    // notes; the repaint is requested in both cases.
    if (device->isByPassed() != bypass)
    {
        device->setByPass (bypass);
        device->triggerNotesOff();
    }
    callListener ([] (Listener& l) { l.repaint(); });
}

void MainController::triggerMidiBuffer (const juce::MidiBuffer& midi)
{
    if (auto device = firstPluginDevice())
        device->sendNotes (midi);
}

void MainController::applyMasterVolumeToSynth()
{
    if (auto* synth = getSynth())
        synth->setMasterLevel (masterlevel::volumeToGain (plugin.masterVolume.load(), synth->minLevelDb, synth->maxLevelDb));
}

void MainController::takeMasterVolumeFromSynth()
{
    if (auto* synth = getSynth())
    {
        // The target is where a running ramp will end. Reading the momentary level instead would
        // store a volume that nobody chose.
        const float target = synth->withStateLock ([synth] { return synth->masterLevel.getTargetValue(); });
        plugin.masterVolume = masterlevel::gainToVolume (target, synth->minLevelDb, synth->maxLevelDb);
    }
}

void MainController::callListener (std::function<void (Listener&)> call)
{
    // A posted copy keeps this pointer. listenerCalls is a member, so calls still waiting are
    // dropped with the controller instead of running after it.
    auto run = [this, call = std::move (call)]
    {
        if (auto* l = listener.load())
            call (*l);
    };

    // A direct call does not wait for posted ones, so it can overtake those queued earlier from
    // other threads.
    if (juce::MessageManager::existsAndIsCurrentThread())
        run();
    else
        listenerCalls.triggerEvent ([run] (long long) { run(); });
}

// Translates the message itself, so callers pass the untranslated text.
void MainController::postError (const juce::String& message)
{
    eventHandler->triggerEvent<NotificationEvent> (juce::String(), juce::translate (message), false);
}

void MainController::notifyStateChanged() const
{
    if (processor != nullptr)
        processor->notifyStateChanged();
}

// Copies both selections as they are now, so the notice must be created before the request changes
// either.
MainController::PresetRequestNotice::PresetRequestNotice (MainController& c)
    : controller (c), selection (c.plugin.getSelection()), waiting (c.waitingSelection)
{
}

// Comparing in the destructor covers each way out of a request, early returns included. A request
// that changed neither selection tells the host nothing.
MainController::PresetRequestNotice::~PresetRequestNotice()
{
    const auto same = [] (const model::Plugin::Selection& a, const model::Plugin::Selection& b)
    {
        return a.program == b.program && a.name == b.name && a.category == b.category;
    };
    // Both are compared because choosing a catalogue preset may at first change only the waiting
    // selection, while the named one follows after loading.
    if (! same (selection, controller.plugin.getSelection()) || ! same (waiting, controller.waitingSelection))
        controller.notifyStateChanged();
}
