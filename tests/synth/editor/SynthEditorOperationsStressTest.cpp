/*
 * Runs three threads against one synthesizer: one renders blocks with notes and controllers, one
 * keeps loading two saved states in turn, and the message thread calls the setters and getters the
 * editor uses. No editor is created; sweepEveryOperation stands in for it. Atomics carry the stop
 * flag, the counters and the finite flag between the threads. Both threads are joined before the
 * play head is detached and the results are checked.
 */
#include <gtest/gtest.h>

#include "../SynthTestSupport.h"

#include <atomic>
#include <thread>

using namespace synthtest;

namespace
{
// One sweep of every operation the editor writes through and every read it makes, with
// values that change from round to round.
void sweepEveryOperation (TavikSynthAudioProcessor& s, int round)
{
    const bool on = round % 2 == 0;
    // Steps through 0.0, 0.1 up to 1.0 and starts again every 11 rounds. Round 3 gives x = 0.3
    // with the switches off; round 14 gives the same x with them on.
    const double x = (double) (round % 11) / 10.0;
    for (int n = 1; n <= 2; ++n)
    {
        // Oscillator 1 stays active in every round; oscillator 2 is active only in odd ones.
        s.setOscActive (n, ! on || n == 1);
        s.setOscPosition (n, x);
        s.setOscPan (n, 200.0 * x - 100.0);
        s.setOscLevel (n, 2.0 * x);
        s.setOscSemitone (n, round % 25 - 12);
        s.setFilterActive (n, on);
        s.setFilterType (n, round % 3);
        // Exponential, from 40 at x = 0 to 40 * 500 = 20000 at x = 1.
        s.setFilterCutoff (n, 40.0 * std::pow (500.0, x));
        s.setNoiseToFilter (n, on);
        s.setLfoFrequency (n, 0.1 + 29.9 * x);
        s.setLfoBeatRate (n, 0.015625 + x);
        s.setLfoHzMode (n, on);
        s.setLfoRetrigger (n, on);
        s.setLfoWaveform (n, (Waveform) (round % 4));
        s.setLfoAttack (n, (float) x);
    }
    s.setFilter1Res (100.0 * x);
    s.setFilter2Res (100.0 * (1.0 - x));
    s.setSubActive (on);
    s.setSubLevel (2.0 * x);
    s.setSubPosition (x);
    s.setSubSemitone (-12 * (round % 3));
    s.setNoiseActive (on);
    s.setNoiseType (1 + round % 2);
    s.setNoiseLevel ((float) x);
    s.setUnisonActive (! on);
    s.setUnisonType (1 + round % 2);
    s.setUnisonAmount (x);
    s.setNumUnisonVoices (2 + 2 * (round % 4));
    s.setDriveActive (on);
    s.setDrive ((float) x);
    s.setReverbActive (on);
    s.setReverbRoomSize ((float) x);
    s.setReverbWidth ((float) x);
    s.setReverbMix ((float) x);
    s.setDelayActive (! on);
    s.setDelayBeatRateMode (on);
    // The two sides move in opposite directions between 5 and 2000, so they are equal only at x =
    // 0.5.
    s.setDelayTime (0, (float) (5.0 + 1995.0 * x));
    s.setDelayTime (1, (float) (2000.0 - 1995.0 * x));
    s.setDelayFeedback (x);
    s.setDelayMix ((float) x);
    for (auto stage : { EnvelopeStage::attack, EnvelopeStage::decay, EnvelopeStage::sustain, EnvelopeStage::release })
    {
        s.setAmpEnvelope (stage, (float) x);
        s.setModEnvelope (stage, (float) x);
    }
    s.setModActive (on);
    s.setGlideActive (on);
    s.setGlideTime ((float) (0.001 + x));
    s.editAmpDepth (round % 9, x - 0.5);
    s.editEnvDepth (round % 9, x - 0.5);
    s.editLFO1Depth (round % 9, 0.5 - x);
    s.editLFO2Depth (round % 9, 0.5 - x);
    s.assignController (10 + round % 5, SynthParameter::osc1Level);
    // Removes the controller that was assigned three rounds earlier: round 3 assigns 13 and
    // removes 10. Assignments therefore come and go while the audio thread sends controllers 10 to
    // 14.
    s.removeController (10 + (round + 2) % 5, SynthParameter::osc1Level);
    // Arms learning anew in each round, so a controller message from the audio thread can be
    // learned while the sweep goes on.
    s.learnController (SynthParameter::glideTime);

    // Reads of refreshes and displays.
    for (int n = 1; n <= 2; ++n)
    {
        (void) s.getOscSettings (n);
        (void) s.getFilterSettings (n);
        (void) s.getLfoSettings (n);
        (void) s.getLfoDisplayValues (n);
        (void) s.getPlayingOscPosition (n);
        (void) s.getPlayingFilterCutoff (n);
    }
    (void) s.getSubOscSettings();
    (void) s.getNoiseSettings();
    (void) s.getUnisonSettings();
    (void) s.getDriveSettings();
    (void) s.getReverbSettings();
    (void) s.getDelaySettings();
    (void) s.getAmpEnvelope();
    (void) s.getModEnvelope();
    (void) s.getGlideSettings();
    (void) s.getModActive();
    (void) s.getCurrentBpm();
    (void) s.getOsc1WaveId();
    (void) s.getLFO1Depth (round % 9);
    (void) s.getCCList (SynthParameter::osc1Level);
    // Runs in rounds 0, 6, 12 and so on. Multiples of 12 choose "Yaz" and the others "Classic", so
    // each pass changes to the other wave.
    if (round % 6 == 0)
    {
        s.setOsc1WaveFile (s.wavePresets.getWave (round % 12 == 0 ? "Yaz" : "Classic"));
        (void) s.getOsc1Wave (round % 4);
    }
}
} // namespace

