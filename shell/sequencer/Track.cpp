/*
 * Runs a track's timed objects and devices for each audio block, and keeps the tempo map as a
 * special kind of track. Both processBlock overloads share one template and differ only in sample
 * type and scratch buffer. Lists are copied into reserved scratch vectors before they are run, so
 * the shared pointers keep each object alive for the block even if another thread removes it. The
 * tempo map edits and reads its events inside the list's lock, and skips timed objects that are
 * not tempo events.
 */
#include "shell/sequencer/Track.h"

#include "shell/sequencer/Sequencer.h"

#include <utility>

namespace sequencer
{
namespace
{
// Pre-sized so that any block the host may send (up to 8192 samples, stereo) copies
// without allocating.
constexpr int scratchChannels = 2;
constexpr int scratchSamples = 8192;
constexpr size_t scratchItems = 16;
} // namespace

Track::Track() : deviceManager (std::make_shared<DeviceManager>())
{
    deviceScratch.reserve (scratchItems);
    objectScratch.reserve (scratchItems);
}

void Track::prepareToPlay (int blockSize, double sampleRate)
{
    // A host block of 512 still gets 8192 samples of scratch. The devices below are told the real
    // block size, not this enlarged one.
    const int samples = juce::jmax (blockSize, scratchSamples);
    floatCopy.setSize (scratchChannels, samples, false, false, true);
    doubleCopy.setSize (scratchChannels, samples, false, false, true);

    for (auto& d : deviceManager->getAllDevices())
        d->prepareToPlay (blockSize, sampleRate);
}

void Track::releaseResources()
{
    for (auto& d : deviceManager->getAllDevices())
        d->releaseResources();
}

void Track::triggerNotesOff()
{
    for (auto& d : deviceManager->getAllDevices())
        d->triggerNotesOff();
}

void Track::setAudioPlayHead (juce::AudioPlayHead* head)
{
    // Works on the list in place under its lock, where the loops above go through a copy.
    std::as_const (deviceManager->devices).withLock ([head] (const auto& devices)
    {
        for (auto& d : devices)
            d->setAudioPlayHead (head);
        return 0;
    });
}

void Track::processBlock (juce::MidiBuffer& midi, juce::AudioBuffer<double>& audio, const PlayHead::Snapshot& ph)
{
    process (midi, audio, ph, doubleCopy);
}

void Track::processBlock (juce::MidiBuffer& midi, juce::AudioBuffer<float>& audio, const PlayHead::Snapshot& ph)
{
    process (midi, audio, ph, floatCopy);
}

template <typename Sample>
void Track::process (juce::MidiBuffer& midi, juce::AudioBuffer<Sample>& audio, const PlayHead::Snapshot& ph, juce::AudioBuffer<Sample>& copy)
{
    // Timed objects need the sequencer's time manager, so a track without a sequencer skips them
    // and still runs its devices.
    if (auto* owner = sequencer.load())
    {
        timedObjects.copyInto (objectScratch);
        const TimedObject::Block block { ph.position, ph.blockSize };
        for (auto& o : objectScratch)
            o->processBlock (*owner->timeManager, block, midi, audio);
        // Drops the references but keeps the capacity, so the next block can fill the vector
        // without allocating.
        objectScratch.clear();
    }

    // Devices run in series on a growing sum, because each copy is taken after the previous result
    // was added. An input of 0.25 through a device that halves its buffer becomes 0.25 + 0.125 =
    // 0.375, and the next device receives 0.375.
    deviceManager->devices.copyInto (deviceScratch);
    for (auto& device : deviceScratch)
    {
        // Reuses the pre-sized storage; grows only for a block larger than any prepared one.
        copy.makeCopyOf (audio, true);
        device->processBlock (midi, copy, ph);

        // A buffer still flagged as cleared holds only silence, so adding it would be wasted work.
        if (! copy.hasBeenCleared())
            for (int ch = 0; ch < juce::jmin (audio.getNumChannels(), copy.getNumChannels()); ++ch)
                audio.addFrom (ch, 0, copy, ch, 0, juce::jmin (audio.getNumSamples(), copy.getNumSamples()));
    }
    // Released here, on the audio thread, only if a device was removed meanwhile.
    deviceScratch.clear();
}

void TempoTrack::addTempo (double bpm, const double& position)
{
    timedObjects.push_back (std::make_shared<TempoEvent> (bpm, position));
}

bool TempoTrack::changeSoleTempo (double bpm)
{
    return timedObjects.withLock ([bpm] (auto& items)
    {
        // The size counts timed objects of any type, so one tempo event beside another object also
        // makes this return false.
        auto* only = items.size() == 1 ? dynamic_cast<TempoEvent*> (items.front().get()) : nullptr;
        if (only == nullptr || only->position != 0.0)
            return false;
        only->bpm = bpm;
        return true;
    });
}

void TempoTrack::replaceTempos (double bpm, const double& position)
{
    // Built before the lock is taken, which keeps this allocation out of the locked step.
    std::shared_ptr<TimedObject> tempo = std::make_shared<TempoEvent> (bpm, position);
    std::vector<std::shared_ptr<TimedObject>> removed;
    timedObjects.withLock ([&] (auto& items)
    {
        // Going backwards keeps the indices still to be visited valid after an erase. Objects of
        // other types stay in order, and the new tempo goes behind them.
        for (auto i = (int) items.size(); --i >= 0;)
        {
            if (dynamic_cast<TempoEvent*> (items[(size_t) i].get()) != nullptr)
            {
                removed.push_back (std::move (items[(size_t) i]));
                items.erase (items.begin() + i);
            }
        }
        items.push_back (std::move (tempo));
        return 0;
    });
}

double TempoTrack::getGeneralTempo() const
{
    std::pair<double, double> first;
    // The return value counts all events, so any result above 0 means that the one slot was
    // filled.
    return copyTempos (&first, 1) > 0 ? first.first : 0.0;
}

std::vector<std::pair<double, double>> TempoTrack::getTemposList() const
{
    std::vector<std::pair<double, double>> out;
    for (auto& o : timedObjects.toStdVector())
        if (auto* t = dynamic_cast<TempoEvent*> (o.get()))
            out.emplace_back (t->bpm.load(), t->position);
    return out;
}

size_t TempoTrack::copyTempos (std::pair<double, double>* out, size_t capacity) const
{
    return timedObjects.withLock ([&] (const auto& items)
    {
        size_t n = 0;
        for (auto& o : items)
        {
            if (auto* t = dynamic_cast<TempoEvent*> (o.get()))
            {
                // Counting goes on after the output is full: 20 events with room for 16 write 16
                // pairs and return 20, which tells the caller that the copy is incomplete.
                if (n < capacity)
                    out[n] = { t->bpm.load(), t->position };
                ++n;
            }
        }
        return n;
    });
}
} // namespace sequencer
