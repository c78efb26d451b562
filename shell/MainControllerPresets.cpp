// Preset requests: select, save the current sound as a user preset, rename, show the
// browser, delete. They keep the user preset files, the model's selection and the
// synthesizer's sound in step.
#include "shell/MainController.h"
#include "shell/files/UserFileWriter.h"
#include "shell/presets/Presets.h"
#include "synth/TavikSynthAudioProcessor.h"

namespace
{
const char* const errorNoSuchPreset = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe4\xb8\x8d\xe5\xad\x98\xe5\x9c\xa8\xe7\x9a\x84\xe9\xa2\x84\xe7\xbd\xae";
const char* const errorNameTaken = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe4\xbd\xbf\xe7\x94\xa8\xe6\xad\xa4\xe5\x90\x8d\xe7\xa7\xb0\xe7\x9a\x84\xe9\xa2\x84\xe7\xbd\xae\xe5\xb7\xb2\xe7\xbb\x8f\xe5\xad\x98\xe5\x9c\xa8";
const char* const errorCannotRename = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe9\x87\x8d\xe5\x91\xbd\xe5\x90\x8d\xe9\xa2\x84\xe7\xbd\xae";
const char* const errorCannotSave = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe4\xbf\x9d\xe5\xad\x98\xe9\xa2\x84\xe7\xbd\xae";
const char* const errorCannotLoad = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe8\xbd\xbd\xe5\x85\xa5\xe9\xa2\x84\xe7\xbd\xae";
const char* const errorCannotDelete = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe5\x88\xa0\xe9\x99\xa4\xe9\xa2\x84\xe7\xbd\xae";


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
    return cat.getPresetIndex (event.programNumber, event.presetName, event.presetCategory);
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
        selectWhenLoaded (n, cat.presets[(size_t) n].name, categoryNameOf (cat.presets[(size_t) n]));
    else
        plugin.select (n, {}, {});

    getAudioProcessor()->setCurrentProgram (n);
    refreshAfterPresetRequest (false);
}

void MainController::selectWhenLoaded (int program, const juce::String& name, const juce::String& category)
{
    // Another hosted processor tells nothing about its loads: it is named at once.
    if (getSynth() == nullptr)
        return plugin.select (program, name, category);
    waitingSelection = { program, name, category };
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
        plugin.select (program, waitingSelection.name, waitingSelection.category);
    }
    else
    {
        const Presets cat (true);
        if (! isValidIndex (cat, program))
            return;
        plugin.select (program, cat.presets[(size_t) program].name, categoryNameOf (cat.presets[(size_t) program]));
    }
    waitingSelection = { -1, {}, {} };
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
        plugin.select (first.idx, first.name, categoryNameOf (first));
}

void MainController::saveRequested()
{
    // The current sound is saved even when its preset is no longer listed (deleted by
    // another instance, or gone before the project was reopened): that keeps it.
    Presets cat (true);
    const auto previous = plugin.getSelection();

    juce::File folder;
    if (auto* user = findCategory (cat, "User"))
        folder = user->folder;
    if (folder == juce::File())
        folder = cat.presetsFolder.getChildFile ("User");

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

    // The first "User preset k" that is neither in the catalogue nor on disk. The file takes
    // its name only when complete and only if nothing has it by then, so a preset that
    // another instance or process saved meanwhile is never overwritten: the next k is tried.
    constexpr int maxNumber = 100000;
    juce::String name;
    const auto* userCategory = findCategory (cat, "User");
    for (int k = 1;; ++k)
    {
        if (k > maxNumber)
            return fail ("no free preset name in " + folder.getFullPathName());

        name = "User preset " + juce::String (k);
        if (userCategory != nullptr && findByName (cat, name, userCategory->idx) != nullptr)
            continue;

        juce::String error;
        const auto created = userfiles::createNewFile (folder.getChildFile (name + cat.extension), sound.getData(), sound.getSize(), error);
        if (created == userfiles::Creation::created)
            break;
        if (created == userfiles::Creation::failed)
            return fail (error);
    }

    cat.scanPresets();
    const auto* user = findCategory (cat, "User");
    const auto* saved = user != nullptr ? findByName (cat, name, user->idx) : nullptr;
    if (saved == nullptr)
        return fail ({});

    plugin.select (saved->idx, name, "User");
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

    if (auto* same = findByName (cat, newName, c); same != nullptr && same->idx >= 0)
    {
        if (same->idx == p.idx)
            return;
        postError (utf8 (errorNameTaken));
        callListener ([] (Listener& l) { l.updateToolBarFromModel (false); });
        return;
    }

    if (p.isFactoryPreset() || p.presetFile == juce::File() || ! isAcceptableFileName (newName))
        return postError (utf8 (errorCannotRename));

    const auto folder = p.presetFile.getParentDirectory();
    const auto target = folder.getChildFile (newName + p.presetFile.getFileExtension());

    // An existing target (possibly the same file under another letter case) is never replaced.
    if (target.getParentDirectory() != folder || target.exists())
        return postError (utf8 (errorCannotRename));
    juce::String error;
    if (userfiles::moveToNewName (p.presetFile, target, error) != userfiles::Creation::created)
        return postError (withReason (errorCannotRename, error));

    cat.scanPresets();
    const auto* renamed = findByName (cat, newName, c);
    plugin.select (renamed != nullptr ? renamed->idx : -1, newName, categoryName);
    refreshAfterPresetRequest (false);
}

void MainController::deleteRequested (const PresetEvent& event)
{
    Presets cat (true);
    auto selection = plugin.getSelection();
    const auto [name, category] = event.getNameAndCategory();

    const int d = cat.getPresetIndex (event.programNumber, name, category);
    if (! isValidIndex (cat, d))
        return postError (utf8 (errorNoSuchPreset));

    // A factory preset stays listed (it is built in); only the selection moves off it. A user
    // file that cannot be deleted (a read-only folder) keeps its preset, the selection and the sound.
    if (! cat.presets[(size_t) d].isFactoryPreset())
        if (const auto deleted = userfiles::deleteFile (cat.presets[(size_t) d].presetFile); deleted.failed())
            return postError (withReason (errorCannotDelete, deleted.getErrorMessage()));

    // The selection is the deleted preset when it resolves to it in this scan: its stored
    // number alone may be stale.
    if (d == cat.getPresetIndex (selection.program, selection.name, selection.category))
        selection = { d - 1, {}, {} };

    cat.scanPresets();
    if (cat.presets.empty())
        return refreshAfterPresetRequest (false);

    const int j = cat.getPresetIndex (selection.program, selection.name, selection.category);
    if (isValidIndex (cat, j))
        selectWhenLoaded (j, cat.presets[(size_t) j].name, categoryNameOf (cat.presets[(size_t) j]));
    else
        plugin.select (j, {}, {});

    getAudioProcessor()->setCurrentProgram (j);
    refreshAfterPresetRequest (false);
}
