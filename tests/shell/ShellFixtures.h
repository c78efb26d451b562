#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace shelltest
{
// A hosted processor that records what reaches it and outputs a constant, so that tests
// see the MIDI a device merged and which path ran.
class RecordingProcessor : public juce::AudioProcessor
{
public:
    RecordingProcessor()
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}

    // Holds one processing call, so the number of entries is also the number of times the
    // instrument ran.
    struct Block
    {
        std::vector<juce::MidiMessage> midi;
        bool bypassed = false;
    };

    const juce::String getName() const override { return "Recorder"; }
    void prepareToPlay (double rate, int block) override { preparedRate = rate; preparedBlock = block; }
    void releaseResources() override {}
    // Both sample types and both paths end in record; only the flag tells later which path was
    // used.
    void processBlock (juce::AudioBuffer<float>& a, juce::MidiBuffer& m) override { record (a, m, false); }
    void processBlock (juce::AudioBuffer<double>& a, juce::MidiBuffer& m) override { record (a, m, false); }
    void processBlockBypassed (juce::AudioBuffer<float>& a, juce::MidiBuffer& m) override { record (a, m, true); }
    void processBlockBypassed (juce::AudioBuffer<double>& a, juce::MidiBuffer& m) override { record (a, m, true); }
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& dest) override { dest.replaceAll (sound.getData(), sound.getSize()); }
    // Restored data is ignored, so what getStateInformation returns depends only on the sound
    // field.
    void setStateInformation (const void*, int) override {}

    std::vector<Block> blocks;
    juce::MemoryBlock sound; // what it saves as its state
    float output = 0.5f;
    double preparedRate = 0;
    int preparedBlock = 0;

private:
    // Copies the events, because the caller may clear or reuse its buffer after the call. The
    // output is then overwritten with the constant, or with zeros when bypassed, so the audio also
    // reveals the path.
    template <typename S>
    void record (juce::AudioBuffer<S>& audio, juce::MidiBuffer& midi, bool bypassed)
    {
        Block b;
        b.bypassed = bypassed;
        for (const auto meta : midi)
        {
            auto m = meta.getMessage();
            // The position in the block replaces the message's own time stamp, so tests can
            // compare it as a sample offset.
            m.setTimeStamp (meta.samplePosition);
            b.midi.push_back (m);
        }
        blocks.push_back (b);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (audio.getWritePointer (ch), (S) (bypassed ? 0 : output), audio.getNumSamples());
    }
};

// A host transport the test sets by hand.
class HostPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        // Without hasBpm the field stays unset, which differs from reporting a tempo of 0.
        if (hasBpm)
            info.setBpm (bpm);
        info.setPpqPosition (ppq);
        return info;
    }

    bool playing = false;
    bool hasBpm = true;
    double bpm = 120.0;
    double ppq = 0.0;
};

// Each pair is a message and its sample position. The buffer sorts by position, and events at the
// same position keep the order of the list.
inline juce::MidiBuffer midiOf (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
{
    juce::MidiBuffer b;
    for (auto& e : events)
        b.addEvent (e.first, e.second);
    return b;
}

// Reads the events in buffer order and, like the recorder, puts the sample position into the time
// stamp.
inline std::vector<juce::MidiMessage> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<juce::MidiMessage> out;
    for (const auto meta : midi)
    {
        auto m = meta.getMessage();
        m.setTimeStamp (meta.samplePosition);
        out.push_back (m);
    }
    return out;
}
} // namespace shelltest
