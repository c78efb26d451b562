/*
 * Feeds one audio processor with each block's MIDI, built from the events queued by sendNotes and
 * those the caller passes in. Both processBlock overloads share one template, which merges the
 * two, records started and ended notes in notesOff and then runs the processor. Stopping notes
 * uses the same queue: notesOff yields the note-offs and the next merge delivers them. Bypass
 * begins with one ordinary block that carries those note-offs.
 */
#include "shell/sequencer/PluginDevice.h"

namespace sequencer
{
namespace
{
constexpr int reservedMidiBytes = NotesOffRegister::maxNoteOffBytes + 8192;
}

PluginDevice::PluginDevice (juce::File file, std::unique_ptr<juce::AudioProcessor> p)
    : pluginFile (std::move (file)), processor (std::move (p))
{
    pendingMidi.ensureSize (reservedMidiBytes);
    merged.ensureSize (reservedMidiBytes);
    notesOffScratch.ensureSize (NotesOffRegister::maxNoteOffBytes);
}

PluginDevice::~PluginDevice() = default;

PluginDevice::OpenResult PluginDevice::open()
{
    if (processor != nullptr)
        return { {}, 1 };
    // Only the internal synthesizer is ever hosted; no plug-in file is loaded.
    return { "No plug-in to open: " + pluginFile.getFullPathName().toStdString(), 0 };
}

void PluginDevice::prepareToPlay (int newBlockSize, double newSampleRate)
{
    blockSize = newBlockSize;
    sampleRate = newSampleRate;
    if (processor == nullptr)
        return;

    // The buses change while the processor is released, and preparation comes last so that it sees
    // the final layout, rate and block size.
    processor->releaseResources();
    processor->enableAllBuses();

    const auto layout = processor->getBusesLayout();
    if (layout.inputBuses.size() == processor->getBusCount (true)
        && layout.outputBuses.size() == processor->getBusCount (false)
        && processor->checkBusesLayoutSupported (layout))
        processor->setBusesLayout (layout);

    processor->setRateAndBufferSizeDetails (newSampleRate, newBlockSize);
    processor->prepareToPlay (newSampleRate, newBlockSize);
}

void PluginDevice::triggerNotesOff()
{
    juce::MidiBuffer offs;
    // Taking the note-offs also clears their flags, so a second call queues nothing more for the
    // same notes.
    notesOff.unregisterNotesOff (offs, 0);
    sendNotes (offs);
}

void PluginDevice::setAudioPlayHead (juce::AudioPlayHead* head)
{
    if (processor != nullptr)
        processor->setPlayHead (head);
}

void PluginDevice::sendNotes (const juce::MidiBuffer& midi)
{
    const std::lock_guard<std::mutex> lg (pendingLock);
    pendingMidi.addEvents (midi, 0, -1, 0);
}

void PluginDevice::processBlock (juce::MidiBuffer& midi, juce::AudioBuffer<double>& audio, const PlayHead::Snapshot&)
{
    process (midi, audio);
}

void PluginDevice::processBlock (juce::MidiBuffer& midi, juce::AudioBuffer<float>& audio, const PlayHead::Snapshot&)
{
    process (midi, audio);
}

template <typename Sample>
void PluginDevice::process (juce::MidiBuffer& midi, juce::AudioBuffer<Sample>& audio)
{
    const int state = bypassState.load();
    if (state == 1)
    {
        int expected = 1;
        // Moves to 2 only while the request still stands, so a bypass switched off meanwhile stays
        // at 0. The local state remains 1, so this block still goes through processBlock and the
        // processor receives the note-offs.
        if (bypassState.compare_exchange_strong (expected, 2))
        {
            // Not triggerNotesOff(): its temporary buffer would allocate here.
            notesOffScratch.clear();
            notesOff.unregisterNotesOff (notesOffScratch, 0);
            // Must come before the merge below takes pendingLock: sendNotes locks the same mutex,
            // which is not recursive.
            sendNotes (notesOffScratch);
        }
    }

    merged.clear();
    bool queued = false;
    {
        const std::lock_guard<std::mutex> lg (pendingLock);
        if (! pendingMidi.isEmpty())
        {
            queued = true;
            // Queued events go in first, so at an equal sample position a queued note-off precedes
            // the caller's note-on and does not cut the new note.
            merged.addEvents (pendingMidi, 0, -1, 0);
            pendingMidi.clear();
        }
    }

    const bool incoming = ! midi.isEmpty();
    if (incoming)
        merged.addEvents (midi, 0, -1, 0);

    if (queued || incoming)
        notesOff.registerNotesOff (merged);

    midi.clear();
    midi.addEvents (merged, 0, -1, 0);

    if (processor == nullptr)
        return;

    if (state == 2)
        processor->processBlockBypassed (audio, midi);
    else
        processor->processBlock (audio, midi);
}
} // namespace sequencer
