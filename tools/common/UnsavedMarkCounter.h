#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Counts the times a processor tells its host that its state changed outside its parameters:
// what JUCE's VST3 wrapper sends as IComponentHandler2::setDirty (true), which a DAW shows as
// an unsaved project, and what JUCE's VST3 hosting reports back for a loaded plug-in's setDirty.
struct UnsavedMarkCounter : juce::AudioProcessorListener
{
    explicit UnsavedMarkCounter (juce::AudioProcessor& p) : processor (p) { p.addListener (this); }
    ~UnsavedMarkCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
        {
            ++count;
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        }
    }

    juce::AudioProcessor& processor;
    int count = 0;
    bool onMessageThread = true; // every notice so far came on the message thread
};
