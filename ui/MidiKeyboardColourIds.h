#pragma once

// The colour ids of JUCE's MIDI keyboard component. No window of ours shows a keyboard, so the
// audio-utilities module that holds it (and the audio-device module it needs) is not built; the
// look and feel still sets these colours, for any keyboard drawn with it. The tests check these
// numbers against JUCE's own.
namespace MidiKeyboardColourIds
{
enum
{
    whiteNoteColourId = 0x1005000,
    blackNoteColourId = 0x1005001,
    keySeparatorLineColourId = 0x1005002,
    mouseOverKeyOverlayColourId = 0x1005003,
    keyDownOverlayColourId = 0x1005004,
    shadowColourId = 0x1005006
};
} // namespace MidiKeyboardColourIds
