// The synthesizer's state: its stored form, loading it back and what a load must survive.
#include "TestPaths.h"
#include "synth/SerialisationTree.h"
#include "synth/SynthTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace synthtest;

namespace
{
juce::MemoryBlock stateOf (TavikSynthAudioProcessor& synth, bool withMap)
{
    juce::MemoryBlock b;
    synth.getState (b, withMap);
    return b;
}

// Takes the XML text out of a stored state: 8 header bytes are skipped and the closing zero is
// left out. The block must hold at least 9 bytes, or the length becomes negative.
juce::String textOf (const juce::MemoryBlock& b)
{
    return juce::String::fromUTF8 (static_cast<const char*> (b.getData()) + 8, (int) b.getSize() - 9);
}

// Frames XML just as a host would hand it back. parseXML returns null for malformed text and the
// result is dereferenced here, so callers must pass well-formed XML.
juce::MemoryBlock blockOfXml (const juce::String& xml)
{
    juce::MemoryBlock b;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), b);
    return b;
}

bool load (TavikSynthAudioProcessor& synth, const juce::String& xml, bool withMap = true)
{
    auto b = blockOfXml (xml);
    return synth.setState (b.getData(), (int) b.getSize(), withMap);
}

juce::MidiBuffer chord()
{
    return midiOf ({ juce::MidiMessage::noteOn (1, 60, 0.8f), juce::MidiMessage::noteOn (1, 64, 0.8f),
                     juce::MidiMessage::noteOn (1, 67, 0.8f) });
}

const juce::String goldenPath = juce::String (TAVIK_SOURCE_DIR) + "/tests/synth/data/FreshSynthState.xml";
} // namespace

TEST (SynthStateFormat, FreshProcessorMatchesTheGoldenState)
{
    TavikSynthAudioProcessor synth;
    const auto golden = juce::File (goldenPath).loadFileAsString();
    ASSERT_TRUE (golden.isNotEmpty());

    const auto block = stateOf (synth, true);
    // Guards the lines below and textOf, which read the header and subtract 9 from the size.
    ASSERT_GT (block.getSize(), 9u);
    auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The stored length counts the text alone, without the 8 header bytes and the closing zero,
    // hence size - 9.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    EXPECT_EQ (textOf (block), golden);

    // The program state is the same without the controller map.
    EXPECT_EQ (textOf (stateOf (synth, false)), golden.replace ("<CCMap/>", ""));
}

TEST (SynthStateFormat, RoundTripIsAFixedPoint)
{
    // A sound that differs from the defaults almost everywhere: a factory preset plus edits.
    auto original = makeSynth (44100.0, 256);
    // A replacement whose search text is missing changes nothing and raises no error. When the
    // golden file changes, these strings have to follow, or the test quietly falls back to default
    // values.
    const auto preset = juce::File (goldenPath).loadFileAsString()
                            .replace ("_masterLevel=\"1.0\"", "_masterLevel=\"0.7\"")
                            .replace ("numUnisonVoices=\"4\"", "numUnisonVoices=\"6\"")
                            .replace ("_osc1Preset=\"Classic\"", "_osc1Preset=\"Analog Strings\"")
                            .replace ("lfo1Osc1PosDepth=\"0.0\"", "lfo1Osc1PosDepth=\"0.5\"")
                            .replace ("<lfo2 _baseFrequency=\"1.0\" _beatRate=\"0.0\" _waveform=\"0\" _retrigger=\"1\" _isHzMode=\"1\"/>",
                                      "<lfo2 _baseFrequency=\"3.0\" _beatRate=\"0.0\" _waveform=\"2\" _retrigger=\"0\" _isHzMode=\"0\"/>")
                            .replace ("<CCMap/>", "<CCMap><CCPair cc=\"74\" synthParameter=\"1\"/><CCPair cc=\"1\" synthParameter=\"12\"/></CCMap>")
                            .replace ("<drive1 pre_gain_dB=\"0.0\"/>", "<drive1 pre_gain_dB=\"18.0\"/>")
                            .replace ("_filterType=\"0\" _cutoffFreq=\"1000.0\"", "_filterType=\"1\" _cutoffFreq=\"2500.0\"");
    ASSERT_TRUE (load (*original, preset));
    // Rendering before saving lets values that are taken over during processing settle, the number
    // of unison copies among them. The copy below gets the same treatment, so both are saved at
    // the same stage.
    render (*original, 256, chord());

    for (bool withMap : { true, false })
    {
        SCOPED_TRACE (withMap);
        const auto first = stateOf (*original, withMap);
        auto copy = makeSynth (44100.0, 256);
        // Loads with the map flag set in both rounds. In the second, the state holds no map and
        // the copy ends up without one; the texts still agree because neither was saved with it.
        ASSERT_TRUE (copy->setState (first.getData(), (int) first.getSize(), true));
        render (*copy, 256, chord());
        const auto second = stateOf (*copy, withMap);
        EXPECT_EQ (textOf (second), textOf (first));
    }
}

