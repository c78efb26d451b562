#include <gtest/gtest.h>

#include "shell/PresetRequestSupport.h"

using namespace shelltest;

// "User" and "User.old" are both category "User" and may hold presets of one name. A preset is
// named by its folder too, so a list renumbered by another process never turns a request, the
// selection or a reopened project onto the namesake in the other folder.
namespace
{
juce::File oldFolder() { return Controller::userFolder().getSiblingFile ("User.old"); }

// "Pad" in both folders, with different sounds; returns User.old's sound.
juce::MemoryBlock makeNamesakes()
{
    const Presets factory (true);
    makeUserPreset ("Pad");
    oldFolder().deleteRecursively();
    oldFolder().createDirectory();
    const juce::MemoryBlock oldSound (factory.presets[2].data, (size_t) factory.presets[2].dataSize);
    oldFolder().getChildFile ("Pad.tavikSynthPreset").replaceWithData (oldSound.getData(), oldSound.getSize());
    return oldSound;
}

int indexIn (const juce::String& folder, const juce::String& name) { return Presets (true).getPresetIndex (-1, name, "User", folder); }

// Another process adds a preset that sorts before both: every user preset moves up one.
void renumber() { ASSERT_TRUE (Controller::userFolder().getChildFile ("Aaa.tavikSynthPreset").create()); }

struct TwoFolders : Controller
{
    TwoFolders() { oldSound = makeNamesakes(); }
    ~TwoFolders() { oldFolder().deleteRecursively(); }

    void selectOldPad()
    {
        post<PresetEvent> (selectPreset, indexIn ("User.old", "Pad"), juce::String(), "Pad", "User", "User.old");
        const auto selection = model().getSelection();
        ASSERT_EQ (selection.folder, "User.old");
        ASSERT_EQ (selection.program, indexIn ("User.old", "Pad"));
    }

    juce::MemoryBlock oldSound;
};
} // namespace

TEST (PresetsInTwoUserFolders, RenameAndDeleteActOnThePresetOfTheNamedFolder)
{
    TwoFolders c;
    c.selectOldPad();
    const int stale = c.model().getSelection().program;
    renumber();

    c.post<PresetEvent> (renamePreset, stale, "Pad 2", "Pad", "User", "User.old");
    EXPECT_TRUE (oldFolder().getChildFile ("Pad 2.tavikSynthPreset").existsAsFile());
    EXPECT_TRUE (userPresetFile ("Pad").existsAsFile());
    const auto renamed = c.model().getSelection();
    EXPECT_EQ (renamed.name, "Pad 2");
    EXPECT_EQ (renamed.folder, "User.old");
    EXPECT_EQ (renamed.program, indexIn ("User.old", "Pad 2"));

    // A folder that does not hold the name finds nothing, even where the other one does.
    c.post<PresetEvent> (deletePreset, indexIn ("User", "Pad"), "Pad;;User", juce::String(), juce::String(), "User.old");
    EXPECT_EQ (c.notices, juce::StringArray (noSuchPreset));
    EXPECT_TRUE (userPresetFile ("Pad").existsAsFile());

    c.post<PresetEvent> (deletePreset, stale, "Pad 2;;User", juce::String(), juce::String(), "User.old");
    EXPECT_FALSE (oldFolder().getChildFile ("Pad 2.tavikSynthPreset").exists());
    EXPECT_TRUE (userPresetFile ("Pad").existsAsFile());
}

// A project saved with User.old's "Pad" reopened naming User's "Pad" while playing the other's
// sound. A project written before folders were stored still reopens as it did: on the first
// folder that holds the name.
TEST (PresetsInTwoUserFolders, TheProjectStateKeepsTheFolder)
{
    TwoFolders c;
    c.selectOldPad();
    juce::MemoryBlock project;
    c.processor.getStateInformation (project);
    renumber();

    c.model().select (0, "Acoustic Bass", "Acoustic");
    c.processor.setStateInformation (project.getData(), (int) project.getSize());
    auto restored = c.model().getSelection();
    EXPECT_EQ (restored.name, "Pad");
    EXPECT_EQ (restored.folder, "User.old");
    EXPECT_EQ (restored.program, indexIn ("User.old", "Pad"));

    // The model block of an older version: the same fields without the folder behind them.
    model::Plugin& model = c.model();
    juce::MemoryBlock block;
    const auto size = model.serialize (block);
    EXPECT_EQ (size, 42u + 3 + 4 + 4 + 8 + 8); // the folder field follows the editor's size
    block.setSize (42 + 3 + 4, false);
    model.unserialize (block, 0);
    restored = model.getSelection();
    EXPECT_EQ (restored.name, "Pad");
    EXPECT_EQ (restored.folder, "User");
    EXPECT_EQ (restored.program, indexIn ("User", "Pad"));

    // A factory preset names no folder and writes the block as before.
    model.select (0, "Acoustic Bass", "Acoustic");
    block.reset();
    EXPECT_EQ (model.serialize (block), 42u + 13 + 8);
}
