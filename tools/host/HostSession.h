#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// One loaded instance of a VST3 plug-in, driven the way a host drives it.
class HostSession
{
public:
    struct Identity
    {
        juce::String name, vendor, version, category;
        int inputs = 0, outputs = 0;
        bool isInstrument = false, acceptsMidi = false, producesMidi = false;
    };

    // Loads the first plug-in of the bundle at an absolute path; empty on failure.
    static std::unique_ptr<HostSession> load (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);

    ~HostSession();

    Identity getIdentity() const;

    // Plays the MIDI sequence (times in seconds) and renders `seconds` of stereo audio.
    juce::AudioBuffer<float> render (const juce::MidiMessageSequence& midi, double seconds);

    juce::MemoryBlock saveState();
    void restoreState (const juce::MemoryBlock& state);

    juce::AudioPluginInstance& getInstance() { return *instance; }

    // The host's saved state wraps the plug-in's own component state; these take it out and
    // put a (possibly damaged) one back, so tests can reach the plug-in's state reader.
    static juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState);
    static juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component);

private:
    HostSession() = default;

    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    double sampleRate = 44100.0;
    int blockSize = 512;
};