TEST (SynthStateLoad, UnparsableBlocksChangeNothing)
{
    auto synth = makeSynth();
    synth->setMasterLevel (0.3f);
    // Stands for a program change that is still waiting. A refused load must fail before it stops
    // this timer, otherwise the pending change would be lost with nothing in its place.
    synth->startTimer (1000);
    const auto before = stateOf (*synth, true);

    // A correct marker with a length of 0 and no text behind it: it passes the first check but
    // holds no XML. The other two calls pass no data at all and a wrong marker.
    const char eight[8] = { 'V', 'C', '2', '!', 0, 0, 0, 0 };
    EXPECT_FALSE (synth->setState (nullptr, 0, true));
    EXPECT_FALSE (synth->setState (eight, 8, true));
    EXPECT_FALSE (synth->setState ("garbage!", 8, true));

    EXPECT_TRUE (synth->isTimerRunning()); // a waiting program change keeps waiting
    EXPECT_EQ (textOf (stateOf (*synth, true)), textOf (before));
    synth->stopTimer();
}

TEST (SynthStateLoad, EmptyRootSetsDefaultsAndLeavesObjectsAlone)
{
    auto synth = makeSynth();
    synth->midiCCManager.addControlPair (7, SynthParameter::filter1Cutoff);
    // The root's name is not checked: this one, TavikSynthAudioProcessor and the plain T used
    // further down all load.
    ASSERT_TRUE (load (*synth, "<Anything " + juce::String ("/>"), false));
    EXPECT_EQ (synth->midiCCManager.controlPairs.size(), 1u); // kept without the flag

    // Give the objects recognisable values, then load an empty root with the map.
    synth->delay0Params.delayTime = 321.0f;
    // The values set here fall into two groups. Those of the filter, oscillator, envelope and
    // delay belong to child elements, and with the element missing they stay. _isActive and
    // glideEnabled are set to true because they are expected to fall back to false.
    synth->forEachVoiceLocked ([] (WavetableVoice& v)
    {
        v.filter1.setCutOff (777.0);
        v.osc1._semitone_tune = 5;
        v.ampParameters.attack = 1.5f;
        v._isActive = true;
        v.glideEnabled = true;
    });
    synth->editAmpDepth (ModDestination::filter1Cutoff, 0.5);
    ASSERT_TRUE (load (*synth, "<TavikSynthAudioProcessor/>", true));

    EXPECT_TRUE (synth->midiCCManager.controlPairs.empty());
    // The value for a missing attribute is not the constructed one: a new processor has a master
    // level of 1, while a state without the attribute gives 0.5.
    EXPECT_EQ (synth->masterLevel.getTargetValue(), 0.5f);
    EXPECT_EQ (synth->loadedBpm, 120.0);
    EXPECT_EQ (synth->delay0Params.delayTime, 321.0f);
    EXPECT_TRUE (synth->isDelayBeatRateMode);
    EXPECT_EQ (synth->osc1Wave.name, "Classic");
    // Modulation depths belong to the group that is reset, so the 0.5 set before the load is gone,
    // although the filter cutoff it acts on was kept.
    EXPECT_EQ (synth->getAmpDepth (ModDestination::filter1Cutoff), 0.0);
    synth->forEachVoiceLocked ([] (WavetableVoice& v)
    {
        EXPECT_EQ (v.filter1.cutoff.getTargetValue(), 777.0);
        EXPECT_EQ (v.osc1._semitone_tune, 5);
        EXPECT_EQ (v.ampParameters.attack, 1.5f);
        EXPECT_TRUE (v.unisonEnabled);
        EXPECT_EQ (v.unisonAmount, 0.2);
        EXPECT_EQ (v.unisonType, 2);
        EXPECT_FALSE (v.subOsc._isActive);
        EXPECT_FALSE (v._isActive);
        EXPECT_FALSE (v.glideEnabled);
        EXPECT_EQ (v.glideTime, 0.0f);
        EXPECT_FALSE (v.driveEnabled);
        EXPECT_EQ (v.lfo1FadeParameters.attack, 0.1f);
        EXPECT_TRUE (v.isModActive);
    });
}

