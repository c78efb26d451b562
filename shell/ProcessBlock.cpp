/*
 * Rewrites four fields of the position record from the sequencer's play head and the time
 * manager's rate and player on each update; the other fields are left alone.
 */
#include "shell/ProcessBlock.h"

namespace audiohelper
{
ProcessBlock::ProcessBlock (juce::AudioProcessor& p, std::shared_ptr<sequencer::Sequencer> engine, sequencer::TimeManager& tm)
    : processor (p), sequencer (std::move (engine)), timeManager (tm)
{
}

void ProcessBlock::updateInfoFromPlayHead (int, bool)
{
    const auto samples = sequencer->playHead->position.load();
    const double rate = timeManager.getSampleRate();

    info.timeInSamples = samples;
    // Stays 0 until a rate is known; 88200 samples at 44100 give 2.0.
    info.timeInSeconds = rate > 0.0 ? (double) samples / rate : 0.0;
    info.ppqPosition = sequencer::ATime::convert ({ sequencer::ATime::samples, (double) samples, &timeManager },
                                                  sequencer::ATime::quarterNotes).value;
    info.isPlaying = timeManager.player->playing.load();
}
} // namespace audiohelper
