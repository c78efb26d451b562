#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace juce
{
// The master reverb is the framework's own. Its dry path has a gain of 2 and its wet path of 3
// (scaled by the width), which the processor compensates after it.
using KvReverb = Reverb;
} // namespace juce
