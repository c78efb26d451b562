#include "shell/PluginProcessor.h"

TavikStudioAudioProcessor::TavikStudioAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

const juce::String TavikStudioAudioProcessor::getName() const
{
    return juce::String ("Tavik Synth") + "_" + juce::translate (juce::String (juce::CharPointer_UTF8 ("\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8")));
}

void TavikStudioAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    midi.clear();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TavikStudioAudioProcessor();
}
