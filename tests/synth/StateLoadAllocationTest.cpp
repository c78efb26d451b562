// A state load holds stateLock, which the audio block waits for, only to put prepared values
// in place: nothing in that section allocates or frees, however large the state and
// whichever way it arrives (the host, a program change, a project or program through the
// shell). Each load switches waves, unison counts and controller maps, so that the old
// tables, copies and lists are let go.
#include "shell/ControllerFixture.h"
#include "synth/StateLoadLock.h"
#include "synth/SynthTestSupport.h"
#include "synth/support/AllocationWatch.h"
#include "synth/support/CraftedState.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace synthtest;

namespace
{
constexpr size_t mib = 1 << 20;

// Every locked section of a load, with what the loading thread allocated and freed in it.
struct LockedSections
{
    int count = 0;
    allocwatch::Counts total;
    std::optional<allocwatch::Scope> open;
};
LockedSections sections;

void watchSection (bool held)
{
    if (held)
    {
        sections.open.emplace();
        return;
    }
    const auto c = sections.open->counts();
    sections.open.reset();
    ++sections.count;
    sections.total.allocations += c.allocations;
    sections.total.frees += c.frees;
    sections.total.mallocs += c.mallocs;
    sections.total.mallocFrees += c.mallocFrees;
}

// Runs `load` with the locked sections watched; says what they did.
LockedSections watchLoad (const std::function<void()>& load)
{
    sections = {};
    StateLoadLock::observer = watchSection;
    load();
    StateLoadLock::observer = nullptr;
    return std::move (sections);
}

void expectNothingAllocated (const LockedSections& s)
{
    EXPECT_EQ (s.count, 1);
    EXPECT_EQ (s.total.allocations, 0);
    EXPECT_EQ (s.total.frees, 0);
    EXPECT_EQ (s.total.mallocs, 0);
    EXPECT_EQ (s.total.mallocFrees, 0);
}

juce::MemoryBlock stateWith (const char* wave, int unison, int pairs, bool withMap)
{
    auto synth = makeSynth();
    synth->setOsc1WaveFile (synth->wavePresets.getWave (wave));
    synth->setOsc2WaveFile (synth->wavePresets.getWave (wave));
    synth->setNumUnisonVoices (unison);
    for (int n = 0; n < pairs; ++n)
        synth->assignController (20 + n, SynthParameter::reverbWidth);
    juce::MemoryBlock b;
    synth->getState (b, withMap);
    return b;
}

// Two sounds that differ in every part a load replaces; the second also crafted.
struct Sounds
{
    explicit Sounds (bool withMap)
        : first (stateWith ("Yaz", 8, 1, withMap)), second (stateWith ("PianoKey", 4, 2, withMap)) {}
    juce::MemoryBlock first, second;
};

// Busy voices: every note sounding with its unison copies, as in a song.
void playChord (TavikSynthAudioProcessor& synth)
{
    render (synth, 512);
    juce::MidiBuffer midi;
    for (int n = 0; n < 16; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + n * 3, 0.9f), 0);
    render (synth, 512, midi);
}

struct Load
{
    const char* what;
    juce::MemoryBlock bytes;
    juce::String wave;
};
} // namespace

TEST (StateLoadAllocation, TheWatchCountsBothAllocatorsOnTheLoadingThread)
{
    allocwatch::Scope watch;
    ::operator delete (::operator new (16)); // direct calls: never elided
    void* volatile block = std::malloc (16);
    std::free (block);
    EXPECT_EQ (watch.counts().allocations, 1);
    EXPECT_EQ (watch.counts().frees, 1);
    if (allocwatch::countsMallocFamily())
    {
        EXPECT_EQ (watch.counts().mallocs, 1);
        EXPECT_EQ (watch.counts().mallocFrees, 1);
    }
}

