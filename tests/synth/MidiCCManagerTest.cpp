/*
 * Exercises MidiCCManager on its own, without a synthesizer. Some tests edit its list of
 * controller and parameter pairs; others push MIDI buffers through processControllers and compare
 * the callbacks that ran, in order and number. RecordingMap supplies those callbacks, so a result
 * is a list of parameter numbers and values rather than a change in sound. The storage test
 * compares the address and capacity of the list, where a reallocation would show.
 */
#include <gtest/gtest.h>

#include "synth/MidiCCManager.h"

#include <utility>
#include <vector>

namespace
{
// Records every callback run as (parameter, value).
struct RecordingMap
{
    MidiCCManager map;
    std::vector<std::pair<int, float>> calls;

    // The callbacks capture this, so the object must stay where it was built: a copy would still
    // write into the calls of the first one. Slot i serves parameter i + 1, and that parameter
    // number is what gets recorded.
    RecordingMap()
    {
        for (int i = 0; i < MidiCCManager::numParameters; ++i)
            map.callbacks[(size_t) i] = [this, i] (float v) { calls.emplace_back (i + 1, v); };
    }

    // All messages go into one buffer at positions 0, 1, 2 and so on, so one send stands for one
    // audio block with a fixed message order.
    void send (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer buffer;
        int position = 0;
        for (const auto& m : messages)
            buffer.addEvent (m, position++);
        map.processControllers (buffer);
    }
};

juce::MidiMessage cc (int controller, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, controller, value);
}

// Builds the list by hand instead of through addControlPair, so expected values do not depend on
// the code under test.
std::vector<CCPair> pairs (std::initializer_list<std::pair<int, SynthParameter>> list)
{
    std::vector<CCPair> result;
    for (auto [c, p] : list)
        result.push_back ({ c, p });
    return result;
}
} // namespace

TEST (MidiCCManager, AddKeepsOrderAndRefusesDuplicatesRemoveErasesFirstMatch)
{
    MidiCCManager map;
    EXPECT_TRUE (map.addControlPair (74, SynthParameter::filter1Cutoff));
    EXPECT_FALSE (map.addControlPair (74, SynthParameter::filter1Cutoff));
    EXPECT_TRUE (map.addControlPair (74, SynthParameter::filter2Cutoff));
    EXPECT_TRUE (map.addControlPair (20, SynthParameter::filter1Cutoff));
    EXPECT_EQ (map.controlPairs, pairs ({ { 74, SynthParameter::filter1Cutoff }, { 74, SynthParameter::filter2Cutoff }, { 20, SynthParameter::filter1Cutoff } }));
    EXPECT_EQ (map.getCCList (SynthParameter::filter1Cutoff), (std::vector<int> { 74, 20 }));
    EXPECT_TRUE (map.getCCList (SynthParameter::drive).empty());

    // Both halves of a pair must match: controller 74 is in the list, but not with drive.
    EXPECT_FALSE (map.removeControlPair (74, SynthParameter::drive));
    EXPECT_TRUE (map.removeControlPair (74, SynthParameter::filter1Cutoff));
    EXPECT_EQ (map.controlPairs, pairs ({ { 74, SynthParameter::filter2Cutoff }, { 20, SynthParameter::filter1Cutoff } }));
}

TEST (MidiCCManager, DispatchDrivesEveryPairedParameterInPairOrderOnAnyChannel)
{
    RecordingMap r;
    r.map.addControlPair (74, SynthParameter::filter2Cutoff);
    r.map.addControlPair (74, SynthParameter::filter1Cutoff);
    r.map.addControlPair (5, SynthParameter::drive);
    // Out-of-range parameters stay in the list but are never dispatched.
    r.map.addControlPair (74, SynthParameter::none);
    r.map.addControlPair (74, static_cast<SynthParameter> (34));
    // A pair whose callback is not set is skipped too.
    r.map.callbacks[(size_t) static_cast<int> (SynthParameter::glideTime) - 1] = nullptr;
    r.map.addControlPair (5, SynthParameter::glideTime);

    r.send ({ juce::MidiMessage::noteOn (1, 60, 0.5f), cc (74, 0, 3), cc (74, 64, 16), cc (5, 127), cc (9, 100),
              juce::MidiMessage::pitchWheel (1, 100) });

    // Parameter 3 comes before 1 because it was paired with controller 74 first. Values are
    // divided by 127, so 64 arrives as about 0.504. Controller 9 has no pair, and the note and
    // pitch wheel messages are no controllers.
    const std::vector<std::pair<int, float>> expected {
        { 3, 0.0f }, { 1, 0.0f }, { 3, 64.0f / 127.0f }, { 1, 64.0f / 127.0f }, { 28, 1.0f }
    };
    EXPECT_EQ (r.calls, expected);
}

TEST (MidiCCManager, LearningIgnores123BindsTheNextControllerAndDoesNotApplyIt)
{
    RecordingMap r;
    r.map.startLearning (SynthParameter::reverbMix);

    r.send ({ cc (123, 0) });
    EXPECT_TRUE (r.map.isLearning.load());
    EXPECT_TRUE (r.map.controlPairs.empty());

    // The binding message drives nothing; the next message of that controller, in the
    // same block, already does.
    r.send ({ cc (20, 90), cc (20, 127) });
    // One binding ends the learning, which is why the second message is dispatched normally. Its
    // 127 arrives as 1.0, and the 90 appears nowhere in the calls.
    EXPECT_FALSE (r.map.isLearning.load());
    EXPECT_EQ (r.map.controlPairs, pairs ({ { 20, SynthParameter::reverbMix } }));
    EXPECT_EQ (r.calls, (std::vector<std::pair<int, float>> { { 27, 1.0f } }));

    // Learning an existing pair adds nothing.
    r.map.startLearning (SynthParameter::reverbMix);
    r.send ({ cc (20, 1) });
    EXPECT_EQ (r.map.controlPairs.size(), 1u);
}

TEST (MidiCCManager, TheListNeverGrowsItsStorageOnceReserved)
{
    MidiCCManager map;
    const auto* storage = map.controlPairs.data();
    const auto capacity = map.controlPairs.capacity();
    for (int c = 0; c < MidiCCManager::numControllers; ++c)
        for (int p = 1; p <= MidiCCManager::numParameters; ++p)
            ASSERT_TRUE (map.addControlPair (c, static_cast<SynthParameter> (p)));
    EXPECT_EQ (map.controlPairs.data(), storage);
    EXPECT_EQ (map.controlPairs.capacity(), capacity);

    // Full (only reachable with stored out-of-range pairs): refused rather than grown.
    EXPECT_FALSE (map.addControlPair (500, SynthParameter::drive));
    EXPECT_EQ (map.controlPairs.data(), storage);

    // A loaded list, however long, leaves room for learning.
    std::vector<CCPair> stored (5000, CCPair { 999, SynthParameter::drive });
    map.setControlPairs (stored);
    // The 5000 entries are identical and all are kept, so setControlPairs does not filter
    // duplicates as addControlPair does.
    EXPECT_EQ (map.controlPairs.size(), 5000u);
    EXPECT_TRUE (map.addControlPair (7, SynthParameter::drive));
}
