// Preset requests: select, save the current sound as a user preset, rename, show the
// browser, delete. They keep the user preset files, the model's selection and the
// synthesizer's sound in step.
#include "shell/MainController.h"
#include "shell/files/UserFileWriter.h"
#include "shell/presets/Presets.h"
#include "shell/presets/UserFolderLock.h"
#include "synth/TavikSynthAudioProcessor.h"

#include <unordered_set>

#include <dirent.h>

namespace
{
const char* const errorNoSuchPreset = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe4\xb8\x8d\xe5\xad\x98\xe5\x9c\xa8\xe7\x9a\x84\xe9\xa2\x84\xe7\xbd\xae";
const char* const errorNameTaken = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe4\xbd\xbf\xe7\x94\xa8\xe6\xad\xa4\xe5\x90\x8d\xe7\xa7\xb0\xe7\x9a\x84\xe9\xa2\x84\xe7\xbd\xae\xe5\xb7\xb2\xe7\xbb\x8f\xe5\xad\x98\xe5\x9c\xa8";
const char* const errorCannotRename = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe9\x87\x8d\xe5\x91\xbd\xe5\x90\x8d\xe9\xa2\x84\xe7\xbd\xae";
const char* const errorCannotSave = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe4\xbf\x9d\xe5\xad\x98\xe9\xa2\x84\xe7\xbd\xae";
const char* const errorCannotLoad = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe8\xbd\xbd\xe5\x85\xa5\xe9\xa2\x84\xe7\xbd\xae";
const char* const errorCannotDelete = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe5\x88\xa0\xe9\x99\xa4\xe9\xa2\x84\xe7\xbd\xae";
const char* const errorNameTooLong = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe9\xa2\x84\xe7\xbd\xae\xe5\x90\x8d\xe7\xa7\xb0\xe5\xa4\xaa\xe9\x95\xbf";
const char* const errorFolderBusy = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe9\xa2\x84\xe7\xbd\xae\xe6\x96\x87\xe4\xbb\xb6\xe5\xa4\xb9\xe6\xad\xa3\xe8\xa2\xab\xe5\x8f\xa6\xe4\xb8\x80\xe4\xb8\xaa\xe7\xa8\x8b\xe5\xba\x8f\xe4\xbd\xbf\xe7\x94\xa8\xef\xbc\x8c\xe8\xaf\xb7\xe7\xa8\x8d\xe5\x90\x8e\xe5\x86\x8d\xe8\xaf\x95";


juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// An error notice with the system's reason on a second line.
juce::String withReason (const char* message, const juce::String& reason)
{
    return utf8 (message) + (reason.isEmpty() ? juce::String() : "\n" + reason);
}

bool isValidIndex (const Presets& cat, int index) { return index >= 0 && index < (int) cat.presets.size(); }

// The request's preset in a fresh scan: its number confirmed, or found again by name and
// category when another instance changed the user presets since the sender listed them;
// -1 when it is gone. A request without names goes by its number alone.
int resolve (const Presets& cat, const PresetEvent& event)
{
    return cat.getPresetIndex (event.programNumber, event.presetName, event.presetCategory, event.presetFolder);
}

bool namesAPreset (const PresetEvent& event) { return event.presetName.isNotEmpty() && event.presetCategory.isNotEmpty(); }

juce::String categoryNameOf (const Presets::Preset& p) { return p.category != nullptr ? p.category->name : juce::String(); }

// The first preset with this exact name in category `categoryIdx` (any category for -1).
const Presets::Preset* findByName (const Presets& cat, const juce::String& name, int categoryIdx)
{
    for (const auto& p : cat.presets)
        if (p.name == name && (categoryIdx < 0 || (p.category != nullptr && p.category->idx == categoryIdx)))
            return &p;
    return nullptr;
}

// Every name in `folder` (presets, folders, anything) in capitals, as a file system that
// ignores letter case compares them: listed once, so that a save does not try, one by one,
// names that differ from a taken one only in letter case.
std::unordered_set<std::string> foldedNamesIn (const juce::File& folder)
{
    std::unordered_set<std::string> names;
    if (DIR* dir = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (const auto* entry = ::readdir (dir))
            names.insert (juce::String::fromUTF8 (entry->d_name).toUpperCase().toStdString());
        ::closedir (dir);
    }
    return names;
}

const Presets::Category* findCategory (const Presets& cat, const juce::String& name)
{
    for (const auto& c : cat.categories)
        if (c.name == name && c.idx >= 0)
            return &c;
    return nullptr;
}

bool isControlCharacter (juce::juce_wchar c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// A new preset name must be a plain file name that stays inside its folder; control
// characters (a newline, a tab, DEL) would make names that lists and other programs garble.
bool isAcceptableFileName (const juce::String& name)
{
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (isControlCharacter (*p))
            return false;

    return name.isNotEmpty() && name.trim() == name && name != "." && name != ".." && ! name.contains (";;")
           && juce::File::createLegalFileName (name) == name;
}

// The framework's legal file names end at 128 characters: a longer name that is otherwise
// acceptable is refused as too long, as one the file system refuses is.
constexpr int longestName = 128;

bool isAcceptableButTooLong (const juce::String& name)
{
    return name.length() > longestName && isAcceptableFileName (name.substring (0, longestName));
}
} // namespace

void MainController::dispatch (const PresetEvent& event)
{
    if (getAudioProcessor() == nullptr)
        return;

    const PresetRequestNotice notice (*this);
    switch (event.type)
    {
        case selectPreset:      selectRequested (event); break;
        case saveUserPreset:    saveRequested(); break;
        case renamePreset:      renameRequested (event); break;
        case showPresetBrowser: event.send (getEventHandler()); break;
        case deletePreset:      deleteRequested (event); break;
        default:                refreshAfterPresetRequest (false); break;
    }
}

void MainController::refreshAfterPresetRequest (bool fromSave)
{
    takeMasterVolumeFromSynth();
    callListener ([fromSave] (Listener& l) { l.updateToolBarFromModel (fromSave); });
}

void MainController::selectRequested (const PresetEvent& event)
{
    const Presets cat (true);
    int n = event.programNumber;

    if (namesAPreset (event))
    {
        // A preset gone since it was listed: nothing else is chosen in its place.
        n = resolve (cat, event);
        if (! isValidIndex (cat, n))
            return postError (utf8 (errorNoSuchPreset));
    }

    if (isValidIndex (cat, n))
    {
        const auto chosen = cat.identityOf (n);
        selectWhenLoaded (chosen.index, chosen.name, chosen.category, chosen.folder);
    }
    else
        plugin.select (n, {}, {});

    getAudioProcessor()->setCurrentProgram (n);
    refreshAfterPresetRequest (false);
}

void MainController::selectWhenLoaded (int program, const juce::String& name, const juce::String& category, const juce::String& folder)
{
    // Another hosted processor tells nothing about its loads: it is named at once.
    if (getSynth() == nullptr)
        return plugin.select (program, name, category, folder);
    waitingSelection = { program, name, category, folder };
}

void MainController::programChangeEnded (int program, bool loaded)
{
    // A failed load leaves the sound as it was, and so the name.
    if (! loaded)
    {
        if (auto* synth = getSynth())
            postError (withReason (errorCannotLoad, synth->presetFileProblem));
        return;
    }

    if (program == waitingSelection.program)
    {
        plugin.select (program, waitingSelection.name, waitingSelection.category, waitingSelection.folder);
    }
    else
    {
        const Presets cat (true);
        if (! isValidIndex (cat, program))
            return;
        const auto loadedPreset = cat.identityOf (program);
        plugin.select (program, loadedPreset.name, loadedPreset.category, loadedPreset.folder);
    }
    waitingSelection = { -1, {}, {}, {} };
    refreshAfterPresetRequest (false);
}

void MainController::playFirstPreset (TavikSynthAudioProcessor& synth)
{
    const Presets cat (true);
    if (cat.presets.empty())
        return;
    const auto& first = cat.presets.front();
    juce::MemoryBlock sound;
    first.read (sound);
    if (synth.setState (sound.getData(), (int) sound.getSize(), false))
        plugin.select (first.idx, first.name, categoryNameOf (first), Presets::folderNameOf (first));
}

void MainController::saveRequested()
{
    // The current sound is saved even when its preset is no longer listed (deleted by
    // another instance, or gone before the project was reopened): that keeps it. Into the
    // first user folder; the presets are listed only once the file is there.
    Presets cat (false);
    const auto userFolders = cat.userFolders();
    const auto folder = userFolders.isEmpty() ? cat.presetsFolder.getChildFile ("User") : userFolders.getFirst();

    auto fail = [this] (const juce::String& reason)
    {
        postError (withReason (errorCannotSave, reason));
        refreshAfterPresetRequest (false);
    };

    if (const auto created = userfiles::createFolder (folder); created.failed())
        return fail (created.getErrorMessage());

    juce::MemoryBlock sound;
    getAudioProcessor()->getCurrentProgramStateInformation (sound);
    if (sound.isEmpty())
        return fail ({});

    // The first "User preset k" that nothing in the folder has, in any letter case. The file
    // takes its name only when complete and only if nothing has it by then, so a preset that
    // another instance or process saved meanwhile is never overwritten: the next k is tried.
    constexpr int maxNumber = 100000;
    const auto taken = foldedNamesIn (folder);
    juce::String name;
    for (int k = 1;; ++k)
    {
        if (k > maxNumber)
            return fail ("no free preset name in " + folder.getFullPathName());

        name = "User preset " + juce::String (k);
        const auto fileName = name + cat.extension;
        if (taken.count (fileName.toUpperCase().toStdString()) != 0)
            continue;

        juce::String error;
        const auto created = userfiles::createNewFile (folder.getChildFile (fileName), sound.getData(), sound.getSize(), error);
        if (created == userfiles::Creation::created)
            break;
        if (created != userfiles::Creation::nameTaken)
            return fail (error);
    }

    cat.scanPresets();
    const auto* user = findCategory (cat, "User");
    const auto* saved = user != nullptr ? findByName (cat, name, user->idx) : nullptr;
    if (saved == nullptr)
        return fail ({});

    plugin.select (saved->idx, name, "User", Presets::folderNameOf (*saved));
    refreshAfterPresetRequest (true);
}

void MainController::renameRequested (const PresetEvent& event)
{
    Presets cat (true);
    const int n = resolve (cat, event);
    const auto& newName = event.newName;

    if (! isValidIndex (cat, n))
        return postError (utf8 (errorNoSuchPreset));

    const auto p = cat.presets[(size_t) n];
    const int c = p.category != nullptr ? p.category->idx : -1;
    const auto categoryName = categoryNameOf (p);

    // A name refused: the tool bar shows the preset's own name again.
    auto refuse = [this] (const char* notice)
    {
        postError (utf8 (notice));
        callListener ([] (Listener& l) { l.updateToolBarFromModel (false); });
    };

    if (auto* same = findByName (cat, newName, c); same != nullptr && same->idx >= 0)
    {
        if (same->idx == p.idx)
            return;
        return refuse (errorNameTaken);
    }

    if (p.isFactoryPreset() || p.presetFile == juce::File())
        return postError (utf8 (errorCannotRename));
    if (isAcceptableButTooLong (newName))
        return refuse (errorNameTooLong);
    if (! isAcceptableFileName (newName))
        return postError (utf8 (errorCannotRename));

    const auto folder = p.presetFile.getParentDirectory();
    const auto target = folder.getChildFile (newName + p.presetFile.getFileExtension());
    {
        // Under the folder's lock the preset must still be there: another process that renamed
        // or deleted it first wins, and this request says so instead of reporting success.
        const UserFolderLock lock (folder);
        if (lock.isBusy())
            return postError (withReason (errorFolderBusy, lock.getError()));
        if (! p.presetFile.existsAsFile())
            return postError (utf8 (errorNoSuchPreset));

        // An existing target is never replaced; the move itself checks that, and lets the same
        // file take another letter case where the file system ignores case.
        if (target.getParentDirectory() != folder)
            return postError (utf8 (errorCannotRename));
        juce::String error;
        switch (userfiles::moveToNewName (p.presetFile, target, error))
        {
            case userfiles::Creation::created: break;
            // Taken in other letters where the file system ignores case, or by a file saved meanwhile.
            case userfiles::Creation::nameTaken: return refuse (errorNameTaken);
            case userfiles::Creation::nameTooLong: return refuse (errorNameTooLong);
            case userfiles::Creation::failed: return postError (withReason (errorCannotRename, error));
        }
    }

    cat.scanPresets();
    const auto* renamed = findByName (cat, newName, c);
    plugin.select (renamed != nullptr ? renamed->idx : -1, newName, categoryName, folder.getFileName());
    refreshAfterPresetRequest (false);
}

void MainController::deleteRequested (const PresetEvent& event)
{
    Presets cat (true);
    auto selection = plugin.getSelection();
    const auto [name, category] = event.getNameAndCategory();

    const int d = cat.getPresetIndex (event.programNumber, name, category, event.presetFolder);
    if (! isValidIndex (cat, d))
        return postError (utf8 (errorNoSuchPreset));

    // A factory preset stays listed (it is built in); only the selection moves off it. A user
    // file that cannot be deleted (a read-only folder) keeps its preset, the selection and the sound.
    if (const auto& doomed = cat.presets[(size_t) d]; ! doomed.isFactoryPreset())
    {
        // Under the folder's lock the preset must still be there: one renamed or deleted by
        // another process first is not reported deleted by this one.
        const UserFolderLock lock (doomed.presetFile.getParentDirectory());
        if (lock.isBusy())
            return postError (withReason (errorFolderBusy, lock.getError()));
        if (! doomed.presetFile.existsAsFile())
            return postError (utf8 (errorNoSuchPreset));
        if (const auto deleted = userfiles::deleteFile (doomed.presetFile); deleted.failed())
            return postError (withReason (errorCannotDelete, deleted.getErrorMessage()));
    }

    // The selection is the deleted preset when it resolves to it in this scan: its stored
    // number alone may be stale.
    if (d == cat.getPresetIndex (selection.program, selection.name, selection.category, selection.folder))
        selection = { d - 1, {}, {}, {} };

    cat.scanPresets();
    if (cat.presets.empty())
        return refreshAfterPresetRequest (false);

    const int j = cat.getPresetIndex (selection.program, selection.name, selection.category, selection.folder);
    if (isValidIndex (cat, j))
    {
        const auto chosen = cat.identityOf (j);
        selectWhenLoaded (chosen.index, chosen.name, chosen.category, chosen.folder);
    }
    else
        plugin.select (j, {}, {});

    getAudioProcessor()->setCurrentProgram (j);
    refreshAfterPresetRequest (false);
}
