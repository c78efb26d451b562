#pragma once

#include "shell/sequencer/TimeManager.h"
#include "shell/sequencer/Track.h"

#include <atomic>
#include <memory>

namespace sequencer
{
class Sequencer;

class TrackManager
{
public:
    explicit TrackManager (Sequencer& owner) : sequencer (owner) {}

    std::vector<std::shared_ptr<Track>> getAllTracks() const { return tracks.toStdVector(); }

    // Gives the track its engine back pointer and appends it.
    void addTrack (std::shared_ptr<Track> track);

    TSVector<std::shared_ptr<Track>> tracks;
    Sequencer& sequencer;
};

// The shell's engine: tracks, tempo map, time base and transport.
class Sequencer : public Processor
{
public:
    Sequencer();
    ~Sequencer() override;

    void prepareToPlay (int blockSize, double sampleRate) override;
    void processBlock (juce::MidiBuffer&, juce::AudioBuffer<double>&, const PlayHead::Snapshot&) override;
    void processBlock (juce::MidiBuffer&, juce::AudioBuffer<float>&, const PlayHead::Snapshot&) override;
    void releaseResources() override;
    void triggerNotesOff() override;
    void setAudioPlayHead (juce::AudioPlayHead*) override;

    TempoTrack& getTempoTrack() const { return static_cast<TempoTrack&> (*tempoTrack); }

    // Replaces the tempo map by one tempo at position 0. A tempo that is not a positive,
    // finite number is ignored: it would make every time conversion meaningless.
    bool setTempo (double bpm);

    std::shared_ptr<TrackManager> trackManager;
    std::shared_ptr<TimeManager> timeManager;
    std::shared_ptr<Track> tempoTrack;
    std::shared_ptr<PlayHead> playHead;
    std::unique_ptr<SequencerTimeManagerListener> timeListener;
    std::atomic<juce::AudioPlayHead*> audioPlayHead { nullptr };
    std::atomic<double> masterGain { 1.0 };
    juce::CriticalSection engineLock;

private:
    template <typename Sample>
    void process (juce::MidiBuffer&, juce::AudioBuffer<Sample>&);

    std::vector<std::shared_ptr<Track>> trackScratch; // audio thread, under engineLock
    // The play head the tracks' devices were last given, and the list changes counted then.
    juce::AudioPlayHead* headGiven = nullptr;
    uint64_t changesWhenGiven = 0;
};
} // namespace sequencer
