#pragma once

#include "shell/sequencer/Sequencer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace audiohelper
{
// The shell's transport tracker: mirrors the engine's transport into a host-style
// position record each block. It shares ownership of the engine, which lives as long as it.
class ProcessBlock
{
public:
    ProcessBlock (juce::AudioProcessor& processor, std::shared_ptr<sequencer::Sequencer> engine, sequencer::TimeManager& timeManager);

    void updateInfoFromPlayHead (int numSamples, bool fromHost);

    const juce::AudioPlayHead::CurrentPositionInfo& getInfo() const { return info; }

    juce::AudioProcessor& processor;
    const std::shared_ptr<sequencer::Sequencer> sequencer;
    sequencer::TimeManager& timeManager;

private:
    juce::AudioPlayHead::CurrentPositionInfo info;
};
} // namespace audiohelper
