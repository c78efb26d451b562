#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The synthesiser's one sound: valid for every note and channel, carries no data.
class WavetableSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};
