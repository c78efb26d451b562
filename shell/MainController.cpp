#include "shell/MainController.h"

#include "shell/StandInInstrument.h"

MainController::MainController (TavikStudioAudioProcessor* owner, std::weak_ptr<sequencer::Sequencer> engine)
    : sequencer (std::move (engine)), processor (owner)
{
    auto s = sequencer.lock();
    if (s == nullptr)
        return;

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
        track = tracks.front();
    }

    auto device = std::make_shared<sequencer::PluginDevice> (juce::File(), createStandInInstrument());
    device->open();
    track->deviceManager->addDevice (device);
}

MainController::~MainController() = default;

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
    return std::dynamic_pointer_cast<sequencer::PluginDevice> (device);
}

juce::AudioProcessor* MainController::getAudioProcessor() const
{
    auto device = firstPluginDevice();
    return device != nullptr ? device->getProcessor() : nullptr;
}

void MainController::setAudioByPass (bool bypass)
{
    auto device = firstPluginDevice();
    if (device == nullptr)
        return;

    if (device->isByPassed() != bypass)
    {
        device->setByPass (bypass);
        device->triggerNotesOff();
    }
    if (auto* l = listener.load())
        l->repaint();
}

void MainController::triggerMidiBuffer (const juce::MidiBuffer& midi)
{
    if (auto device = firstPluginDevice())
        device->sendNotes (midi);
}
