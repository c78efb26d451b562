// The shell's audio block: transport poll, held-note tables, the engine, no MIDI back.
#include "shell/MainController.h"
#include "shell/PluginProcessor.h"

#include <cmath>

void TavikStudioAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Emptied first, so that a block without a host position is not judged by the previous one:
    // the transport state and the tempo then stay as they are.
    lastPositionInfo.reset();
    processBlockInfo->updateInfoFromPlayHead (buffer.getNumSamples(), true);

    if (auto* head = getPlayHead())
    {
        const auto position = head->getPosition();
        if (position.hasValue())
            lastPositionInfo = *position;
    }

    _processBlock (buffer, midi);
    // Cleared after the engine has run, so none of its MIDI goes back to the host.
    midi.clear();
}

void TavikStudioAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    _processBlock (buffer, midi);
}

// The buffer's sample type picks the matching processBlock overload. Its sound is then thrown
// away, leaving silence and no MIDI.
template <typename Sample>
void TavikStudioAudioProcessor::bypassedBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
{
    // The engine keeps running so that voices, fades and the note tables stay current.
    processBlock (buffer, midi);
    if (! buffer.hasBeenCleared())
        buffer.clear();
    midi.clear();
}

void TavikStudioAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    bypassedBlock (buffer, midi);
}

void TavikStudioAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    bypassedBlock (buffer, midi);
}

template <typename Sample>
void TavikStudioAudioProcessor::_processBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    // Channels without an input may hold leftovers. This processor declares only an output bus, so
    // with no inputs the loop starts at 0 and clears every channel.
    if (! buffer.hasBeenCleared())
        for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, 0, numSamples);

    const juce::ScopedLock sl (processLock);

    auto* head = getPlayHead();
    // Polled before the engine runs, so that a new host tempo already applies to this block.
    pollDAWInformations (head, numSamples);

    auto& engine = *processBlockInfo->sequencer;
    engine.setAudioPlayHead (head);

    // The same buffer carries MIDI in and out of the engine: this table must read it before the
    // engine does, and the output table only afterwards.
    inputNotesOff.registerNotesOff (midi);
    engine.processBlock (midi, buffer, engine.playHead->snapshot());
    outputNotesOff.registerNotesOff (midi);
    reconcileNoteTables();

    // Muting empties the buffer only after both tables have seen it, so held notes are still
    // tracked while muted.
    if (mainController != nullptr && mainController->isMuted())
    {
        midi.clear();
        log ("clear midi messages"); // no text is built unless a console listens
    }

    logMidi (midi, numSamples);
}

// Leaves in the output table only notes that the input table does not hold, so that a stop does
// not release the same note from both. With note 60 held in both and 64 only in the output, 60 is
// cleared and 64 is counted, so the table stays in use.
void TavikStudioAudioProcessor::reconcileNoteTables()
{
    if (outputNotesOff.isAllOff())
        return;

    int stillHeld = 0;
    for (int channel = 1; channel <= sequencer::NotesOffRegister::numChannels; ++channel)
    {
        for (int note = 0; note < sequencer::NotesOffRegister::numNotes; ++note)
        {
            if (inputNotesOff.isHeld (channel, note))
                outputNotesOff.clear (channel, note);
            else if (outputNotesOff.isHeld (channel, note))
                ++stillHeld;
        }
    }
    // Nothing is left to release: marking the whole table off lets later blocks skip the scan over
    // every channel and note.
    if (stillHeld == 0)
        outputNotesOff.setAllOff();
}

void TavikStudioAudioProcessor::pollDAWInformations (juce::AudioPlayHead*, int)
{
    auto& engine = *processBlockInfo->sequencer;

    // Acts only on a change between playing and stopped, not on every block, and needs a position
    // from the host.
    if (lastPositionInfo.has_value() && lastPositionInfo->getIsPlaying() != hostWasPlaying.load())
    {
        const bool playing = lastPositionInfo->getIsPlaying();
        hostWasPlaying = playing;

        if (! playing && mainController != nullptr)
        {
            // Each held note is released on the channel it was started on.
            stopNotesOff.clear();
            // Both tables write into the one buffer at sample 0, so the engine gets all the
            // releases in a single trigger.
            outputNotesOff.unregisterNotesOff (stopNotesOff, 0);
            inputNotesOff.unregisterNotesOff (stopNotesOff, 0);
            if (! stopNotesOff.isEmpty())
                mainController->triggerMidiBuffer (stopNotesOff);
        }

        // Sent on start as well as on stop. The empty details carry no changed-state flag, unlike
        // notifyStateChanged().
        updateHostDisplay (juce::AudioProcessorListener::ChangeDetails {});
    }

    auto& tempoTrack = engine.getTempoTrack();
    const double mapTempo = tempoTrack.getGeneralTempo();
    // Starts as the map's own tempo, so a host that gives none causes no change. With the map at
    // 120, a host tempo of 128 is set, while 0 leaves 120.
    double wanted = mapTempo;
    if (lastPositionInfo.has_value())
        if (auto bpm = lastPositionInfo->getBpm(); bpm.hasValue())
            wanted = *bpm;

    // A host that fills no usable tempo (0, negative, not finite) leaves the map alone.
    if (wanted != mapTempo && std::isfinite (wanted) && wanted > 0.0)
        engine.setTempo (wanted);
}
