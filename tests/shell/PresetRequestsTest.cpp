/*
 * Posts select, save, rename and delete requests to a Controller and checks what they leave
 * behind: user preset files, the model's selection, the notices and the synth's sound. Expected
 * numbers come from a new Presets (true), which scans the catalogue again, so a number taken
 * before a file came or went can be stale. Requests can therefore carry names beside the number,
 * and the later tests make the two disagree on purpose. Sound is compared through the project
 * state: synthPartOf cuts out the synth's bytes and firstWaveIn reads one attribute from them.
 */
#include <gtest/gtest.h>

#include "shell/PresetRequestSupport.h"

using namespace shelltest;

// A bare number is stored as posted, even past the end of the catalogue, and then has an empty
// name. Code that reads the selection has to check the range before it uses the program as an
// index.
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
    // These seven bytes, without the terminating zero, are the sound that a save writes, so a
    // saved file can be compared with the plain text "a sound".
    c.hostRecorder (juce::MemoryBlock ("a sound", 7));
    c.post<PresetEvent> (selectPreset, 0);
    c.post<PresetEvent> (saveUserPreset);
    c.post<PresetEvent> (saveUserPreset);
    // The first save finds no user file and takes number 1; the second finds 1 in use and takes 2.
    // The newly saved preset also becomes the selection.
    EXPECT_EQ (userFiles(), juce::StringArray ("User preset 1", "User preset 2"));
    EXPECT_EQ (c.model().getPresetName(), "User preset 2");
    EXPECT_EQ (c.model().getPresetCategory(), "User");
    EXPECT_TRUE (c.listener.calls.contains ("updateToolBarFromModel 1"));

    // Both saves wrote the same bytes, so file 2 gets its own text here. Otherwise a later save
    // over it would go unseen.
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
    // With nothing to record, the save fails. The folder must be empty afterwards, because even an
    // empty file with the extension is listed as a preset and would take number 1 from the next
    // save.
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
    // The parent has to exist before a plain file can be put in the user folder's place. With that
    // file there, creating the folder fails and so does the save.
    Controller::userFolder().getParentDirectory().createDirectory();
    Controller::userFolder().replaceWithText ("a file where the folder should be");
    c.post<PresetEvent> (selectPreset, 0);
    const auto before = c.model().getSelection();

    c.post<PresetEvent> (saveUserPreset);
    // Here cannotSave is followed by a line break and a reason, where the previous test gets
    // cannotSave alone. Only the start is compared, since the reason's wording is not fixed by
    // this test.
    ASSERT_EQ (c.notices.size(), 1);
    EXPECT_TRUE (c.notices[0].startsWith (cannotSave + "\n")) << c.notices[0]; // with the reason
    EXPECT_EQ (c.model().getSelection().program, before.program);
    EXPECT_EQ (c.model().getPresetName(), before.name);
    // The blocking file is removed so that the user folder can be created again afterwards.
    Controller::userFolder().deleteFile();
}

// Whatever the selection names (here a preset deleted since), Save keeps the sound that plays.
TEST (PresetRequests, SavingWithASelectionThatIsGoneStillSavesTheSound)
{
    Controller c;
    c.hostRecorder (juce::MemoryBlock ("a sound", 7));
    // Set straight on the model, this pairs program -1 with names that the catalogue lacks. A
    // project whose preset was deleted since the save reopens in the same state.
    c.model().select (-1, "Deleted meanwhile", "User");
    c.post<PresetEvent> (saveUserPreset);
    EXPECT_EQ (userFiles(), juce::StringArray ("User preset 1"));
    EXPECT_EQ (Controller::userFolder().getChildFile ("User preset 1.tavikSynthPreset").loadFileAsString(), "a sound");
    EXPECT_EQ (c.model().getPresetName(), "User preset 1");
    EXPECT_TRUE (c.notices.isEmpty());
}

