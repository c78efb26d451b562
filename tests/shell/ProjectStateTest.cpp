/*
 * Checks what a saved project holds and what loading one changes. stateOf fetches the bytes that a
 * host would store: a synth part and a model part, each behind an eight-byte length that lengthAt
 * reads. The tests give such bytes, damaged copies of them and bare synth states to a Controller
 * and then look at its model, synth and listener calls. Loading a catalogue preset's own bytes
 * also selects that preset, which several tests use to follow name and sound together.
 */
#include <gtest/gtest.h>

#include "shell/ControllerFixture.h"
#include "shell/editor/PresetSelector.h"

using shelltest::Controller;

namespace
{
juce::MemoryBlock stateOf (TavikStudioAudioProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}

// The block has to hold eight bytes from offset on, as the length is read without a check.
juce::uint64 lengthAt (const juce::MemoryBlock& b, size_t offset)
{
    return juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (b.getData()) + offset);
}
} // namespace

TEST (ProjectState, IsTwoLengthPrefixedPartsAndRestoresTheModelIntoAFreshInstance)
{
    Controller saved;
    saved.model().mute = true;
    saved.model().select (3, "Some preset", "Some category");
    const auto blob = stateOf (saved.processor);

    const auto synthSize = lengthAt (blob, 0);
    const auto modelSize = lengthAt (blob, 8 + (size_t) synthSize);
    // The 16 are the two lengths of eight bytes each. With a synth part of 1000 bytes and a model
    // part of 70, the second length stands at 1008 and the whole has 1086 bytes.
    EXPECT_EQ (blob.getSize(), 16 + synthSize + modelSize);
    EXPECT_GT (modelSize, 0u);

    Controller restored;
    // Sets the level to 0.1, which is -20 dB, before loading. The match below then shows that the
    // saved level was restored and not that both instances began alike.
    restored.synth().setMasterLevel (std::pow (10.0f, -20.0f / 20.0f));
    restored.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (restored.model().mute.load());
    // The synth state carries its master level; the model's volume follows the restored level.
    EXPECT_NEAR (restored.model().masterVolume.load(), saved.model().masterVolume.load(), 1.0e-4f);
    // Mute has to reach the sequencer as well as the model's flag: the first device on the first
    // track must be bypassed after the load.
    auto device = std::dynamic_pointer_cast<sequencer::PluginDevice> (restored.processor.sequencer->trackManager->getAllTracks()[0]->deviceManager->getAllDevices()[0]);
    EXPECT_TRUE (device->isByPassed());
    EXPECT_TRUE (restored.listener.calls.contains ("updateFromModel 001"));
}

TEST (ProjectState, DamagedOrPartialBlobsChangeOnlyWhatFits)
{
    Controller source;
    // The source is muted and the target is not, so a target that turns muted shows that a damaged
    // model part was applied.
    source.model().mute = true;
    const auto good = stateOf (source.processor);
    const auto synthSize = (size_t) lengthAt (good, 0);

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
        bool refreshes;
    };
    std::vector<Case> cases;
    for (size_t n = 1; n < 8; ++n)
        cases.push_back ({ "shorter than a length", juce::MemoryBlock (good.getData(), n), false });

    juce::MemoryBlock tooLong (good);
    // For a blob of 1000 bytes this length is 993, while only 992 follow the length field. A check
    // against the whole size would let it pass and read one byte past the end.
    const juce::uint64 huge = good.getSize() - 7; // larger than the blob less 8, smaller than the blob
    tooLong.copyFrom (&huge, 0, 8);
    cases.push_back ({ "synth part does not fit", tooLong, false });

    // The synth part is complete here, so it is loaded and the listener refreshed although no
    // model part follows. The next case, whose model length is far too large, behaves the same
    // way.
    cases.push_back ({ "ends after the synth part", juce::MemoryBlock (good.getData(), 8 + synthSize), true });

    juce::MemoryBlock modelPastEnd (good);
    const juce::uint64 pastEnd = 1u << 30;
    modelPastEnd.copyFrom (&pastEnd, 8 + (int) synthSize, 8);
    cases.push_back ({ "model part reaches past the end", modelPastEnd, true });

    // The fixed seed gives the same 50 blocks, of 1 to 300 bytes, in every run, so a failure can
    // be repeated.
    juce::Random random (42);
    for (int i = 0; i < 50; ++i)
    {
        juce::MemoryBlock noise ((size_t) random.nextInt (300) + 1);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        cases.push_back ({ "random bytes", noise, false });
    }

    // One target takes all cases in turn, so it also has to stay usable after each damaged blob.
    Controller target;
    for (auto& c : cases)
    {
        target.listener.calls.clear();
        target.processor.setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        // The same bytes also go in through the entry for a single program, which has to withstand
        // them too.
        target.processor.setCurrentProgramStateInformation (c.blob.getData(), (int) c.blob.getSize());
        EXPECT_FALSE (target.model().mute.load()) << c.what;
        if (c.refreshes)
            EXPECT_TRUE (target.listener.calls.contains ("updateFromModel 001")) << c.what;
    }
}