TEST (SynthStateLoad, ControllerMapAsStored)
{
    auto synth = makeSynth();
    ASSERT_TRUE (load (*synth, "<T><CCMap><CCPair synthParameter=\"3\"/><CCPair cc=\"5\"/><Other cc=\"9\"/>"
                               "<CCPair cc=\"5\" synthParameter=\"2\"/><CCPair cc=\"5\" synthParameter=\"2\"/>"
                               "<CCPair cc=\"300\" synthParameter=\"2\"/></CCMap></T>"));
    const auto& pairs = synth->midiCCManager.controlPairs;
    // Six children give five pairs, because the element named Other is skipped. The order is kept,
    // a missing cc becomes -1, a missing synthParameter becomes 0, and 300 lies outside the
    // controller range of 0 to 127.
    ASSERT_EQ (pairs.size(), 5u);
    EXPECT_EQ (pairs[0].cc, -1);
    EXPECT_EQ ((int) pairs[0].synthParameter, 3);
    EXPECT_EQ (pairs[1].cc, 5);
    EXPECT_EQ ((int) pairs[1].synthParameter, 0);
    EXPECT_EQ (pairs[2].cc, pairs[3].cc); // duplicates load twice
    EXPECT_EQ (pairs[4].cc, -1); // no such controller: never matches
}

// Tells the three cases of a load apart: restoreIfStored leaves the present map alone when the
// state has none, keep ignores a stored one, and restoreIfStored with a stored map replaces the
// whole of it.
TEST (SynthStateLoad, AMapIsRestoredOnlyWhenStoredIfAskedSo)
{
    using MapLoad = TavikSynthAudioProcessor::ControllerMapLoad;
    auto synth = makeSynth();
    synth->assignController (74, SynthParameter::filter1Cutoff);
    const std::vector<CCPair> before { { 74, SynthParameter::filter1Cutoff } };

    auto loadWith = [&] (const juce::String& xml, MapLoad mode)
    {
        auto b = blockOfXml (xml);
        return synth->setState (b.getData(), (int) b.getSize(), mode);
    };
    ASSERT_TRUE (loadWith ("<T/>", MapLoad::restoreIfStored));
    EXPECT_EQ (synth->midiCCManager.controlPairs, before);
    ASSERT_TRUE (loadWith ("<T><CCMap><CCPair cc=\"5\" synthParameter=\"2\"/></CCMap></T>", MapLoad::keep));
    EXPECT_EQ (synth->midiCCManager.controlPairs, before);
    ASSERT_TRUE (loadWith ("<T><CCMap><CCPair cc=\"5\" synthParameter=\"2\"/></CCMap></T>", MapLoad::restoreIfStored));
    // The stored pair takes the place of the earlier one instead of joining it: controller 74 is
    // gone.
    EXPECT_EQ (synth->midiCCManager.controlPairs, (std::vector<CCPair> { { 5, SynthParameter::filter1Resonance } }));
    // An empty CCMap element counts as a stored map, so it clears the pairs, unlike a state in
    // which the element is missing.
    ASSERT_TRUE (loadWith ("<T><CCMap/></T>", MapLoad::restoreIfStored));
    EXPECT_TRUE (synth->midiCCManager.controlPairs.empty());
}