// A refused rename has to give exactly one notice and leave the files alone. An accepted one moves
// the file, the model's name and the number together.
TEST (PresetRequests, RenameAcceptsOnlyAFreePlainNameForAUserPreset)
{
    Controller c;
    makeUserPreset ("User preset 1");
    makeUserPreset ("User preset 2");
    // This number stays valid through the whole loop of refusals, because none of them may change
    // the list. A result of -1 would mean that the preset was not found.
    const int first = indexOf ("User preset 1", "User");
    ASSERT_GE (first, 0);

    struct Case { int program; juce::String newName; juce::String notice; };
    // Each row is one rename and the single notice it must cause. ";;" is refused because delete
    // requests join name and category with it, so such a name would make that text ambiguous. In
    // the long row each character takes three bytes: 80 x 3 = 240, and the 17 of
    // ".tavikSynthPreset" make 257.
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
        // 80 characters, but 257 bytes with the extension: more than the file system takes;
        // and more characters than a legal file name has.
        { first, juce::String::repeatedString (utf8 ("\xe9\x9f\xb3"), 80), nameTooLong },
        { first, juce::String::repeatedString ("a", 300), nameTooLong },
    };
    for (const auto& r : refused)
    {
        // Notices pile up over requests, so they are cleared to compare this row's notice alone.
        c.notices.clear();
        c.post<PresetEvent> (renamePreset, r.program, r.newName);
        EXPECT_EQ (c.notices, juce::StringArray (r.notice)) << r.newName;
    }
    EXPECT_EQ (userFiles(), juce::StringArray ("User preset 1", "User preset 2"));
    // "../escaped" would land beside the user folder, where userFiles() does not look, so that
    // place is checked separately.
    EXPECT_FALSE (Controller::userFolder().getSiblingFile ("escaped.tavikSynthPreset").exists());

    c.notices.clear();
    c.post<PresetEvent> (renamePreset, first, "User preset 1"); // its own name: nothing, silently
    EXPECT_TRUE (c.notices.isEmpty());

    c.post<PresetEvent> (renamePreset, first, "Warm pad");
    EXPECT_EQ (userFiles(), juce::StringArray ("User preset 2", "Warm pad"));
    EXPECT_EQ (c.model().getPresetName(), "Warm pad");
    // No select request came before, so the rename itself moves the selection onto the preset. Its
    // number changes as well: "User preset 1" stood at first, while "Warm pad" sorts behind "User
    // preset 2" and stands at first + 1.
    EXPECT_EQ (c.model().getSelection().program, indexOf ("Warm pad", "User"));
    EXPECT_TRUE (c.notices.isEmpty());
}

TEST (PresetRequests, DeletingAFactoryPresetKeepsItListedAndMovesOffItOnlyWhenSelected)
{
    Controller c;
    const Presets cat (true);
    // Builds the text that a delete request carries: the preset's name, ";;" and its category's
    // name.
    const auto deleteRequest = [&cat] (int i) { return cat.presets[(size_t) i].name + ";;" + cat.presets[(size_t) i].category->name; };

    // Another preset: the selection stays.
    c.post<PresetEvent> (selectPreset, 4);
    c.post<PresetEvent> (deletePreset, 7, deleteRequest (7));
    EXPECT_EQ (c.model().getSelection().program, 4);
    EXPECT_EQ (c.model().getPresetName(), cat.presets[4].name);

    // The selected one: the preceding preset is selected and played.
    c.post<PresetEvent> (deletePreset, 4, deleteRequest (4));
    EXPECT_EQ (c.model().getSelection().program, 3);
    EXPECT_EQ (c.model().getPresetName(), cat.presets[3].name);
    EXPECT_EQ (c.model().getPresetCategory(), cat.presets[3].category->name);
    // A new scan still has the same number of presets and the same name at 4: the request moved
    // the selection from 4 to 3 but took nothing out of the catalogue.
    EXPECT_EQ (Presets (true).presets.size(), cat.presets.size());
    EXPECT_EQ (Presets (true).presets[4].name, cat.presets[4].name);
    EXPECT_TRUE (c.notices.isEmpty());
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
    // "User preset 1" sorts directly before the deleted preset, so removing the later row leaves
    // its number, second - 1, unchanged.
    EXPECT_EQ (c.model().getSelection().program, second - 1);

    // A request that resolves to nothing changes nothing and says that the preset is gone.
    const auto before = c.model().getSelection();
    c.post<PresetEvent> (deletePreset, -1, "Ghost;;Nowhere");
    EXPECT_EQ (c.model().getSelection().program, before.program);
    EXPECT_EQ (c.notices, juce::StringArray (noSuchPreset));
}

