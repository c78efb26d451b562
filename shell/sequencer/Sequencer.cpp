/*
 * Runs the engine block by block: under engineLock it commits the transport, passes the same MIDI
 * and audio buffers through the tracks in list order, applies the master gain and reports the
 * block's position to the time manager. Both sample types share one template. Preparing, releasing
 * and stopping notes walk a copy of the track list instead. The tempo map starts at 120 bpm.
 */
#include "shell/sequencer/Sequencer.h"

#include <cmath>
#include <utility>

namespace sequencer
{
void TrackManager::addTrack (std::shared_ptr<Track> track)
{
    // Set before the append, because the audio thread can pick up the track as soon as it is in
    // the list.
    track->sequencer = &sequencer;
    tracks.push_back (std::move (track));
}

Sequencer::Sequencer()
    : trackManager (std::make_shared<TrackManager> (*this)),
      timeManager (std::make_shared<TimeManager> (*this)),
      tempoTrack (std::make_shared<TempoTrack>()),
      playHead (std::make_shared<PlayHead>()),
      timeListener (std::make_unique<SequencerTimeManagerListener> (*this))
{
    trackScratch.reserve (16);
    getTempoTrack().clearTimedObjectOfType<TempoEvent>();
    getTempoTrack().addTempo (120.0, 0.0);
    timeManager->addListener (timeListener.get());
}

Sequencer::~Sequencer()
{
    // Tracks are shared and may outlive the engine, so their back pointers are cleared rather than
    // left dangling.
    for (auto& t : trackManager->getAllTracks())
        t->sequencer = nullptr;
    // The time manager was given the listener's raw pointer, so this reference to it is dropped
    // before the listener is destroyed.
    timeManager.reset();
    timeListener.reset();
}

bool Sequencer::setTempo (double bpm)
{
    // NaN and infinities fail isfinite; zero and negative values fail the second test. The
    // existing map is then left untouched.
    if (! std::isfinite (bpm) || bpm <= 0.0)
        return false;
    if (getTempoTrack().changeSoleTempo (bpm))
        return true;
    getTempoTrack().clearTimedObjectOfType<TempoEvent>();
    getTempoTrack().addTempo (bpm, 0.0);
    return true;
}

void Sequencer::prepareToPlay (int blockSize, double sampleRate)
{
    playHead->nextBlockSize = blockSize;
    timeManager->setRateAndBlock (sampleRate, blockSize);
    for (auto& t : trackManager->getAllTracks())
        t->prepareToPlay (blockSize, sampleRate);
}

void Sequencer::releaseResources()
{
    for (auto& t : trackManager->getAllTracks())
        t->releaseResources();
}

void Sequencer::triggerNotesOff()
{
    for (auto& t : trackManager->getAllTracks())
        t->triggerNotesOff();
}

void Sequencer::setAudioPlayHead (juce::AudioPlayHead* head)
{
    audioPlayHead = head;
    // Runs every block, nearly always with the head and devices of the block before: walked
    // only when either changed. Counted before the walk, so a device added meanwhile is
    // reached by the next block's walk.
    const auto changes = TSVectorChanges::now();
    if (head == headGiven && changes == changesWhenGiven)
        return;
    headGiven = head;
    // The walk below goes through as_const because the non-const withLock counts as a list change:
    // with it, the count would differ at the next block and every block would walk again.
    changesWhenGiven = changes;
    // Walked under the list lock (each call only stores a pointer) rather than copied, which
    // would allocate.
    std::as_const (trackManager->tracks).withLock ([head] (const auto& tracks)
    {
        for (auto& t : tracks)
            t->setAudioPlayHead (head);
        return 0;
    });
}

void Sequencer::processBlock (juce::MidiBuffer& midi, juce::AudioBuffer<double>& audio, const PlayHead::Snapshot&)
{
    process (midi, audio);
}

void Sequencer::processBlock (juce::MidiBuffer& midi, juce::AudioBuffer<float>& audio, const PlayHead::Snapshot&)
{
    process (midi, audio);
}

template <typename Sample>
void Sequencer::process (juce::MidiBuffer& midi, juce::AudioBuffer<Sample>& audio)
{
    // A try lock, so the audio thread does not wait for whoever holds engineLock.
    const juce::ScopedTryLock stl (engineLock);
    if (! stl.isLocked())
    {
        // Busy: the block is lost, not delayed.
        if (! audio.hasBeenCleared())
            audio.clear();
        midi.clear();
        return;
    }

    const int numSamples = audio.getNumSamples();
    if (numSamples != playHead->blockSize.load())
        playHead->nextBlockSize = numSamples;

    playHead->commit();
    // One snapshot serves all tracks, so a transport value written during the block cannot reach
    // some of them and not others.
    const auto snapshot = playHead->snapshot();

    // Copied so that the list lock is not held while the tracks run; up to the 16 reserved entries
    // fit without allocating.
    trackManager->tracks.copyInto (trackScratch);
    for (auto& t : trackScratch)
        t->processBlock (midi, audio, snapshot);
    // Drops the shared references until the next block but keeps the reserved capacity.
    trackScratch.clear();

    // Read once, so the tests and the scaling below use the same value even if it is changed
    // meanwhile.
    const double gain = masterGain.load();
    if (audio.getNumChannels() > 0 && gain != 1.0)
    {
        if (gain == 0.0)
        {
            if (! audio.hasBeenCleared())
                audio.clear();
        }
        else
        {
            audio.applyGain ((Sample) gain);
        }
    }

    timeManager->setTime ({ ATime::samples, (double) snapshot.position, timeManager.get() }, false);
}
} // namespace sequencer
