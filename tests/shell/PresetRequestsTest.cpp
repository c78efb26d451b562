#include <gtest/gtest.h>

#include "shell/PresetRequestSupport.h"

using namespace shelltest;

TEST (PresetRequests, SelectStoresTheNumberAndNamesEvenBeyondTheCatalogue)
{
    Controller c;
    const Presets cat (true);
    c.post<PresetEvent> (selectPreset, 2);
    EXPECT_EQ (c.model().getSelection().program, 2);
    EXPECT_EQ (c.model().getPresetName(), cat.presets[2].name);
    EXPECT_EQ (c.model().getPresetCategory(), cat.presets[2].category->name);
    EXPECT_TRUE (c.listener.calls.contains ("updateToolBarFromModel 0"));

    c.post<PresetEvent> (selectPreset, 100000);
    EXPECT_EQ (c.model().getSelection().program, 100000);
    EXPECT_TRUE (c.model().getPresetName().isEmpty());
}

TEST (PresetRequests, SavingPicksTheFirstUnusedNumberAndNeverOverwrites)
{
    Controller c;
    c.hostRecorder (juce::MemoryBlock ("a sound", 7));
    c.post<PresetEvent> (selectPreset, 0);
    c.post<PresetEvent> (saveUserPreset);
    c.post<PresetEvent> (saveUserPreset);
    EXPECT_EQ (userFiles(), juce::StringArray ("User preset 1", "User preset 2"));
    EXPECT_EQ (c.model().getPresetName(), "User preset 2");
    EXPECT_EQ (c.model().getPresetCategory(), "User");
    EXPECT_TRUE (c.listener.calls.contains ("updateToolBarFromModel 1"));

    const auto second = Controller::userFolder().getChildFile ("User preset 2.tavikSynthPreset");
    second.replaceWithText ("kept");

    // Deleting "User preset 1" leaves one user preset; the next save takes number 1 again
    // instead of overwriting number 2.
    c.post<PresetEvent> (deletePreset, indexOf ("User preset 1", "User"), "User preset 1;;User");
    c.post<PresetEvent> (selectPreset, 0);
    c.post<PresetEvent> (saveUserPreset);
    EXPECT_EQ (userFiles(), juce::StringArray ("User preset 1", "User preset 2"));
    EXPECT_EQ (second.loadFileAsString(), "kept");
    EXPECT_EQ (Controller::userFolder().getChildFile ("User preset 1.tavikSynthPreset").loadFileAsString(), "a sound");
    EXPECT_TRUE (c.notices.isEmpty());
}

// A sound that cannot be written leaves no empty preset behind, keeps the selection and says so.
TEST (PresetRequests, AFailedSaveRemovesItsFileAndReportsTheSaveError)
{
    Controller c;
    c.hostRecorder ({});
    c.post<PresetEvent> (selectPreset, 0);
    const auto before = c.model().getSelection();

    c.post<PresetEvent> (saveUserPreset);
    EXPECT_TRUE (userFiles().isEmpty());
    EXPECT_EQ (c.notices, juce::StringArray (cannotSave));
    EXPECT_EQ (c.model().getSelection().program, before.program);
    EXPECT_EQ (c.model().getPresetName(), before.name);
}

TEST (PresetRequests, SavingWhereNoUserFolderCanBeMadeReportsTheSaveError)
{
    Controller c;
    Controller::userFolder().getParentDirectory().createDirectory();
    Controller::userFolder().replaceWithText ("a file where the folder should be");
    c.post<PresetEvent> (selectPreset, 0);
    const auto before = c.model().getSelection();

    c.post<PresetEvent> (saveUserPreset);
    ASSERT_EQ (c.notices.size(), 1);
    EXPECT_TRUE (c.notices[0].startsWith (cannotSave + "\n")) << c.notices[0]; // with the reason
    EXPECT_EQ (c.model().getSelection().program, before.program);
    EXPECT_EQ (c.model().getPresetName(), before.name);
    Controller::userFolder().deleteFile();
}

TEST (PresetRequests, SavingWithAnUnresolvedSelectionDoesNothing)
{
    Controller c;
    c.model().select (5, "No such preset", "Nowhere");
    c.post<PresetEvent> (saveUserPreset);
    EXPECT_TRUE (userFiles().isEmpty());
    EXPECT_TRUE (c.notices.isEmpty());
}

TEST (PresetRequests, RenameAcceptsOnlyAFreePlainNameForAUserPreset)
{
    Controller c;
    makeUserPreset ("User preset 1");
    makeUserPreset ("User preset 2");
    const int first = indexOf ("User preset 1", "User");
    ASSERT_GE (first, 0);

    struct Case { int program; juce::String newName; juce::String notice; };
    const Case refused[] = {
        { 100000, "x", noSuchPreset },
        { first, "User preset 2", nameTaken },
        { 0, "x", cannotRename },                 // a factory preset
        { first, "../escaped", cannotRename },
        { first, "", cannotRename },
        { first, "a;;b", cannotRename },
        { first, "..", cannotRename },
        // Control characters would end up in file names.
        { first, "two\nlines", cannotRename },
        { first, "tab\there", cannotRename },
        { first, "del\x7f", cannotRename },
        { first, utf8 ("next\xc2\x85line"), cannotRename },
    };
    for (const auto& r : refused)
    {
        c.notices.clear();
        c.post<PresetEvent> (renamePreset, r.program, r.newName);
        EXPECT_EQ (c.notices, juce::StringArray (r.notice)) << r.newName;
    }
    EXPECT_EQ (userFiles(), juce::StringArray ("User preset 1", "User preset 2"));
    EXPECT_FALSE (Controller::userFolder().getSiblingFile ("escaped.tavikSynthPreset").exists());

    c.notices.clear();
    c.post<PresetEvent> (renamePreset, first, "User preset 1"); // its own name: nothing, silently
    EXPECT_TRUE (c.notices.isEmpty());

    c.post<PresetEvent> (renamePreset, first, "Warm pad");
    EXPECT_EQ (userFiles(), juce::StringArray ("User preset 2", "Warm pad"));
    EXPECT_EQ (c.model().getPresetName(), "Warm pad");
    EXPECT_EQ (c.model().getSelection().program, indexOf ("Warm pad", "User"));
    EXPECT_TRUE (c.notices.isEmpty());
}