namespace
{
// Returns the first oscillator's wave name from a synth state in JUCE's binary XML form. Bytes
// that do not parse and a state without the attribute both give an empty string.
juce::String firstWaveIn (const juce::MemoryBlock& synthState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (synthState.getData(), (int) synthState.getSize());
    return xml != nullptr ? xml->getStringAttribute ("_osc1Preset") : juce::String();
}

// The project begins with the synth part's length as a 64-bit little-endian number, so the synth
// state starts at byte 8. The model part behind it is left out, which lets a test compare the
// sound apart from the selection.
juce::MemoryBlock synthPartOf (TavikStudioAudioProcessor& p)
{
    juce::MemoryBlock project;
    p.getStateInformation (project);
    const auto size = juce::ByteOrder::littleEndianInt64 (project.getData());
    return juce::MemoryBlock (static_cast<const char*> (project.getData()) + 8, (size_t) size);
}

// The program has to be a factory preset's number, since a user preset carries no embedded data to
// read.
juce::String factoryFirstWave (int program)
{
    const Presets cat (true);
    const auto& p = cat.presets[(size_t) program];
    return firstWaveIn (juce::MemoryBlock (p.data, (size_t) p.dataSize));
}

// The synth's timer runs while a program change is pending. The loop gives up after 200 rounds, so
// a change that never ends shows up as a failed check instead of a hang; callers still have to
// check the outcome.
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
    // If both sounds had the same first wave, the comparisons below could not tell whether the new
    // one had been loaded.
    ASSERT_NE (factoryFirstWave (aero), soundBefore);

    // Right after the request a saved project still pairs the old name with the old sound.
    c.controller().getEventHandler()->triggerEvent<PresetEvent> (selectPreset, aero);
    // The request is triggered and dispatched by hand, without the post used elsewhere, to look at
    // the moment when it has been handled but its sound is not loaded yet.
    c.controller().getEventHandler()->dispatchAll();
    EXPECT_EQ (c.model().getPresetName(), before.name);
    EXPECT_EQ (firstWaveIn (synthPartOf (c.processor)), soundBefore);

    // With no blocks running the sound loads without waiting for a fade, and then the name.
    waitForProgramChange (c);
    // A stopped timer shows that the wait ended because the change was done and not because the
    // rounds ran out.
    EXPECT_FALSE (c.synth().isTimerRunning());
    EXPECT_EQ (c.model().getSelection().program, aero);
    EXPECT_EQ (c.model().getPresetName(), "Aero");
    EXPECT_EQ (c.model().getPresetCategory(), "Bass");
    EXPECT_EQ (firstWaveIn (synthPartOf (c.processor)), factoryFirstWave (aero));
    EXPECT_TRUE (c.listener.calls.contains ("updateToolBarFromModel 0"));
}

// The selection may move only after a successful load. If it moved with the request, a broken file
// would leave its name beside the old sound.
TEST (PresetRequests, APresetThatDoesNotLoadLeavesNameAndSound)
{
    Controller c;
    Controller::userFolder().createDirectory();
    Controller::userFolder().getChildFile ("Broken.tavikSynthPreset").replaceWithText ("no synth state");
    const auto before = c.model().getSelection();
    const auto soundBefore = synthPartOf (c.processor);

    // The scan goes by extension and does not look at the content, so "Broken" is listed and the
    // request finds it. The failure comes later, when the text is loaded as a synth state.
    c.post<PresetEvent> (selectPreset, indexOf ("Broken", "User"));
    waitForProgramChange (c);
    EXPECT_EQ (c.model().getSelection().program, before.program);
    EXPECT_EQ (c.model().getPresetName(), before.name);
    EXPECT_EQ (synthPartOf (c.processor), soundBefore);
}