TEST (StateLoadAllocation, HostStatesNormalAndCraftedAllocateNothingUnderTheLock)
{
    const Sounds sounds (true);
    auto synth = makeSynth();
    synth->setStateInformation (sounds.first.getData(), (int) sounds.first.getSize());
    playChord (*synth);

    const std::vector<Load> loads {
        { "normal", sounds.second, "PianoKey" },
        { "normal back", sounds.first, "Yaz" },
        { "crafted 2 MiB", craftedstate::ofSize (sounds.second, 2 * mib), "PianoKey" },
        { "after the crafted one", sounds.first, "Yaz" },
    };
    const auto pairsIn = [&] (const Load& load) { return load.wave == "Yaz" ? 1u : 2u; };
    for (const auto& load : loads)
    {
        SCOPED_TRACE (load.what);
        expectNothingAllocated (watchLoad ([&] { synth->setStateInformation (load.bytes.getData(), (int) load.bytes.getSize()); }));
        EXPECT_EQ (synth->osc1Wave.name, load.wave);
        EXPECT_EQ (synth->midiCCManager.controlPairs.size(), pairsIn (load));
    }
}

TEST (StateLoadAllocation, ProgramChangesToNormalAndCraftedPresetFilesAllocateNothingUnderTheLock)
{
    const Sounds sounds (false);
    const Presets empty (false);
    auto userFolder = empty.presetsFolder.getChildFile ("User");
    ASSERT_TRUE (userFolder.createDirectory());
    const std::vector<Load> loads {
        { "Normal", sounds.second, "PianoKey" },
        { "Back", sounds.first, "Yaz" },
        { "Crafted", craftedstate::ofSize (sounds.second, Presets::maxPresetFileSize), "PianoKey" },
    };
    for (const auto& load : loads)
        ASSERT_TRUE (userFolder.getChildFile (juce::String (load.what) + empty.extension).replaceWithData (load.bytes.getData(), load.bytes.getSize()));

    auto synth = makeSynth();
    synth->setStateInformation (sounds.first.getData(), (int) sounds.first.getSize());
    playChord (*synth);
    for (const auto& load : loads)
    {
        SCOPED_TRACE (load.what);
        const auto number = Presets (true).getPresetIndex (-1, load.what, "User");
        ASSERT_GE (number, 0);
        const auto s = watchLoad ([&] {
            synth->setCurrentProgram (number);
            render (*synth, 4096); // the fade reaches silence; the timer then loads
            for (int i = 0; i < 200 && synth->isTimerRunning(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        });
        expectNothingAllocated (s);
        EXPECT_EQ (synth->osc1Wave.name, load.wave);
    }
    userFolder.deleteRecursively();
}

TEST (StateLoadAllocation, ProjectsAndProgramsThroughTheShellAllocateNothingUnderTheLock)
{
    const Sounds sounds (true);
    shelltest::Controller shell;
    auto& synth = shell.synth();
    synth.setStateInformation (sounds.first.getData(), (int) sounds.first.getSize());
    playChord (synth);

    juce::MemoryBlock project;
    shell.processor.getStateInformation (project);
    const std::vector<Load> loads {
        { "project", craftedstate::projectWithSynthPart (project, sounds.second), "PianoKey" },
        { "crafted project", craftedstate::projectWithSynthPart (project, craftedstate::ofSize (sounds.first, 2 * mib)), "Yaz" },
        { "program", sounds.second, "PianoKey" },
    };
    for (const auto& load : loads)
    {
        SCOPED_TRACE (load.what);
        const bool isProgram = juce::String (load.what) == "program";
        expectNothingAllocated (watchLoad ([&] {
            if (isProgram)
                shell.processor.setCurrentProgramStateInformation (load.bytes.getData(), (int) load.bytes.getSize());
            else
                shell.processor.setStateInformation (load.bytes.getData(), (int) load.bytes.getSize());
        }));
        EXPECT_EQ (synth.osc1Wave.name, load.wave);
    }
}
