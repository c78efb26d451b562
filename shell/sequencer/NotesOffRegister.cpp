/*
 * Keeps one flag per channel and note, following the MIDI that passes, and later turns the flags
 * still set into note-offs. The allOff flag lets a release return before taking the lock when no
 * note has started since the last one.
 */
#include "shell/sequencer/NotesOffRegister.h"

namespace sequencer
{
NotesOffRegister::NotesOffRegister()
{
    for (auto& h : held)
        h = false;
}

void NotesOffRegister::registerNotesOff (const juce::MidiBuffer& midi)
{
    const juce::ScopedLock sl (lock);
    for (const auto meta : midi)
    {
        // Shorter messages, such as a two-byte program change, have no d[2] to read.
        if (meta.numBytes < 3)
            continue;
        const auto* d = meta.data;
        // For example, bytes 0x93 0x3c 0x64 give status 0x90, channel 4 and note 60, which is slot
        // (4 - 1) * 128 + 60 = 444.
        const int status = d[0] & 0xf0;
        const int channel = (d[0] & 0x0f) + 1;
        const int note = d[1] & 0x7f;

        if (status == 0x90 && d[2] > 0)
        {
            held[index (channel, note)] = true;
            allOff = false;
        }
        else if (status == 0x80 || status == 0x90)
        {
            held[index (channel, note)] = false;
        }
    }
}

void NotesOffRegister::unregisterNotesOff (juce::MidiBuffer& out, int samplePosition)
{
    if (allOff.load())
        return;

    const juce::ScopedLock sl (lock);
    for (int note = 0; note < numNotes; ++note)
    {
        for (int channel = 1; channel <= numChannels; ++channel)
        {
            auto& h = held[index (channel, note)];
            if (h.load())
            {
                h = false;
                out.addEvent (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0), samplePosition);
            }
        }
    }
    allOff = true;
}
} // namespace sequencer
