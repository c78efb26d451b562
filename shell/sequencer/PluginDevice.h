#pragma once

#include "shell/sequencer/NotesOffRegister.h"
#include "shell/sequencer/Processor.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace sequencer
{
// A device hosting one audio processor (the internal synthesizer). Other threads queue
// MIDI for it; each block merges that queue into the host's MIDI before the processor runs.
class PluginDevice : public Device
{
public:
    struct OpenResult
    {
        std::string message;
        int code = 0; // 1 success, 0 failure
    };

    PluginDevice (juce::File file, std::unique_ptr<juce::AudioProcessor> processor);
    ~PluginDevice() override;

    void prepareToPlay (int blockSize, double sampleRate) override;
    void processBlock (juce::MidiBuffer&, juce::AudioBuffer<double>&, const PlayHead::Snapshot&) override;
    void processBlock (juce::MidiBuffer&, juce::AudioBuffer<float>&, const PlayHead::Snapshot&) override;
    void releaseResources() override {}
    void triggerNotesOff() override;
    void setAudioPlayHead (juce::AudioPlayHead*) override;

    virtual OpenResult open();
    virtual bool isOpen() const { return processor != nullptr; }
    // Any thread: the events are played at the start of the next block.
    virtual void sendNotes (const juce::MidiBuffer& midi);
    virtual void setByPass (bool bypass) { bypassState = bypass ? 1 : 0; }
    virtual bool isByPassed() const { return bypassState.load() != 0; }

    juce::AudioProcessor* getProcessor() const { return processor.get(); }

    const juce::File pluginFile;
    const std::unique_ptr<juce::AudioProcessor> processor;
    NotesOffRegister notesOff;
    std::atomic<int32_t> blockSize { 0 };
    std::atomic<double> sampleRate { 0.0 };
    std::atomic<int32_t> bypassState { 0 }; // 0 active, 1 bypass requested, 2 bypassed

private:
    template <typename Sample>
    void process (juce::MidiBuffer&, juce::AudioBuffer<Sample>&);

    // Queued MIDI, one buffer kept at its size so that appending (even from the audio
    // thread, as the host-stop note-offs are) does not allocate.
    std::mutex pendingLock;
    juce::MidiBuffer pendingMidi;
    juce::MidiBuffer merged;       // audio thread: the block's MIDI being built
    juce::MidiBuffer notesOffScratch; // audio thread: note-offs queued when bypass starts
};
} // namespace sequencer
