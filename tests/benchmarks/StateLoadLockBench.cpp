// How long a state load keeps the audio thread out of stateLock: a probe thread takes the
// lock back to back, as the audio block does, while another thread loads states whose
// waves and settings differ, into a synthesizer with every voice and unison copy in use.
// Crafted states (a real state padded with empty elements up to a size cap) should keep
// the wait of a normal load: the lock's hold must not grow with the file.
#include <benchmark/benchmark.h>

#include "shell/MainController.h"
#include "shell/PluginProcessor.h"
#include "shell/presets/Presets.h"
#include "synth/StateLoadLock.h"
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/support/CraftedState.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr size_t mib = 1 << 20;

juce::MemoryBlock stateWith (const char* wave1, const char* wave2, int unison, bool withControllerMap)
{
    TavikSynthAudioProcessor synth;
    synth.prepareToPlay (48000.0, 512);
    synth.setOsc1WaveFile (synth.wavePresets.getWave (wave1));
    synth.setOsc2WaveFile (synth.wavePresets.getWave (wave2));
    synth.forEachVoiceLocked ([unison] (WavetableVoice& v) {
        v.setNumUnisonVoices (unison);
        v.setUnisonActive (true);
    });
    synth.assignController (20, SynthParameter::reverbWidth);
    synth.assignController (21, SynthParameter::filter1Cutoff);
    juce::MemoryBlock state;
    if (withControllerMap)
        synth.getStateInformation (state);
    else
        synth.getCurrentProgramStateInformation (state);
    return state;
}

using StatePair = std::pair<juce::MemoryBlock, juce::MemoryBlock>;

// The loading thread's own time inside the locked section, in CPU time too: on a busy
// machine the probe's wait also holds the time the loader was preempted while holding it.
struct LockHold
{
    double startWallUs = 0.0, startCpuUs = 0.0;
    double longestWallUs = 0.0, longestCpuUs = 0.0;
};
LockHold hold;

double cpuMicroseconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec * 1.0e-3;
}

double wallMicroseconds()
{
    return std::chrono::duration<double, std::micro> (Clock::now().time_since_epoch()).count();
}

void timeHold (bool held)
{
    if (held)
    {
        hold.startWallUs = wallMicroseconds();
        hold.startCpuUs = cpuMicroseconds();
        return;
    }
    hold.longestCpuUs = std::max (hold.longestCpuUs, cpuMicroseconds() - hold.startCpuUs);
    hold.longestWallUs = std::max (hold.longestWallUs, wallMicroseconds() - hold.startWallUs);
}

const StatePair& normalPresets()
{
    static const StatePair states { stateWith ("Yaz", "Vow01", 8, false), stateWith ("PianoKey", "FM02", 6, false) };
    return states;
}

const StatePair& normalHostStates()
{
    static const StatePair states { stateWith ("Yaz", "Vow01", 8, true), stateWith ("PianoKey", "FM02", 6, true) };
    return states;
}

// What crafted states are made of: on the built-in waves, so that a load builds no tables
// (and makes no large allocation) between freeing its parsed tree and taking the lock; the
// allocator's tidy-up of the tree's blocks is then paid by whatever first allocates or
// frees a large block after that point.
const juce::MemoryBlock& classicSound (bool withControllerMap)
{
    static const juce::MemoryBlock preset = stateWith ("Classic", "Classic", 4, false);
    static const juce::MemoryBlock hostState = stateWith ("Classic", "Classic", 4, true);
    return withControllerMap ? hostState : preset;
}

// Every voice sounding with its unison copies, as in a busy song.
void playChord (TavikSynthAudioProcessor& synth)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    synth.processBlock (buffer, midi); // silent voices take over their unison copies
    for (int n = 0; n < 16; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + n * 3, 0.9f), 0);
    synth.processBlock (buffer, midi);
}

