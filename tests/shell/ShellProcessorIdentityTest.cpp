/*
 * Pins the name, channel counts and MIDI abilities that the processor reports to a host, using a
 * bare processor without preparing it.
 */
#include <gtest/gtest.h>

#include "shell/PluginProcessor.h"

TEST (ShellProcessorIdentity, NameJoinsProductSeparatorAndTranslatedSynthWord)
{
    TavikStudioAudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String (juce::CharPointer_UTF8 ("Tavik Synth_\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8")));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
}