// Elements other than the first of each name are passed over, however many there are,
// before or after the settings: the sound is that of the plain state.
TEST (SynthStateLoad, ElementsBesideTheSettingsChangeNothing)
{
    auto source = makeSynth (44100.0, 256);
    const auto preset = juce::File (goldenPath).loadFileAsString()
                            .replace ("_osc1Preset=\"Classic\"", "_osc1Preset=\"Analog Strings\"")
                            .replace ("<CCMap/>", "<CCMap><CCPair cc=\"74\" synthParameter=\"1\"/></CCMap>")
                            .replace ("_filterType=\"0\" _cutoffFreq=\"1000.0\"", "_filterType=\"1\" _cutoffFreq=\"2500.0\"");
    ASSERT_TRUE (load (*source, preset));
    const auto plain = stateOf (*source, true);

    auto xml = juce::AudioProcessor::getXmlFromBinary (plain.getData(), (int) plain.getSize());
    ASSERT_NE (xml, nullptr);
    // Puts 3000 unknown elements, with seven names in turn, in front of the settings. A lookup by
    // position would miss the settings, and the number shows that a long run is no obstacle.
    for (int i = 0; i < 3000; ++i)
        xml->prependChildElement (new juce::XmlElement ("x" + juce::String (i % 7)));
    // Repeats known elements with clearly different values after the real ones. If the last of a
    // name won, osc1 would play at 0.1 and the map would be empty. The tree takes ownership of
    // what is added, hence the release().
    for (auto* later : { "<osc1 _oscLevel=\"0.1\"/>", "<filter1 _cutoffFreq=\"50.0\"/>", "<CCMap/>",
                         "<lfo1 _waveform=\"3\"/>", "<noiseGen _isActive=\"1\"/>", "<subOsc _isActive=\"0\"/>",
                         "<_revParams reverbActive=\"1\"/>", "<_delay0Params delayTime=\"5.0\"/>", "<drive2 pre_gain_dB=\"30\"/>" })
        xml->addChildElement (juce::parseXML (later).release());
    juce::MemoryBlock crafted;
    juce::AudioProcessor::copyXmlToBinary (*xml, crafted);

    auto a = makeSynth (44100.0, 256);
    auto b = makeSynth (44100.0, 256);
    ASSERT_TRUE (a->setState (plain.getData(), (int) plain.getSize(), true));
    ASSERT_TRUE (b->setState (crafted.getData(), (int) crafted.getSize(), true));
    EXPECT_EQ (textOf (stateOf (*b, true)), textOf (plain));
    // Gives both synths the same random sequence, since random values inside the voices would
    // otherwise make a comparison sample by sample impossible.
    for (auto* s : { a.get(), b.get() })
        s->forEachVoiceLocked ([] (WavetableVoice& v) { v.seedRandom (3); });
    const auto outA = render (*a, 4096, chord());
    const auto outB = render (*b, 4096, chord());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (outA.getSample (c, i), outB.getSample (c, i)) << c << " " << i;
}

TEST (SynthStateLoad, DelayFeedbackFollowsTheLineTimesInBeatRateMode)
{
    auto synth = makeSynth();
    ASSERT_TRUE (synth->isDelayBeatRateMode);
    ASSERT_TRUE (load (*synth, "<T _delayMasterFeedback=\"0.5\"><_delay0Params delayTime=\"500\"/>"
                               "<_delay1Params delayTime=\"250\"/></T>"));
    // Each line's feedback is the master value raised to its share of the 500 ms: 0.5 to the power
    // of 500 / 500 is 0.5, and 0.5 to the power of 250 / 500 is 0.7071. Two repeats of the short
    // line then lose as much as one of the long line, so both die away together.
    EXPECT_FLOAT_EQ (synth->delay0Params.feedback, 0.5f);
    EXPECT_FLOAT_EQ (synth->delay1Params.feedback, 0.70710677f);
    // The master value itself is kept as stored; just the values for the lines are derived from
    // it.
    EXPECT_EQ (synth->delayMasterFeedback, 0.5);

    // A line stored with its own feedback keeps it: a restored project repeats as it did.
    ASSERT_TRUE (load (*synth, "<T _delayMasterFeedback=\"0.5\"><_delay0Params delayTime=\"500\" feedback=\"0.3\"/>"
                               "<_delay1Params delayTime=\"250\"/></T>"));
    EXPECT_FLOAT_EQ (synth->delay0Params.feedback, 0.3f);
    EXPECT_FLOAT_EQ (synth->delay1Params.feedback, 0.70710677f);
}

