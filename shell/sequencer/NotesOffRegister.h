#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace sequencer
{
// The notes that are sounding, so that each can be released on the channel it was
// started on.
class NotesOffRegister
{
public:
    NotesOffRegister();

    // Note-ons (velocity above 0) mark a note held on its channel; note-offs and note-ons
    // with velocity 0 clear it.
    void registerNotesOff (const juce::MidiBuffer& midi);

    // Adds a note-off (velocity 0) for every held note, on its own channel, at
    // samplePosition, and forgets them. Returns at once when nothing is held.
    void unregisterNotesOff (juce::MidiBuffer& out, int samplePosition);

    bool isHeld (int channel, int note) const { return held[index (channel, note)].load(); }
    void clear (int channel, int note) { held[index (channel, note)] = false; }
    void setAllOff() { allOff = true; }
    bool isAllOff() const { return allOff.load(); }

    static constexpr int numChannels = 16;
    static constexpr int numNotes = 128;
    // Storage a MidiBuffer needs to take every possible note-off at once.
    static constexpr int maxNoteOffBytes = numChannels * numNotes * 16;

private:
    static size_t index (int channel, int note) { return (size_t) ((channel - 1) * numNotes + note); }

    juce::CriticalSection lock;
    std::array<std::atomic<bool>, (size_t) (numChannels * numNotes)> held;
    std::atomic<bool> allOff { true };
};
} // namespace sequencer