// Blocks render on one thread, a state load repeats on another, and the message thread sweeps
// every editor operation. Under ThreadSanitizer this reports nothing; the output stays finite.
TEST (SynthEditorOperationsStress, EveryOperationWhileBlocksRenderAndAStateLoads)
{
    auto synth = makeSynth (48000.0, 256);
    TempoPlayHead playHead;
    playHead.bpm = 97.0;
    synth->setPlayHead (&playHead);

    juce::MemoryBlock stateA, stateB;
    synth->getStateInformation (stateA);
    // The sweep and the other wave make stateB differ from stateA, so that alternate loads really
    // change settings.
    sweepEveryOperation (*synth, 3);
    synth->setOsc2WaveFile (synth->wavePresets.getWave ("Vow01"));
    synth->getStateInformation (stateB);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, loads { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        // Goes on after the stop flag until 50 blocks are done, so a slow machine still renders
        // enough for the check at the end.
        for (int step = 0; ! stop.load() || blocks.load() < 50; ++step)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + step % 24, 0.8f), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 10 + step % 5, (step * 13) % 128), 10);
            // Releases the note that began 12 steps earlier: step 12 starts note 60 and ends note
            // 48. About a dozen notes stay held at a time.
            midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (step + 12) % 24), 100);
            buffer.clear();
            synth->processBlock (buffer, midi);
            if (! allFinite (buffer))
                finite = false;
            ++blocks;
        }
    });

    std::thread loader ([&] {
        for (int i = 0; ! stop.load(); ++i)
        {
            const auto& state = i % 2 == 0 ? stateA : stateB;
            synth->setStateInformation (state.getData(), (int) state.getSize());
            ++loads;
        }
    });

    for (int round = 0; round < 40; ++round)
    {
        sweepEveryOperation (*synth, round);
        // Gives messages posted during the sweep a chance to run between rounds.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    // Three loads mean stateA, stateB and stateA again, so both states have been loaded at least
    // once.
    while (loads.load() < 3)
        juce::Thread::sleep (1);
    stop = true;
    audio.join();
    loader.join();
    synth->refreshQueue.deliverPending();
    // The play head is declared after the synthesizer and so is destroyed first; the synthesizer
    // must not keep a pointer to it.
    synth->setPlayHead (nullptr);

    EXPECT_TRUE (finite.load());
    EXPECT_GE (blocks.load(), 50);
}