TEST (SynthStateLoad, TempoLfoTakesItsNoteLengthFromTheStoredRate)
{
    auto synth = makeSynth();
    // Neither LFO stores a _beatRate. At 120 bpm and 2 Hz one cycle lasts a beat, which is 120 /
    // (240 * 2) = 0.25 of a whole note. lfo2 runs in Hz mode, so nothing is derived and its value
    // stays 0.
    ASSERT_TRUE (load (*synth, "<T currentBPM=\"120.0\"><lfo1 _baseFrequency=\"2\" _isHzMode=\"0\"/>"
                               "<lfo2 _baseFrequency=\"2\" _isHzMode=\"1\"/></T>"));
    synth->forEachVoiceLocked ([] (WavetableVoice& v)
    {
        EXPECT_DOUBLE_EQ (v.lfo1._beatRate, 0.25);
        EXPECT_EQ (v.lfo2._beatRate, 0.0);
    });

    // A rate of 0 in tempo mode still gives a finite note length and rate.
    ASSERT_TRUE (load (*synth, "<T><lfo1 _baseFrequency=\"0\" _beatRate=\"0\" _isHzMode=\"0\"/></T>"));
    // A note length worked out from a rate of 0 would be infinite, and a rate worked out from a
    // length of 0 as well. Either would reach phaseIncrement and from there the sound.
    synth->forEachVoiceLocked ([] (WavetableVoice& v)
    {
        EXPECT_TRUE (std::isfinite (v.lfo1._beatRate));
        EXPECT_GT (v.lfo1._beatRate, 0.0);
        EXPECT_TRUE (std::isfinite (v.lfo1.phaseIncrement));
    });
    EXPECT_TRUE (allFinite (render (*synth, 4096, chord())));
}

TEST (SynthStateLoad, AppliesWhatOnlyTheEditorAppliedBefore)
{
    // Drive amount, LFO rate and the effect switches take effect without an editor.
    auto synth = makeSynth (48000.0, 512);
    ASSERT_TRUE (load (*synth, "<T driveEnabled=\"1\"><drive1 pre_gain_dB=\"21\"/><drive2 pre_gain_dB=\"42\"/>"
                               "<lfo1 _baseFrequency=\"4.0\" _isHzMode=\"1\"/>"
                               "<_delay0Params active=\"0\"/><_delay1Params active=\"0\"/>"
                               "<_revParams reverbActive=\"1\"/></T>"));
    synth->forEachVoiceLocked ([] (WavetableVoice& v)
    {
        // Decibels become a linear factor by 10 to the power of dB / 20: 21 dB is about 11.2 and
        // 42 dB about 126. The second tolerance is wider because the number is larger.
        EXPECT_NEAR (v.drive1.preGain().getGainLinear(), std::pow (10.0f, 21.0f / 20.0f), 1e-3f);
        EXPECT_NEAR (v.drive2.preGain().getGainLinear(), std::pow (10.0f, 42.0f / 20.0f), 1e-2f);
        EXPECT_EQ (v.drive1.pre_gain_dB, 21.0f);
        EXPECT_TRUE (v.drive1.enabled);
        // The LFO advances once per 16 samples, so 4 Hz at 48000 Hz is 4 / 3000 of a cycle per
        // step.
        EXPECT_DOUBLE_EQ (v.lfo1.phaseIncrement, 4.0 / (48000.0 / 16.0));
    });
    // The targets are checked, not the current values, because these gains move by ramps and no
    // block has been rendered since the load.
    EXPECT_EQ (synth->delayLine0.onGain.getTargetValue(), 0.0f);
    EXPECT_EQ (synth->delayLine1.onGain.getTargetValue(), 0.0f);
    EXPECT_EQ (synth->reverbGain.getTargetValue(), 1.0f);
}

TEST (SynthStateLoad, OutOfRangeIntegersAreLimited)
{
    auto synth = makeSynth();
    // Each integer goes past one end of its range and must come back to the nearest limit: -4
    // becomes 1, 12 becomes 2, -999 becomes -24 and 9 becomes 2. Used as they are, such values
    // could index or allocate far outside what the voices provide.
    ASSERT_TRUE (load (*synth, "<T numUnisonVoices=\"100000\" unisonType=\"-4\" unisonEnabled=\"1\">"
                               "<noiseGen _isActive=\"1\" _noiseType=\"12\"/>"
                               "<osc1 _semitone_tune=\"-999\"/><filter2 _filterType=\"9\"/></T>"));
    render (*synth, 512, chord()); // the unison copies are taken over while silent
    synth->forEachVoiceLocked ([] (WavetableVoice& v)
    {
        EXPECT_LE (v.pendingNumUnisonVoices, 8);
        EXPECT_EQ (v.unisonType, 1);
        EXPECT_EQ (v._noiseType, 2);
        EXPECT_EQ (v.osc1._semitone_tune, -24);
        EXPECT_EQ (v.filter2._filterType, 2);
    });
    EXPECT_TRUE (allFinite (render (*synth, 4096)));
}

