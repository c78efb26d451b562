/*
 * Exercises the processor calls an editor relies on: registering as listener, editing modulation
 * depths, fetching wave tables for display and managing controller assignments. Edits go in
 * through the processor and are read back through its getters, in places also from the voices or
 * parameters behind them. Out-of-range indices are tried as well and must change nothing or return
 * an empty or zero result.
 */
#include <gtest/gtest.h>

#include "SynthTestSupport.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"

using namespace synthtest;

TEST (SynthEditorOperations, EditorRegistersAndLeavesANewerEditorAlone)
{
    auto synth = std::make_unique<TavikSynthAudioProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> first (synth->createEditor());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getWidth(), 1040);
    EXPECT_EQ (first->getHeight(), 600);
    EXPECT_EQ (synth->listener, dynamic_cast<Listener*> (first.get()));

    std::unique_ptr<juce::AudioProcessorEditor> second (synth->createEditor());
    EXPECT_EQ (synth->listener, dynamic_cast<Listener*> (second.get()));
    // The older editor goes while the newer one is registered. Its destructor may only clear the
    // listener if that is still itself, or the open editor would stop getting updates.
    first.reset();
    EXPECT_EQ (synth->listener, dynamic_cast<Listener*> (second.get()));
    second.reset();
    EXPECT_EQ (synth->listener, nullptr);
}

TEST (SynthEditorOperations, DepthsAreSetInEveryVoiceAndReadPerDestination)
{
    auto synth = std::make_unique<TavikSynthAudioProcessor>();
    using Edit = void (TavikSynthAudioProcessor::*) (int, double);
    using Read = double (TavikSynthAudioProcessor::*) (int) const;
    const std::pair<Edit, Read> sources[] = {
        { &TavikSynthAudioProcessor::editAmpDepth, &TavikSynthAudioProcessor::getAmpDepth },
        { &TavikSynthAudioProcessor::editEnvDepth, &TavikSynthAudioProcessor::getEnvDepth },
        { &TavikSynthAudioProcessor::editLFO1Depth, &TavikSynthAudioProcessor::getLFO1Depth },
        { &TavikSynthAudioProcessor::editLFO2Depth, &TavikSynthAudioProcessor::getLFO2Depth },
    };
    // The depth encodes source and destination, 0.01 * (10s + d + 1), so source 2 with destination
    // 3 gets 0.24. Reading starts only after the four sources are written, which exposes a write
    // that landed in another source's cell.
    for (size_t s = 0; s < 4; ++s)
    {
        auto [edit, read] = sources[s];
        for (int d = 0; d < ModDestination::count; ++d)
            (synth.get()->*edit) (d, 0.01 * (double) (s * 10 + (size_t) d + 1));
        (synth.get()->*edit) (9, 1.0);   // outside the matrix: nothing
        (synth.get()->*edit) (-1, 1.0);
    }
    for (size_t s = 0; s < 4; ++s)
    {
        auto read = sources[s].second;
        for (int d = 0; d < ModDestination::count; ++d)
            EXPECT_DOUBLE_EQ ((synth.get()->*read) (d), 0.01 * (double) (s * 10 + (size_t) d + 1)) << s << " " << d;
        EXPECT_EQ ((synth.get()->*read) (9), 0.0);
        EXPECT_EQ ((synth.get()->*read) (-1), 0.0);
    }

    // The LFO 2 -> LFO 2 rate link of every voice carries the depth.
    synth->editLFO2Depth (ModDestination::lfo2Rate, 0.25);
    synth->forEachVoice ([] (WavetableVoice& v) {
        // The link is looked up by the voice's own rate target, so this also shows that no voice
        // is wired to another's.
        auto* link = v.lfo2.findLink (v.lfo2.rateTarget);
        ASSERT_NE (link, nullptr);
        EXPECT_EQ (link->getAmount(), 0.25);
    });
}

TEST (SynthEditorOperations, TableGettersFollowTheWaveAndRefuseFramesOutOfRange)
{
    auto synth = std::make_unique<TavikSynthAudioProcessor>();
    EXPECT_EQ (synth->getNumWaveformsOsc1(), 4);
    const auto sine = synth->getOsc1Wave (0);
    ASSERT_EQ (sine.size(), 1025u);
    EXPECT_NEAR (*std::max_element (sine.begin(), sine.end()), 0.999f, 1.0e-3f);
    EXPECT_TRUE (synth->getOsc1Wave (4).empty());
    EXPECT_TRUE (synth->getOsc2Wave (-1).empty());
    EXPECT_TRUE (synth->getLFO1Wave (1000).empty());
    EXPECT_EQ (synth->getLFO2Wave (3).size(), 1025u);

    synth->setOsc1WaveFile (synth->wavePresets.getWave ("Analogy"));
    // The reported count is not the file's: "Analogy" has three playing frames in the shipped-wave
    // test but gives 32 here, so 31 is the last valid index.
    EXPECT_EQ (synth->getNumWaveformsOsc1(), 32);
    EXPECT_EQ (synth->getNumWaveformsOsc2(), 4);
    EXPECT_EQ (synth->getOsc1Wave (31).size(), 1025u);
    EXPECT_TRUE (synth->getOsc1Wave (32).empty());
}

TEST (SynthEditorOperations, ControllerActionsAndList)
{
    auto synth = makeSynth();
    synth->assignController (74, SynthParameter::reverbMix);
    synth->assignController (20, SynthParameter::reverbMix);
    synth->assignController (74, SynthParameter::reverbMix);
    // Assigning 74 again neither duplicates it nor moves it behind 20.
    EXPECT_EQ (synth->getCCList (SynthParameter::reverbMix), (std::vector<int> { 74, 20 }));
    synth->removeController (74, SynthParameter::reverbMix);
    EXPECT_EQ (synth->getCCList (SynthParameter::reverbMix), (std::vector<int> { 20 }));

    // Learning through the block: 123 ignored, 21 bound without being applied, then applied.
    synth->learnController (SynthParameter::reverbWidth);
    render (*synth, 64, midiOf ({ juce::MidiMessage::controllerEvent (1, 123, 0),
                                  juce::MidiMessage::controllerEvent (1, 21, 0) }));
    EXPECT_EQ (synth->getCCList (SynthParameter::reverbWidth), (std::vector<int> { 21 }));
    // Controller value 0 would set the width to 0, so the unchanged 1.0 shows that the learning
    // event was used up by the binding. The same event in the next block is applied.
    EXPECT_FLOAT_EQ (synth->revParams.width, 1.0f);
    render (*synth, 64, midiOf ({ juce::MidiMessage::controllerEvent (1, 21, 0) }));
    EXPECT_FLOAT_EQ (synth->revParams.width, 0.0f);
}
