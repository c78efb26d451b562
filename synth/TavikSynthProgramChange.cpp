// Program change: fade out, load the chosen preset once the output is silent, fade back in.
#include "shell/presets/Presets.h"
#include "synth/TavikSynthAudioProcessor.h"

void TavikSynthAudioProcessor::setCurrentProgram (int program)
{
    const Presets catalogue (true);
    // A number outside the catalogue names no preset: the sound stays as it is.
    if (program < 0 || program >= (int) catalogue.presets.size())
        return;

    const auto& preset = catalogue.presets[(size_t) program];
    pendingPreset.reset();
    if (preset.dataSize != 0)
        pendingPreset.append (preset.data, (size_t) preset.dataSize);
    else
        preset.presetFile.loadFileAsData (pendingPreset); // a missing file leaves it empty

    {
        const juce::ScopedLock sl (stateLock);
        programFade.setTargetValue (0.0f);
    }
    startTimer (1);
}

void TavikSynthAudioProcessor::timerCallback()
{
    float target = 0.0f, value = 0.0f;
    {
        const juce::ScopedLock sl (stateLock);
        target = programFade.getTargetValue();
        value = programFade.getCurrentValue();
    }

    // A change waits only while the fade heads for silence.
    if (target != 0.0f)
    {
        stopTimer();
        return;
    }
    // The ramp lands exactly on 0 on its last step.
    if (value != 0.0f)
        return;

    if (! setState (pendingPreset.getData(), (int) pendingPreset.getSize(), false))
    {
        // An unreadable preset: bring the previous sound back and end the change.
        {
            const juce::ScopedLock sl (stateLock);
            programFade.setTargetValue (1.0f);
        }
        stopTimer();
    }
}