TEST (ProgramState, NamesTheLoadedPresetAndKeepsTheControllerMap)
{
    Controller c;
    const Presets cat (true);
    ASSERT_GT (cat.presets.size(), 5u);
    const auto& preset = cat.presets[5];
    ASSERT_TRUE (preset.isFactoryPreset());

    // One pair is added first, so that a program load that cleared the controller map would change
    // the count.
    c.synth().midiCCManager.addControlPair (74, (SynthParameter) 1);
    const auto pairsBefore = c.synth().midiCCManager.controlPairs.size();

    c.processor.setCurrentProgramStateInformation (preset.data, (int) preset.dataSize);
    EXPECT_EQ (c.model().getSelection().program, 5);
    EXPECT_EQ (c.model().getPresetName(), preset.name);
    EXPECT_EQ (c.synth().midiCCManager.controlPairs.size(), pairsBefore);

    // A sound that is no catalogue preset leaves the names as they were.
    juce::MemoryBlock other;
    c.synth().getCurrentProgramStateInformation (other);
    if (! other.isEmpty())
    {
        // One extra byte makes sure that the data equals no catalogue preset, so the names of
        // preset 5 have to stay.
        other.append ("\n", 1);
        c.processor.setCurrentProgramStateInformation (other.getData(), (int) other.getSize());
        EXPECT_EQ (c.model().getPresetName(), preset.name);
    }
}

// A project of an older version held a bare synth state: it loads as a program.
TEST (ProjectState, ABareSynthStateFromAnOlderVersionLoadsAsAProgram)
{
    Controller c;
    const Presets cat (true);
    const auto& preset = cat.presets[7];
    // These bytes have no length in front. They are loaded as a program, and because they are
    // preset 7's own data the selection becomes 7.
    c.processor.setStateInformation (preset.data, (int) preset.dataSize);
    EXPECT_EQ (c.model().getSelection().program, 7);
    EXPECT_EQ (c.model().getPresetName(), preset.name);
    shelltest::pump();
    // The tool bar's call is looked for after pumping messages, whereas number and name are
    // already right when setStateInformation returns.
    EXPECT_TRUE (c.listener.calls.contains ("updateToolBarFromModel 0"));
}

