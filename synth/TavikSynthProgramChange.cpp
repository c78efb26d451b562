// Program change: fade out, load the chosen preset once the output is silent, fade back in.
// Only the audio block moves the fade: when no block runs (the processor inactive, the
// host's audio stopped) nobody hears the switch, and the preset loads without waiting.
#include "shell/presets/Presets.h"
#include "synth/TavikSynthAudioProcessor.h"

void TavikSynthAudioProcessor::setCurrentProgram (int program)
{
    const Presets catalogue (true);
    // A number outside the catalogue names no preset: the sound stays as it is.
    if (program < 0 || program >= (int) catalogue.presets.size())
        return;

    // A preset file that is not a regular file or far too large is refused before anything
    // fades: the sound and a change under way stay as they are.
    juce::MemoryBlock content;
    const auto read = catalogue.presets[(size_t) program].read (content);
    presetFileProblem = read.reason;
    if (! read.wasRead())
    {
        if (onProgramChangeEnded != nullptr)
            onProgramChangeEnded (program, false);
        return;
    }
    pendingPreset = std::move (content);
    pendingProgram = program;

    if (! isActive.load())
        return endProgramChange();

    {
        const juce::ScopedLock sl (stateLock);
        programFade.setTargetValue (0.0f);
    }
    blocksSeenByProgramChange = blocksRendered.load (std::memory_order_relaxed);
    lastBlockSeenMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (1);
}

double TavikSynthAudioProcessor::programChangeWaitLimitMs() const // caller holds stateLock
{
    // The fade's own length, plus two block periods for a host that renders in large or
    // unevenly spaced blocks.
    constexpr double fadeMs = 10.0;
    const double blockMs = sampleRate > 0.0 ? 1000.0 * preparedBlockSize / sampleRate : 0.0;
    return fadeMs + 2.0 * blockMs;
}

void TavikSynthAudioProcessor::timerCallback()
{
    float target = 0.0f, value = 0.0f;
    double waitLimitMs = 0.0;
    {
        const juce::ScopedLock sl (stateLock);
        target = programFade.getTargetValue();
        value = programFade.getCurrentValue();
        waitLimitMs = programChangeWaitLimitMs();
    }

    // A change waits only while the fade heads for silence.
    if (target != 0.0f)
    {
        stopTimer();
        return;
    }

    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto blocks = blocksRendered.load (std::memory_order_relaxed);
    if (blocks != blocksSeenByProgramChange)
    {
        blocksSeenByProgramChange = blocks;
        lastBlockSeenMs = now;
    }
    const bool blocksStopped = now - lastBlockSeenMs > waitLimitMs;

    // The ramp lands exactly on 0 on its last step.
    if (value == 0.0f || blocksStopped || ! isActive.load())
        endProgramChange();
}

void TavikSynthAudioProcessor::endProgramChange()
{
    stopTimer();
    const bool loaded = setState (pendingPreset.getData(), (int) pendingPreset.getSize(), false);
    if (! loaded)
    {
        // An unreadable preset: bring the previous sound back.
        const juce::ScopedLock sl (stateLock);
        programFade.setTargetValue (1.0f);
    }
    if (onProgramChangeEnded != nullptr)
        onProgramChangeEnded (pendingProgram, loaded);
}
