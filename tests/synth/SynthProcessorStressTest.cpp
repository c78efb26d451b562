/*
 * Runs the synth's audio callback on a second thread while the test thread plays the editor: it
 * changes settings, reads them back and dispatches messages. The two sides share the synth and
 * three atomics: stop asks the audio loop to end, blocks counts its progress and finite records a
 * bad sample. The audio thread is joined before the results are checked.
 */
#include <gtest/gtest.h>

#include "SynthTestSupport.h"

#include <atomic>
#include <thread>

using namespace synthtest;

// Blocks run on one thread while another sweeps everything the editor and a state load may
// write. Under ThreadSanitizer this must report nothing; in any build the output stays finite.
TEST (SynthProcessorStress, BlocksWhileTheEditorSweepsSettersDepthsControllersAndWaves)
{
    auto synth = makeSynth (48000.0, 256);
    synth->assignController (1, SynthParameter::filter1Cutoff);
    synth->assignController (2, SynthParameter::osc1Position);
    synth->assignController (3, SynthParameter::lfo1Rate);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        int step = 0;
        // Ends once stop is set and 50 blocks are done, so a sweep that finishes early still
        // leaves time for the bypassed call at step 49.
        while (! stop.load() || blocks.load() < 50)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + step % 24, 0.8f), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1 + step % 4, (step * 13) % 128), 10);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 40 + step % 3, 64), 20); // learned ones
            // Releases the note started 12 steps earlier: step 12 turns off 48 + 24 % 24 = 48,
            // which step 0 turned on, so about a dozen notes overlap.
            midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (step + 12) % 24), 100);
            buffer.clear();
            if (step % 50 == 49)
                synth->processBlockBypassed (buffer, midi);
            else
                synth->processBlock (buffer, midi);
            // The flag is never set back to true, so one bad block is enough to fail the test.
            if (! allFinite (buffer))
                finite = false;
            ++step;
            ++blocks;
        }
    });

    const auto* yaz = "Yaz";
    for (int round = 0; round < 24; ++round)
    {
        synth->setFilter1Res (round % 100);
        synth->setFilter2Res (100 - round % 100);
        synth->setDrive ((float) (round % 10) / 10.0f);
        synth->setMasterLevel ((float) (round % 3) * 0.5f);
        synth->editAmpDepth (round % 9, 0.1);
        synth->editLFO1Depth (round % 9, -0.4);
        synth->editEnvDepth (round % 9, 0.2);
        synth->editLFO2Depth (round % 9, 0.3);
        (void) synth->getLFO2Depth (round % 9);
        (void) synth->getOsc1Wave (round % 4);
        (void) synth->getFilter1Res();
        synth->assignController (5 + round % 7, SynthParameter::reverbMix);
        // Drops the controller assigned four rounds before, as + 3 and - 4 agree modulo 7: round 4
        // removes controller 5, added in round 0.
        synth->removeController (5 + (round + 3) % 7, SynthParameter::reverbMix);
        synth->learnController (SynthParameter::noiseLevel);
        (void) synth->getCCList (SynthParameter::reverbMix);
        synth->forEachVoiceLocked ([round] (WavetableVoice& v) {
            v.setNumUnisonVoices (2 + 2 * (round % 4));
            v.glideEnabled = round % 2 == 0;
        });
        // Rounds 0 and 16 load Yaz, round 8 goes back to Classic.
        if (round % 8 == 0)
            synth->setOsc1WaveFile (synth->wavePresets.getWave (round % 16 == 0 ? yaz : "Classic"));
        if (round == 5)
            synth->setOsc2WaveFile (synth->wavePresets.getWave ("Vow01"));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    stop = true;
    audio.join();
    synth->refreshQueue.deliverPending();

    EXPECT_TRUE (finite.load());
    EXPECT_GE (blocks.load(), 50);
}