// Runs `load(i)` `loads` times while the probe measures its longest wait for the lock (in
// microseconds); also reports the longest hold seen by the loader and the longest load as a
// whole (the loading thread's time).
void measureLongestWait (benchmark::State& state, TavikSynthAudioProcessor& synth, int loads,
                         const std::function<void (int)>& load)
{
    playChord (synth);

    std::vector<double> longestPerRound;
    double longest = 0.0, longestLoadMs = 0.0;
    hold = {};
    StateLoadLock::observer = timeHold;
    for (auto _ : state)
    {
        std::atomic<bool> stop { false };
        double roundLongest = 0.0;
        std::thread probe ([&] {
            while (! stop.load())
            {
                // Only a lock found taken counts as a wait: on a busy machine the probe is
                // also preempted at times, which is no wait for the lock.
                if (synth.stateLock.tryEnter())
                {
                    synth.stateLock.exit();
                    continue;
                }
                const auto t0 = Clock::now();
                synth.withStateLock ([] {});
                const auto us = std::chrono::duration<double, std::micro> (Clock::now() - t0).count();
                roundLongest = std::max (roundLongest, us);
            }
        });
        for (int i = 0; i < loads; ++i)
        {
            const auto t0 = Clock::now();
            load (i);
            longestLoadMs = std::max (longestLoadMs, std::chrono::duration<double, std::milli> (Clock::now() - t0).count());
        }
        stop = true;
        probe.join();
        longestPerRound.push_back (roundLongest);
        longest = std::max (longest, roundLongest);
    }
    StateLoadLock::observer = nullptr;
    std::sort (longestPerRound.begin(), longestPerRound.end());
    state.counters["longest_hold_us"] = hold.longestWallUs;
    state.counters["longest_hold_cpu_us"] = hold.longestCpuUs;
    state.counters["longest_wait_us"] = longest;
    state.counters["median_round_longest_wait_us"] = longestPerRound[longestPerRound.size() / 2];
    state.counters["longest_load_ms"] = longestLoadMs;
}

// A normal state and a crafted one of `bytes` bytes in turn, loaded straight into the synth
// (a program change's preset when `asHostState` is false, the host's saved state otherwise).
void measureSynthLoads (benchmark::State& state, const StatePair& normal, size_t bytes, bool asHostState, int loads)
{
    const StatePair states { normal.first, craftedstate::ofSize (classicSound (asHostState), bytes) };
    state.counters["crafted_bytes"] = (double) states.second.getSize();

    TavikSynthAudioProcessor synth;
    synth.prepareToPlay (48000.0, 512);
    synth.setStateInformation (states.first.getData(), (int) states.first.getSize());
    measureLongestWait (state, synth, loads, [&] (int i) {
        const auto& s = i % 2 == 0 ? states.second : states.first;
        synth.setState (s.getData(), (int) s.getSize(), asHostState);
    });
}

// A project of exactly `bytes` bytes: the crafted synth state fills what the shell's model
// record leaves.
juce::MemoryBlock craftedProject (TavikStudioAudioProcessor& shell, size_t bytes)
{
    juce::MemoryBlock fresh;
    shell.getStateInformation (fresh);
    const auto synthPart = craftedstate::ofSize (classicSound (true), bytes - craftedstate::projectOverhead (fresh));
    return craftedstate::projectWithSynthPart (fresh, synthPart);
}
} // namespace

static void BM_StateLoadLongestLockWait (benchmark::State& state)
{
    TavikSynthAudioProcessor synth;
    synth.prepareToPlay (48000.0, 512);
    const auto& states = normalPresets();
    synth.setStateInformation (states.first.getData(), (int) states.first.getSize());
    measureLongestWait (state, synth, 20, [&] (int i) {
        const auto& s = i % 2 == 0 ? states.second : states.first;
        synth.setState (s.getData(), (int) s.getSize(), false);
    });
}
BENCHMARK (BM_StateLoadLongestLockWait)->Unit (benchmark::kMillisecond)->Iterations (15);

// A preset file exactly at the catalogue's size cap, as a program change loads it.
static void BM_StateLoadLongestLockWaitCraftedPreset (benchmark::State& state)
{
    measureSynthLoads (state, normalPresets(), Presets::maxPresetFileSize, false, 4);
}
BENCHMARK (BM_StateLoadLongestLockWaitCraftedPreset)->Unit (benchmark::kMillisecond)->Iterations (5);

// A state handed over by the host (no size cap), with the controller map: 16 and 32 MiB.
static void BM_StateLoadLongestLockWaitCraftedHostState (benchmark::State& state)
{
    measureSynthLoads (state, normalHostStates(), (size_t) state.range (0) * mib, true, 2);
}
BENCHMARK (BM_StateLoadLongestLockWaitCraftedHostState)->Arg (16)->Arg (32)->Unit (benchmark::kMillisecond)->Iterations (2);

// A project file at the project loader's 16 MiB cap, restored through the shell; the
// longest load is the time the message thread spends on it.
static void BM_StateLoadLongestLockWaitCraftedProject (benchmark::State& state)
{
    TavikStudioAudioProcessor shell;
    auto& synth = *shell.mainController->getSynth();
    synth.prepareToPlay (48000.0, 512);
    const auto crafted = craftedProject (shell, 16 * mib);
    juce::MemoryBlock normal;
    shell.getStateInformation (normal);
    state.counters["crafted_bytes"] = (double) crafted.getSize();

    measureLongestWait (state, synth, 2, [&] (int i) {
        const auto& s = i % 2 == 0 ? crafted : normal;
        shell.setStateInformation (s.getData(), (int) s.getSize());
    });
}
BENCHMARK (BM_StateLoadLongestLockWaitCraftedProject)->Unit (benchmark::kMillisecond)->Iterations (3);
