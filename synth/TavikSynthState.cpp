// STANDING IN for the synth state writer and reader (being built on the synth-state
// branch); replaced when that lands. Writes nothing and loads nothing.
#include "synth/TavikSynthAudioProcessor.h"

void TavikSynthAudioProcessor::getState (juce::MemoryBlock& destData, bool)
{
    destData.reset();
}

bool TavikSynthAudioProcessor::setState (const void*, int, bool)
{
    return false;
}
