#pragma once

#include "shell/AsyncEventManager.h"
#include "shell/AsyncTaskManager.h"
#include "shell/BaseAudioProcessor.h"
#include "shell/ProcessBlock.h"
#include "shell/StateChangeNotice.h"
#include "shell/sequencer/NotesOffRegister.h"
#include "shell/sequencer/Sequencer.h"

#include <atomic>
#include <memory>
#include <optional>

class MainController;
class DebugerComponent;

// The audio processor the host creates through the VST3 entry. It runs the shell's engine,
// whose one track hosts the internal synthesizer, and keeps the editor's body between
// editor windows.
class TavikStudioAudioProcessor : public BaseAudioProcessor
{
public:
    TavikStudioAudioProcessor();
    ~TavikStudioAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    void setCurrentProgram (int) override {}
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    // Lines for the developer console; they cost nothing unless the console is shown and enabled.
    void log (const juce::String& text);
    void log (const char* text);
    void logMidi (const juce::MidiBuffer& midi, int numSamples);

    void load (const void* data, int sizeInBytes, bool isProgram);
    void pollDAWInformations (juce::AudioPlayHead* head, int numSamples);

    // A change the user made to what the project state holds (any thread): the host is
    // told so that it marks its project unsaved. Not for what the host itself causes.
    void notifyStateChanged() noexcept { stateChanges.changed(); }

    // Starts the update check once per instance (its own source file).
    void notifyUpdate();

    // The shell editor registers its console here for its lifetime, so that the audio
    // thread never reaches a console that is being destroyed.
    void attachConsole (DebugerComponent* console);
    void detachConsole (DebugerComponent* console);

    juce::CriticalSection processLock;
    // Declared before the engine so that it outlives the synthesizer, which reports through it.
    StateChangeNotice stateChanges { [this] { updateHostDisplay (juce::AudioProcessorListener::ChangeDetails {}.withNonParameterStateChanged (true)); } };
    std::shared_ptr<juce::AudioProcessorEditor> keptEditor;
    std::shared_ptr<sequencer::Sequencer> sequencer;
    std::shared_ptr<MainController> mainController;
    std::atomic<bool> hostWasPlaying { false };
    std::unique_ptr<audiohelper::ProcessBlock> processBlockInfo;
    AsyncEventManager asyncEventManager { 10, false };
    AsyncTaskManager asyncTaskManager;
    std::atomic<bool> updateChecked { false };
    std::optional<juce::AudioPlayHead::PositionInfo> lastPositionInfo;
    sequencer::NotesOffRegister inputNotesOff;
    sequencer::NotesOffRegister outputNotesOff;

private:
    template <typename Sample>
    void _processBlock (juce::AudioBuffer<Sample>&, juce::MidiBuffer&);
    template <typename Sample>
    void bypassedBlock (juce::AudioBuffer<Sample>&, juce::MidiBuffer&);
    void reconcileNoteTables();
    DebugerComponent* lockedConsoleForWriting (const juce::SpinLock::ScopedTryLockType&);

    juce::SpinLock consoleLock;
    DebugerComponent* console = nullptr; // guarded by consoleLock

    juce::MidiBuffer stopNotesOff; // pre-sized; filled when the host stops

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavikStudioAudioProcessor)
};
