#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Stands in for the internal synthesizer until it lands: a small sine instrument, enough
// to show that MIDI reaches the hosted device and audio comes back through the shell.
std::unique_ptr<juce::AudioProcessor> createStandInInstrument();
