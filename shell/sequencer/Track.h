#pragma once

#include "shell/sequencer/Processor.h"
#include "shell/sequencer/TSVector.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace sequencer
{
class Sequencer;
class TimeManager;

// An object placed on a track at a position in quarter notes.
class TimedObject : public WithID
{
public:
    explicit TimedObject (double pos = 0.0) : position (pos) {}
    virtual ~TimedObject() = default;

    using Block = std::pair<long long, long long>; // play-head position and block size

    virtual void processBlock (const TimeManager&, const Block&, juce::MidiBuffer&, juce::AudioBuffer<double>&) {}
    virtual void processBlock (const TimeManager&, const Block&, juce::MidiBuffer&, juce::AudioBuffer<float>&) {}

    double position;
};

class TempoEvent : public TimedObject
{
public:
    TempoEvent (double beatsPerMinute, double pos) : TimedObject (pos), bpm (beatsPerMinute) {}
    // Changed in place by the audio thread while other threads read the map.
    std::atomic<double> bpm;
};

class DeviceManager
{
public:
    std::vector<std::shared_ptr<Device>> getAllDevices() const { return devices.toStdVector(); }
    void addDevice (std::shared_ptr<Device> device) { devices.push_back (std::move (device)); }

    TSVector<std::shared_ptr<Device>> devices;
};

// A list of timed objects and of devices. Each block runs the timed objects, then gives
// every device its own copy of the buffer and adds the result back.
class Track : public Processor, public WithID
{
public:
    Track();
    ~Track() override = default;

    void prepareToPlay (int blockSize, double sampleRate) override;
    void processBlock (juce::MidiBuffer&, juce::AudioBuffer<double>&, const PlayHead::Snapshot&) override;
    void processBlock (juce::MidiBuffer&, juce::AudioBuffer<float>&, const PlayHead::Snapshot&) override;
    void releaseResources() override;
    void triggerNotesOff() override;
    void setAudioPlayHead (juce::AudioPlayHead*) override;

    // Removes every timed object of dynamic type T (or derived), keeping the others' order.
    // The removed objects are released after the list's lock is left.
    template <typename T>
    void clearTimedObjectOfType()
    {
        std::vector<std::shared_ptr<TimedObject>> removed;
        timedObjects.withLock ([&removed] (auto& items)
        {
            for (auto i = (int) items.size(); --i >= 0;)
            {
                if (dynamic_cast<T*> (items[(size_t) i].get()) != nullptr)
                {
                    removed.push_back (std::move (items[(size_t) i]));
                    items.erase (items.begin() + i);
                }
            }
            return 0;
        });
    }

    std::shared_ptr<DeviceManager> deviceManager;
    TSVector<std::shared_ptr<TimedObject>> timedObjects;
    std::atomic<Sequencer*> sequencer { nullptr };

private:
    template <typename Sample>
    void process (juce::MidiBuffer&, juce::AudioBuffer<Sample>&, const PlayHead::Snapshot&, juce::AudioBuffer<Sample>& scratch);

    // Audio-thread scratch, pre-sized in prepareToPlay; only the engine's block (under its
    // lock) uses them.
    std::vector<std::shared_ptr<Device>> deviceScratch;
    std::vector<std::shared_ptr<TimedObject>> objectScratch;
    juce::AudioBuffer<float> floatCopy;
    juce::AudioBuffer<double> doubleCopy;
};

// The tempo map: a track whose timed objects are tempo events, in the order added.
class TempoTrack : public Track
{
public:
    void processBlock (juce::MidiBuffer&, juce::AudioBuffer<double>&, const PlayHead::Snapshot&) override {}
    void processBlock (juce::MidiBuffer&, juce::AudioBuffer<float>&, const PlayHead::Snapshot&) override {}

    void addTempo (double bpm, const double& position);

    // Sets the tempo of a map that holds one tempo, at position 0, in place: nothing is
    // allocated or freed, so the audio thread may follow host tempo automation with it.
    // False (and nothing changed) for a map of any other shape.
    bool changeSoleTempo (double bpm);

    // Replaces the whole tempo map with one tempo in a single locked step, so that a block
    // never sees the map empty; the old events are released after the lock is left.
    void replaceTempos (double bpm, const double& position);

    // The first tempo in list order; 0 when there is none.
    double getGeneralTempo() const;

    // (bpm, position) in list order.
    std::vector<std::pair<double, double>> getTemposList() const;

    // Copies up to `capacity` (bpm, position) pairs without allocating; returns how many
    // events the map holds.
    size_t copyTempos (std::pair<double, double>* out, size_t capacity) const;
};
} // namespace sequencer