namespace
{
// A user preset holding factory preset `source`'s sound.
void makeUserPresetFrom (const juce::String& name, int source)
{
    Controller::userFolder().createDirectory();
    const Presets cat (true);
    const auto& p = cat.presets[(size_t) source];
    Controller::userFolder().getChildFile (name + ".tavikSynthPreset").replaceWithData (p.data, (size_t) p.dataSize);
}

// Factory presets whose first waves differ, so the sound that plays tells which one it is.
std::vector<int> presetsWithDistinctWaves (size_t count)
{
    std::vector<int> found;
    juce::StringArray waves;
    // This size counts user presets too, and those have no embedded sound, so the function has to
    // be called before any are made.
    const int factory = (int) Presets (true).presets.size();
    // A preset is taken only if its wave is new: with waves X, X, Y and a count of 2 the result is
    // 0 and 2. The list comes out shorter when the catalogue runs out, so the caller checks its
    // size.
    for (int i = 0; i < factory && found.size() < count; ++i)
        if (waves.addIfNotAlreadyThere (factoryFirstWave (i)))
            found.push_back (i);
    return found;
}

// Sends the number together with name and category, but not the folder. The names decide which
// preset is meant, and the number only chooses between presets that share both names.
void postSelect (Controller& c, const Presets::Identity& preset)
{
    c.post<PresetEvent> (selectPreset, preset.index, juce::String(), preset.name, preset.category);
}
} // namespace

// Another instance deletes or adds a user preset between this one's listing and its request:
// the request still acts on the preset it named, never on the one now at its number.
TEST (PresetRequests, RequestsFromAnOlderListingActOnThePresetTheyNamed)
{
    Controller c, other;
    const auto sounds = presetsWithDistinctWaves (4);
    ASSERT_EQ (sounds.size(), 4u);
    const juce::StringArray names { "Alpha", "Bravo", "Charlie", "Delta" };
    for (int i = 0; i < names.size(); ++i)
        makeUserPresetFrom (names[i], sounds[(size_t) i]);

    // This listing is a snapshot from before the deletion and is not updated by it. It plays the
    // part of a preset list still on screen.
    const Presets listed (true);
    const auto charlie = listed.identityOf (indexOf ("Charlie", "User"));
    other.post<PresetEvent> (deletePreset, indexOf ("Bravo", "User"), "Bravo;;User");
    // With n factory presets, Charlie was at n + 2. Without Bravo, Delta moves from n + 3 to n +
    // 2, so Charlie's old number now belongs to Delta and a request going by number would pick the
    // wrong one.
    ASSERT_EQ (Presets (true).presets[(size_t) charlie.index].name, "Delta");

    postSelect (c, charlie);
    EXPECT_EQ (c.model().getPresetName(), "Charlie");
    EXPECT_EQ (c.model().getSelection().program, indexOf ("Charlie", "User"));
    EXPECT_EQ (firstWaveIn (synthPartOf (c.processor)), factoryFirstWave (sounds[2]));

    // A preset added in front renumbers Charlie again; the rename goes by its names.
    const auto selected = c.model().getSelection();
    makeUserPresetFrom ("Aardvark", sounds[0]);
    // Charlie was selected at n + 1. With Aardvark at n that number is now Alpha's, so a rename by
    // number would hit Alpha.
    c.post<PresetEvent> (renamePreset, selected.program, "Charlie 2", selected.name, selected.category);
    EXPECT_EQ (userFiles(), juce::StringArray ("Aardvark", "Alpha", "Charlie 2", "Delta"));
    EXPECT_EQ (c.model().getPresetName(), "Charlie 2");
    EXPECT_EQ (c.model().getSelection().program, indexOf ("Charlie 2", "User"));
    EXPECT_TRUE (c.notices.isEmpty());
}

