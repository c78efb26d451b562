#pragma once

#include "synth/engine/WavetableVoice.h"

// Tests' switches on a voice's rest: a render in full instead of the skip, and the count of
// pieces that were skipped.
struct WavetableVoiceTestAccess
{
    static void renderRestInFull (WavetableVoice& v) { v.skipsAtRest = false; }
    static juce::int64 piecesAtRest (const WavetableVoice& v) { return v.piecesAtRest; }
};
