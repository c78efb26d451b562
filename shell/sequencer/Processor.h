#pragma once

#include "shell/sequencer/PlayHead.h"
#include "shell/sequencer/WithID.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace sequencer
{
// What processes audio in the engine: the engine itself, its tracks and their devices.
class Processor
{
public:
    virtual ~Processor() = default;
    virtual void prepareToPlay (int blockSize, double sampleRate) = 0;
    virtual void processBlock (juce::MidiBuffer&, juce::AudioBuffer<double>&, const PlayHead::Snapshot&) = 0;
    virtual void processBlock (juce::MidiBuffer&, juce::AudioBuffer<float>&, const PlayHead::Snapshot&) = 0;
    virtual void releaseResources() = 0;
    virtual void triggerNotesOff() = 0;
    virtual void setAudioPlayHead (juce::AudioPlayHead*) = 0;
};

class Device : public Processor, public WithID
{
};
} // namespace sequencer