TEST (PresetRequests, APresetGoneSinceItWasListedIsReportedAndChangesNothing)
{
    Controller c, other;
    makeUserPreset ("Alpha");
    makeUserPreset ("Delta");
    const Presets listed (true);
    postSelect (c, listed.identityOf (indexOf ("Alpha", "User")));

    const auto delta = listed.identityOf (indexOf ("Delta", "User")); // the last row
    // As Delta was the last row, its old number now lies past the end of the list, where the test
    // above had another preset move into the place.
    other.post<PresetEvent> (deletePreset, delta.index, "Delta;;User");
    const auto before = c.model().getSelection();
    const auto soundBefore = synthPartOf (c.processor);

    // Unlike the bare number in the first test, a request that names a missing preset is not
    // stored: it gives a notice, and selection and sound stay.
    postSelect (c, delta);
    EXPECT_EQ (c.notices, juce::StringArray (noSuchPreset));
    EXPECT_EQ (c.model().getSelection().program, before.program);
    EXPECT_EQ (c.model().getPresetName(), "Alpha");
    EXPECT_EQ (synthPartOf (c.processor), soundBefore);

    c.notices.clear();
    c.post<PresetEvent> (renamePreset, delta.index, "Echo", delta.name, delta.category);
    EXPECT_EQ (c.notices, juce::StringArray (noSuchPreset));
    EXPECT_EQ (userFiles(), juce::StringArray ("Alpha"));

    // Save still works on the sound that plays.
    c.notices.clear();
    c.post<PresetEvent> (saveUserPreset);
    EXPECT_EQ (userFiles(), juce::StringArray ("Alpha", "User preset 1"));
    EXPECT_EQ (c.model().getPresetName(), "User preset 1");
    EXPECT_TRUE (c.notices.isEmpty());
}

// "User.old" beside "User" is a second user category named "User": its presets are chosen,
// renamed and deleted in their own folder, even under a name that "User" holds too.
TEST (PresetRequests, PresetsOfASecondUserFolderAreHandledInTheirOwnFolder)
{
    Controller c;
    const auto old = Controller::userFolder().getSiblingFile ("User.old");
    // A failing ASSERT returns from the test at once. The destructor still removes "User.old"
    // then, so its presets do not show up in the catalogue of later tests.
    struct Cleanup { juce::File folder; ~Cleanup() { folder.deleteRecursively(); } } cleanup { old };
    makeUserPreset ("A");
    ASSERT_TRUE (old.createDirectory());
    for (const auto* name : { "A", "Old" })
        ASSERT_TRUE (Controller::userFolder().getChildFile ("A.tavikSynthPreset").copyFileTo (old.getChildFile (juce::String (name) + ".tavikSynthPreset")));

    const Presets listed (true);
    // "User.old" comes after "User" and holds two presets, so they are the last two rows: "A" at
    // size - 2 and "Old" at size - 1.
    const int oldA = (int) listed.presets.size() - 2;
    ASSERT_EQ (listed.presets[(size_t) oldA].presetFile.getParentDirectory(), old);
    postSelect (c, listed.identityOf (oldA));
    EXPECT_EQ (c.model().getSelection().program, oldA);
    EXPECT_EQ (c.model().getPresetName(), "A");

    // Only the second folder holds an "Old", so the names alone lead there, and the file must stay
    // in that folder under its new name.
    c.post<PresetEvent> (renamePreset, oldA + 1, "Older", "Old", "User");
    EXPECT_TRUE (old.getChildFile ("Older.tavikSynthPreset").existsAsFile());

    // "A;;User" fits a preset in either folder, so the number decides. oldA is still right after
    // the rename, because "Older" sorts behind "A" just as "Old" did.
    c.post<PresetEvent> (deletePreset, oldA, "A;;User");
    EXPECT_FALSE (old.getChildFile ("A.tavikSynthPreset").exists());
    EXPECT_TRUE (Controller::userFolder().getChildFile ("A.tavikSynthPreset").existsAsFile());
    EXPECT_TRUE (c.notices.isEmpty());
}
