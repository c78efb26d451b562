/*
 * Builds the plug-in's processor around one engine, which the controller and the block helper are
 * both given, and takes it down again. The host's prepare and release calls go on to that engine,
 * and each window the host opens is wrapped around the one kept editor body. Console lines, also
 * from the audio thread, go through a pointer guarded by a spin lock: attaching and detaching wait
 * for it, while writers only try it and drop the line when it is taken.
 */
#include "shell/PluginProcessor.h"

#include "shell/MainController.h"
#include "shell/editor/DebugerComponent.h"
#include "shell/editor/MasterEditor.h"
#include "shell/editor/PluginEditor.h"

TavikStudioAudioProcessor::TavikStudioAudioProcessor()
    : BaseAudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The engine comes first, because the controller and the block helper below are constructed
    // from it.
    sequencer = std::make_shared<sequencer::Sequencer>();
    mainController = std::make_shared<MainController> (this, std::weak_ptr<sequencer::Sequencer> (sequencer));
    hostWasPlaying = false;
    processBlockInfo = std::make_unique<audiohelper::ProcessBlock> (*this, std::weak_ptr<sequencer::Sequencer> (sequencer).lock(),
                                                                     *sequencer->timeManager);
    // Room for two full tables: when the host stops, the note-offs of both the input and the
    // output table go into this one buffer. Reserving it here spares the audio thread an
    // allocation.
    stopNotesOff.ensureSize ((size_t) sequencer::NotesOffRegister::maxNoteOffBytes * 2);

    mainController->plugin.editorWidth = mainController->plugin.settings.defaultWidth;
    mainController->plugin.editorHeight = mainController->plugin.settings.defaultHeight;

    // The window's body is made at once, so that it is there before a host asks for a view.
    // It is not the active editor: a VST3 host gets a view only while there is none.
    keptEditor = std::make_shared<MasterEditor> (*this);
}

TavikStudioAudioProcessor::~TavikStudioAudioProcessor()
{
    // An editor that no host view ever took would otherwise outlive its processor.
    if (auto* editor = getActiveEditor())
        delete editor;

    // The body was built with a reference to this processor, so it is let go while the members are
    // still alive.
    keptEditor.reset();
    sequencer.reset();
}

const juce::String TavikStudioAudioProcessor::getName() const
{
    // The suffix goes through the translation table, so the name can vary with the language in
    // use; without an entry it stays as written.
    return juce::String ("Tavik Synth") + "_" + juce::translate (juce::String (juce::CharPointer_UTF8 ("\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8")));
}

void TavikStudioAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // The engine takes the block size before the rate, the reverse of the host's order. Swapped
    // arguments would still compile, as both convert implicitly.
    if (auto engine = processBlockInfo->sequencer)
        engine->prepareToPlay (samplesPerBlock, sampleRate);
}

void TavikStudioAudioProcessor::releaseResources()
{
    if (auto engine = processBlockInfo->sequencer)
        engine->releaseResources();
}

juce::AudioProcessorEditor* TavikStudioAudioProcessor::createEditor()
{
    // The caller owns the returned window; the body inside it is shared, so it survives the
    // window's deletion.
    return new TavikStudioAudioProcessorEditor (*this, keptEditor);
}

void TavikStudioAudioProcessor::attachConsole (DebugerComponent* c)
{
    const juce::SpinLock::ScopedLockType sl (consoleLock);
    console = c;
}

void TavikStudioAudioProcessor::detachConsole (DebugerComponent* c)
{
    const juce::SpinLock::ScopedLockType sl (consoleLock);
    // Only the registered console is removed. If B attached before A detached, A's late call
    // leaves B in place.
    if (console == c)
        console = nullptr;
}

// The caller passes its own lock attempt and must keep it until it has finished with the returned
// pointer, since detachConsole() waits on that same lock.
DebugerComponent* TavikStudioAudioProcessor::lockedConsoleForWriting (const juce::SpinLock::ScopedTryLockType& held)
{
    // A busy lock means the console is being attached or torn down: skip the line rather
    // than wait on the audio thread.
    if (! held.isLocked() || console == nullptr || ! console->isWritable())
        return nullptr;
    return console;
}

void TavikStudioAudioProcessor::log (const juce::String& text)
{
    const juce::SpinLock::ScopedTryLockType held (consoleLock);
    if (auto* c = lockedConsoleForWriting (held))
        c->add (text);
}

void TavikStudioAudioProcessor::log (const char* text)
{
    const juce::SpinLock::ScopedTryLockType held (consoleLock);
    // The String is built only once a console accepts the line, so a literal costs no allocation
    // otherwise.
    if (auto* c = lockedConsoleForWriting (held))
        c->add (juce::String (text));
}

void TavikStudioAudioProcessor::logMidi (const juce::MidiBuffer& midi, int numSamples)
{
    if (midi.isEmpty())
        return;

    const juce::SpinLock::ScopedTryLockType held (consoleLock);
    auto* c = lockedConsoleForWriting (held);
    if (c == nullptr)
        return;

    // Stays 0 when a play head gives no usable position. Otherwise it counts whole quarter notes
    // from the host, or samples from the engine when there is no play head.
    long long time = 0;
    if (auto* head = getPlayHead())
    {
        const auto position = head->getPosition();
        if (position.hasValue())
            if (auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
                time = (long long) juce::jlimit (-9.0e15, 9.0e15, std::trunc (*ppq));
    }
    else if (processBlockInfo != nullptr)
    {
        // Steps back by one block, but not below zero: position 1024 with 512 samples gives 512,
        // position 0 gives 0.
        time = juce::jmax ((long long) 0, (long long) processBlockInfo->sequencer->playHead->position.load() - numSamples);
    }

    // The console gets its own copy, because the block's buffer is cleared and reused by the
    // caller.
    c->add (time, std::make_shared<juce::MidiBuffer> (midi));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TavikStudioAudioProcessor();
}