// Its "CCMap" is the project's controller map: restored, where a state without one (a
// preset's) leaves the map alone.
TEST (ProjectState, ABareSynthStateFromAnOlderVersionRestoresItsControllerMap)
{
    // A synth on its own writes a state without the project's two lengths, and this one includes
    // its controller assignments.
    TavikSynthAudioProcessor older;
    older.assignController (20, SynthParameter::reverbMix);
    older.assignController (7, SynthParameter::glideTime);
    juce::MemoryBlock bare;
    older.getStateInformation (bare);

    Controller c;
    // This assignment has to be gone after the load: the project's map replaces the present one
    // and is not merged into it. The expected list holds only controllers 20 and 7, in the order
    // they were assigned.
    c.synth().assignController (74, SynthParameter::filter1Cutoff);
    c.processor.setStateInformation (bare.getData(), (int) bare.getSize());
    const std::vector<CCPair> restored { { 20, SynthParameter::reverbMix }, { 7, SynthParameter::glideTime } };
    EXPECT_EQ (c.synth().midiCCManager.controlPairs, restored);

    const Presets cat (true);
    const auto& preset = cat.presets[7];
    c.processor.setStateInformation (preset.data, (int) preset.dataSize);
    EXPECT_EQ (c.synth().midiCCManager.controlPairs, restored);
    EXPECT_EQ (c.model().getSelection().program, 7);
}

TEST (ProjectState, AFreshInstanceNamesWhatItPlaysAndItsStateRestoresToTheSameBytes)
{
    Controller fresh;
    const Presets cat (true);
    const auto& first = cat.presets.front();
    EXPECT_EQ (fresh.model().getSelection().program, 0);
    EXPECT_EQ (fresh.model().getPresetName(), first.name);
    EXPECT_EQ (fresh.model().getPresetCategory(), first.category->name);
    const auto firstWave = juce::AudioProcessor::getXmlFromBinary (first.data, (int) first.dataSize)->getStringAttribute ("_osc1Preset");
    // The name shown and the wave in the synth have to belong to the same preset from the start,
    // before any request or load.
    EXPECT_EQ (fresh.synth().osc1Wave.name, firstWave);

    const auto saved = stateOf (fresh.processor);
    Controller other;
    other.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    // Saving, loading and saving again has to give identical bytes, so a field that the load drops
    // or alters shows up here.
    EXPECT_EQ (stateOf (other.processor), saved);
}

// The project's preset was deleted since it was saved: the project's sound plays, and the
// model and the tool bar name that preset, not the first factory one.
TEST (ProjectState, APresetDeletedSinceTheSaveKeepsTheNameOfTheSoundThatPlays)
{
    Controller saved, reopened;
    const Presets factory (true);
    const auto& source = factory.presets[40];
    Controller::userFolder().createDirectory();
    const auto file = Controller::userFolder().getChildFile ("Mine.tavikSynthPreset");
    // The user preset is given a factory sound, since the select request below takes effect only
    // if the file holds a loadable state.
    ASSERT_TRUE (file.replaceWithData (source.data, (size_t) source.dataSize));
    const auto mine = Presets (true).identityOf (Presets (true).getPresetIndex (-1, "Mine", "User"));
    saved.post<PresetEvent> (selectPreset, mine.index, juce::String(), mine.name, mine.category);
    ASSERT_EQ (saved.model().getPresetName(), "Mine");
    const auto blob = stateOf (saved.processor);
    // The file goes only after the project was saved. Without it the select request above would
    // have found no preset and "Mine" could not have become the selection.
    ASSERT_TRUE (file.deleteFile());

    reopened.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    const auto synthPart = [] (const juce::MemoryBlock& b) { return juce::MemoryBlock (static_cast<const char*> (b.getData()) + 8, (size_t) lengthAt (b, 0)); };
    EXPECT_EQ (synthPart (stateOf (reopened.processor)), synthPart (blob));
    EXPECT_EQ (reopened.model().getPresetName(), "Mine");
    EXPECT_EQ (reopened.model().getPresetCategory(), "User");
    // The number -1 says that no catalogue entry belongs to the name. The name itself comes from
    // the project and is kept.
    EXPECT_EQ (reopened.model().getSelection().program, -1);

    // The selector gets only the model and has to show the name although no such preset is listed.
    // The delete button is hidden because there is no file left to delete.
    PresetSelector toolBarName (reopened.model());
    EXPECT_EQ (toolBarName.presetNameLabel.getText(), "Mine");
    EXPECT_FALSE (toolBarName.deleteButton.isVisible());
}
