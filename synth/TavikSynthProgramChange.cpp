// STANDING IN for program change (being built on the synth-state branch); replaced when
// that lands. Ignores the request.
#include "synth/TavikSynthAudioProcessor.h"

void TavikSynthAudioProcessor::setCurrentProgram (int) {}

void TavikSynthAudioProcessor::timerCallback() { stopTimer(); }