TEST (PresetRequests, DeletingAFactoryPresetChangesNothing)
{
    Controller c;
    const Presets cat (true);
    c.post<PresetEvent> (selectPreset, 4);
    const auto& p = cat.presets[4];

    c.post<PresetEvent> (deletePreset, 4, p.name + ";;" + p.category->name);
    EXPECT_EQ (c.model().getSelection().program, 4);
    EXPECT_EQ (c.model().getPresetName(), p.name);
    EXPECT_EQ (Presets (true).presets.size(), cat.presets.size());
}

TEST (PresetRequests, DeletingTheSelectedUserPresetSelectsThePrecedingOne)
{
    Controller c;
    makeUserPreset ("User preset 1");
    makeUserPreset ("User preset 2");
    const int second = indexOf ("User preset 2", "User");
    c.post<PresetEvent> (selectPreset, second);
    ASSERT_EQ (c.model().getPresetName(), "User preset 2");

    c.post<PresetEvent> (deletePreset, second, "User preset 2;;User");
    EXPECT_EQ (userFiles(), juce::StringArray ("User preset 1"));
    EXPECT_EQ (c.model().getSelection().program, second - 1);

    // A request that resolves to nothing changes nothing and says nothing.
    const auto before = c.model().getSelection();
    c.post<PresetEvent> (deletePreset, -1, "Ghost;;Nowhere");
    EXPECT_EQ (c.model().getSelection().program, before.program);
    EXPECT_TRUE (c.notices.isEmpty());
}

namespace
{
juce::String firstWaveIn (const juce::MemoryBlock& synthState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (synthState.getData(), (int) synthState.getSize());
    return xml != nullptr ? xml->getStringAttribute ("_osc1Preset") : juce::String();
}

juce::MemoryBlock synthPartOf (TavikStudioAudioProcessor& p)
{
    juce::MemoryBlock project;
    p.getStateInformation (project);
    const auto size = juce::ByteOrder::littleEndianInt64 (project.getData());
    return juce::MemoryBlock (static_cast<const char*> (project.getData()) + 8, (size_t) size);
}

juce::String factoryFirstWave (int program)
{
    const Presets cat (true);
    const auto& p = cat.presets[(size_t) program];
    return firstWaveIn (juce::MemoryBlock (p.data, (size_t) p.dataSize));
}

void waitForProgramChange (Controller& c)
{
    for (int i = 0; i < 200 && c.synth().isTimerRunning(); ++i)
        shelltest::pump (5);
}
} // namespace

TEST (PresetRequests, TheModelNamesAPresetOnlyOnceItsSoundIsLoaded)
{
    Controller c; // prepared, but the host renders no blocks
    const Presets cat (true);
    const auto before = c.model().getSelection();
    const auto soundBefore = firstWaveIn (synthPartOf (c.processor));
    const int aero = indexOf ("Aero", "Bass");
    ASSERT_NE (factoryFirstWave (aero), soundBefore);

    // Right after the request a saved project still pairs the old name with the old sound.
    c.controller().getEventHandler()->triggerEvent<PresetEvent> (selectPreset, aero);
    c.controller().getEventHandler()->dispatchAll();
    EXPECT_EQ (c.model().getPresetName(), before.name);
    EXPECT_EQ (firstWaveIn (synthPartOf (c.processor)), soundBefore);

    // With no blocks running the sound loads without waiting for a fade, and then the name.
    waitForProgramChange (c);
    EXPECT_FALSE (c.synth().isTimerRunning());
    EXPECT_EQ (c.model().getSelection().program, aero);
    EXPECT_EQ (c.model().getPresetName(), "Aero");
    EXPECT_EQ (c.model().getPresetCategory(), "Bass");
    EXPECT_EQ (firstWaveIn (synthPartOf (c.processor)), factoryFirstWave (aero));
    EXPECT_TRUE (c.listener.calls.contains ("updateToolBarFromModel 0"));
}

TEST (PresetRequests, APresetThatDoesNotLoadLeavesNameAndSound)
{
    Controller c;
    Controller::userFolder().createDirectory();
    Controller::userFolder().getChildFile ("Broken.tavikSynthPreset").replaceWithText ("no synth state");
    const auto before = c.model().getSelection();
    const auto soundBefore = synthPartOf (c.processor);

    c.post<PresetEvent> (selectPreset, indexOf ("Broken", "User"));
    waitForProgramChange (c);
    EXPECT_EQ (c.model().getSelection().program, before.program);
    EXPECT_EQ (c.model().getPresetName(), before.name);
    EXPECT_EQ (synthPartOf (c.processor), soundBefore);
}
