// Program change: fade out, load once silent, fade back in.
#include "shell/presets/Presets.h"
#include "synth/SynthTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace synthtest;

namespace
{
// Pumps the message loop until the program-change timer has stopped (or a time-out).
bool waitForChangeToEnd (TavikSynthAudioProcessor& synth)
{
    // At most 200 rounds of 5 ms, so a change that never ends fails after about a second instead
    // of hanging the run.
    for (int i = 0; i < 200 && synth.isTimerRunning(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return ! synth.isTimerRunning();
}

// Builds a new catalogue on every call, so a preset file written just before is found too.
int presetNumber (const juce::String& category, const juce::String& name)
{
    return Presets (true).getPresetIndex (-1, name, category);
}

// Reads the wave name straight from the stored preset. Comparing it with osc1Wave.name shows
// whether that program has been loaded. The program must be a valid index with readable data.
juce::String firstWaveOf (int program)
{
    const Presets catalogue (true);
    const auto& p = catalogue.presets[(size_t) program];
    auto xml = juce::AudioProcessor::getXmlFromBinary (p.data, (int) p.dataSize);
    return xml->getStringAttribute ("_osc1Preset");
}
} // namespace

TEST (SynthProgramChange, FadesOutLoadsWhenSilentAndFadesIn)
{
    auto synth = makeSynth (44100.0, 441);
    // Added before the change so that its survival can be checked after the load.
    synth->midiCCManager.addControlPair (74, SynthParameter::filter1Cutoff);
    const auto aero = presetNumber ("Bass", "Aero");
    ASSERT_EQ (aero, 33);

    // This only starts the change: the fade gets its target of 0 and the timer runs, but the sound
    // is still the old one.
    synth->setCurrentProgram (aero);
    EXPECT_TRUE (synth->isTimerRunning());
    EXPECT_EQ (synth->programFade.getTargetValue(), 0.0f);

    // Nothing loads while the audio still fades.
    for (int tick = 0; tick < 5; ++tick)
        synth->timerCallback();
    // The ticks ran back to back with no block rendered, so the fade has not moved and the old
    // wave must still be there.
    EXPECT_NE (synth->osc1Wave.name, firstWaveOf (aero));

    // 441 samples at 44100 Hz bring the fade to exactly 0; the next tick loads.
    render (*synth, 441, midiOf ({ juce::MidiMessage::noteOn (1, 60, 0.8f) }));
    EXPECT_EQ (synth->programFade.getCurrentValue(), 0.0f);
    ASSERT_TRUE (waitForChangeToEnd (*synth));
    EXPECT_EQ (synth->osc1Wave.name, firstWaveOf (aero));
    EXPECT_EQ (synth->programFade.getTargetValue(), 1.0f);
    EXPECT_EQ (synth->midiCCManager.controlPairs.size(), 1u); // assignments survive

    // The load only set the target back to 1; it takes another 441 samples, or 10 ms, to carry the
    // current value there.
    render (*synth, 441);
    EXPECT_EQ (synth->programFade.getCurrentValue(), 1.0f);
}

TEST (SynthProgramChange, AnInactiveProcessorLoadsAtOnce)
{
    // Never prepared, or prepared at a rate it does not play: no block will move the fade.
    TavikSynthAudioProcessor unprepared, belowCdRate;
    belowCdRate.prepareToPlay (22050.0, 512);
    const auto aero = presetNumber ("Bass", "Aero");
    for (auto* synth : { &unprepared, &belowCdRate })
    {
        std::vector<std::pair<int, bool>> ends;
        synth->onProgramChangeEnded = [&] (int program, bool loaded) { ends.emplace_back (program, loaded); };
        synth->setCurrentProgram (aero);
        // The whole change happened inside setCurrentProgram, so no timer is left and the checks
        // need neither a render nor the message loop.
        EXPECT_FALSE (synth->isTimerRunning());
        EXPECT_EQ (synth->osc1Wave.name, firstWaveOf (aero));
        EXPECT_EQ (synth->programFade.getCurrentValue(), 1.0f);
        // Exactly one notification, with the requested program and loaded set to true.
        EXPECT_EQ (ends, (std::vector<std::pair<int, bool>> { { aero, true } }));
    }
}

TEST (SynthProgramChange, WithTheHostsAudioStoppedLoadsOnceTheFadeWouldHaveEnded)
{
    auto synth = makeSynth (48000.0, 512);
    render (*synth, 512); // the host played, then stopped
    const auto aero = presetNumber ("Bass", "Aero");
    int ends = 0;
    synth->onProgramChangeEnded = [&] (int, bool) { ++ends; };

    // Taken before the change starts, so the measured time cannot come out shorter than the wait
    // itself.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    synth->setCurrentProgram (aero);
    ASSERT_TRUE (waitForChangeToEnd (*synth)); // before: the timer ran on for ever
    const auto tookMs = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_EQ (synth->osc1Wave.name, firstWaveOf (aero));
    EXPECT_EQ (ends, 1);
    // Not before the fade and two block periods (10 + 2 x 10.7 ms) have passed without a block.
    EXPECT_GE (tookMs, 31.0);
}

TEST (SynthProgramChange, DuringPlaybackLoadsOnlyOnceTheFadeIsSilent)
{
    auto synth = makeSynth (44100.0, 64);
    const auto aero = presetNumber ("Bass", "Aero");
    // A value the fade does not take, so the final check also fails if the callback never ran.
    float fadeAtLoad = -1.0f;
    synth->onProgramChangeEnded = [&] (int, bool loaded)
    {
        EXPECT_TRUE (loaded);
        fadeAtLoad = synth->programFade.getCurrentValue();
    };

    synth->setCurrentProgram (aero);
    // A host rendering small blocks, the timer ticking between them.
    for (int b = 0; b < 100 && synth->isTimerRunning(); ++b)
    {
        render (*synth, 64, b == 0 ? midiOf ({ juce::MidiMessage::noteOn (1, 60, 0.8f) }) : juce::MidiBuffer());
        synth->timerCallback();
    }
    EXPECT_FALSE (synth->isTimerRunning());
    EXPECT_EQ (synth->osc1Wave.name, firstWaveOf (aero));
    EXPECT_EQ (fadeAtLoad, 0.0f);
}

TEST (SynthProgramChange, TwoQuickChangesLoadOnlyTheLast)
{
    auto synth = makeSynth (48000.0, 480);
    // Counts full refreshes, which stand for loaded programs here; refreshes of single sections
    // are ignored.
    struct Counter final : Listener
    {
        int loads = 0;
        void updateAllParameters() override { ++loads; }
        void updateFilter1() override {} void updateFilter2() override {} void updateOsc1Pan() override {}
        void updateOsc1Level() override {} void updateOsc1Pos() override {} void updateOsc2Pan() override {}
        void updateOsc2Level() override {} void updateOsc2Pos() override {} void updateAmpADSR() override {}
        void updateEnvADSR() override {} void updateLFO1() override {} void updateLFO2() override {}
        void updateDelay() override {} void updateReverb() override {} void updateDrive() override {}
        void updateGlide() override {} void updateUnison() override {} void updateNoise() override {}
        void updateSubOsc() override {}
    } counter;
    synth->listener = &counter;

    const auto first = presetNumber ("Lead", "Solo"), second = presetNumber ("Pads", "PWM Pad");
    synth->setCurrentProgram (first);
    // 100 of the 480 samples in a 10 ms fade, so the second change arrives while the first is
    // still fading out.
    render (*synth, 100);
    synth->setCurrentProgram (second);
    render (*synth, 480);
    ASSERT_TRUE (waitForChangeToEnd (*synth));
    EXPECT_EQ (counter.loads, 1);
    EXPECT_EQ (synth->osc1Wave.name, firstWaveOf (second));
    // The counter is destroyed before the synthesizer, which must not keep pointing at it.
    synth->listener = nullptr;
}

TEST (SynthProgramChange, IgnoresNumbersOutsideTheCatalogue)
{
    auto synth = makeSynth();
    // The values next to both ends of the range and one far beyond. User presets are numbered from
    // 286 on, so this holds only while none are stored.
    for (int program : { -1, 286, 100000 })
    {
        synth->setCurrentProgram (program);
        EXPECT_FALSE (synth->isTimerRunning()) << program;
        EXPECT_EQ (synth->programFade.getTargetValue(), 1.0f) << program;
    }
}

TEST (SynthProgramChange, UnreadableUserPresetRestoresTheSoundAndStops)
{
    // Needed only for the folder and the file extension.
    const Presets empty (false);
    auto userFolder = empty.presetsFolder.getChildFile ("User");
    ASSERT_TRUE (userFolder.createDirectory());
    auto broken = userFolder.getChildFile ("Broken" + empty.extension);
    ASSERT_TRUE (broken.replaceWithText ("this is no synth state"));

    auto synth = makeSynth (44100.0, 512);
    const auto before = synth->osc1Wave.name;
    const auto number = presetNumber ("User", "Broken");
    ASSERT_GE (number, 286);

    synth->setCurrentProgram (number);
    // 512 samples exceed the 441 of the fade, so the load is attempted in silence and fails there.
    render (*synth, 512);
    ASSERT_TRUE (waitForChangeToEnd (*synth));
    // A failed load has to raise the fade target again as well, or the synthesizer would stay
    // silent.
    EXPECT_EQ (synth->programFade.getTargetValue(), 1.0f);
    EXPECT_EQ (synth->osc1Wave.name, before);

    // The sound comes back.
    auto out = render (*synth, 4096, midiOf ({ juce::MidiMessage::noteOn (1, 60, 0.8f) }));
    // 4096 samples leave ample room for the 441-sample fade-in before the peak is judged.
    EXPECT_GT (peak (out), 0.001f);
    // A leftover preset would take a number from 286 on and turn the out-of-range case of the test
    // above into a valid program.
    userFolder.deleteRecursively();
}