TEST (SynthStateLoad, UnknownWaveGivesClassic)
{
    auto synth = makeSynth();
    ASSERT_TRUE (load (*synth, "<T _osc1Preset=\"No Such Wave\" _osc2Preset=\"Vow Mix \"/>"));
    EXPECT_EQ (synth->osc1Wave.name, "Classic");
    // The space at the end is part of the name. Wave names are matched exactly as stored, so
    // trimming them would turn this one into an unknown wave and give Classic.
    EXPECT_EQ (synth->osc2Wave.name, "Vow Mix ");
}

namespace
{
// Checks the thread rule of the editor refresh: message manager locked, stateLock free.
struct RefreshProbe final : Listener
{
    TavikSynthAudioProcessor* synth = nullptr;
    std::atomic<int> calls { 0 };
    std::atomic<bool> messageManagerLocked { false }, stateLockFree { false };

    void updateAllParameters() override
    {
        // True on the message thread itself and on a thread that holds a MessageManagerLock, which
        // are the two places where the editor may be touched.
        messageManagerLocked = juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager();
        // stateLock is recursive: test it from another thread.
        bool free = false;
        // The helper thread must release the lock itself, as a lock belongs to the thread that
        // took it. Joining at once makes the write to the plain bool visible here. If the caller
        // held stateLock, tryEnter would fail and the result would stay false.
        std::thread ([&] { if ((free = synth->stateLock.tryEnter())) synth->stateLock.exit(); }).join();
        stateLockFree = free;
        ++calls;
    }
    // The remaining callbacks are empty, so refreshes of single sections do not count: calls rises
    // for full refreshes alone.
    void updateFilter1() override {}
    void updateFilter2() override {}
    void updateOsc1Pan() override {}
    void updateOsc1Level() override {}
    void updateOsc1Pos() override {}
    void updateOsc2Pan() override {}
    void updateOsc2Level() override {}
    void updateOsc2Pos() override {}
    void updateAmpADSR() override {}
    void updateEnvADSR() override {}
    void updateLFO1() override {}
    void updateLFO2() override {}
    void updateDelay() override {}
    void updateReverb() override {}
    void updateDrive() override {}
    void updateGlide() override {}
    void updateUnison() override {}
    void updateNoise() override {}
    void updateSubOsc() override {}
};
} // namespace

TEST (SynthStateLoad, RefreshesTheEditorOnTheMessageThreadWithoutEverWaitingForIt)
{
    auto synth = makeSynth();
    RefreshProbe probe;
    probe.synth = synth.get();
    synth->listener = &probe;
    const auto block = stateOf (*synth, true);

    // From the message thread: at once.
    ASSERT_TRUE (synth->setState (block.getData(), (int) block.getSize(), true));
    EXPECT_EQ (probe.calls.load(), 1);
    EXPECT_TRUE (probe.messageManagerLocked);
    EXPECT_TRUE (probe.stateLockFree);

    // From a host thread while the message thread is busy elsewhere: the load neither waits
    // for the message thread nor reads `listener` off it; the refresh follows on it.
    probe.messageManagerLocked = probe.stateLockFree = false;
    // The promise tells the test when the load has returned. Joining straight away could hang,
    // because a load that waited for the message thread would be waiting for this very thread.
    std::promise<void> finished;
    auto loaded = finished.get_future();
    std::thread host ([&] {
        synth->setState (block.getData(), (int) block.getSize(), true);
        finished.set_value();
    });
    // No messages are dispatched during these five seconds, so a load that needs the message
    // thread cannot finish and the wait times out.
    const bool returnedWithoutTheMessageThread = loaded.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
    EXPECT_TRUE (returnedWithoutTheMessageThread);
    while (loaded.wait_for (std::chrono::milliseconds (0)) != std::future_status::ready)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // free a load that waits
    host.join();
    // The load has returned, yet the count is still the one from the first load: the host thread
    // has queued the refresh and not called the listener itself.
    EXPECT_EQ (probe.calls.load(), 1);

    // Dispatches for about a second at most, so a refresh that never arrives fails the check below
    // instead of hanging.
    for (int i = 0; i < 100 && probe.calls.load() < 2; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (probe.calls.load(), 2);
    EXPECT_TRUE (probe.messageManagerLocked);
    EXPECT_TRUE (probe.stateLockFree);
    // The probe is destroyed before the synth, so the pointer is cleared while the probe still
    // exists.
    synth->listener = nullptr;
}
