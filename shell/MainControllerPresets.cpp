// Preset requests: select, save the current sound as a user preset, rename, show the
// browser, delete. They keep the user preset files, the model's selection and the
// synthesizer's sound in step.
#include "shell/MainController.h"
#include "shell/presets/Presets.h"
#include "synth/TavikSynthAudioProcessor.h"

namespace
{
const char* const errorNoSuchPreset = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe4\xb8\x8d\xe5\xad\x98\xe5\x9c\xa8\xe7\x9a\x84\xe9\xa2\x84\xe7\xbd\xae";
const char* const errorNameTaken = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe4\xbd\xbf\xe7\x94\xa8\xe6\xad\xa4\xe5\x90\x8d\xe7\xa7\xb0\xe7\x9a\x84\xe9\xa2\x84\xe7\xbd\xae\xe5\xb7\xb2\xe7\xbb\x8f\xe5\xad\x98\xe5\x9c\xa8";
const char* const errorCannotRename = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe9\x87\x8d\xe5\x91\xbd\xe5\x90\x8d\xe9\xa2\x84\xe7\xbd\xae";
const char* const errorCannotSave = "\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe4\xbf\x9d\xe5\xad\x98\xe9\xa2\x84\xe7\xbd\xae";

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

bool isValidIndex (const Presets& cat, int index) { return index >= 0 && index < (int) cat.presets.size(); }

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

// A new preset name must be a plain file name that stays inside its folder.
bool isAcceptableFileName (const juce::String& name)
{
    return name.isNotEmpty() && name.trim() == name && name != "." && name != ".." && ! name.contains (";;")
           && juce::File::createLegalFileName (name) == name;
}
} // namespace

void MainController::dispatch (const PresetEvent& event)
{
    if (getAudioProcessor() == nullptr)
        return;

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
    const int n = event.programNumber;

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
        return;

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
    if (first.isFactoryPreset())
        sound.append (first.data, (size_t) first.dataSize);
    else
        first.presetFile.loadFileAsData (sound);
    if (synth.setState (sound.getData(), (int) sound.getSize(), false))
        plugin.select (first.idx, first.name, categoryNameOf (first));
}

void MainController::saveRequested()
{
    Presets cat (true);
    const auto previous = plugin.getSelection();

    const int current = cat.getPresetIndex (previous.program, previous.name, previous.category);
    if (! isValidIndex (cat, current))
        return;

    juce::File folder;
    if (auto* user = findCategory (cat, "User"))
        folder = user->folder;
    if (folder == juce::File())
        folder = cat.presetsFolder.getChildFile ("User");

    auto fail = [this] (const juce::File& created)
    {
        if (created != juce::File())
            created.deleteFile();
        postError (utf8 (errorCannotSave));
        refreshAfterPresetRequest (false);
    };

    if (! folder.isDirectory() && folder.createDirectory().failed())
        return fail ({});

    // The first "User preset k" that is neither in the catalogue nor on disk: an existing
    // preset is never overwritten.
    juce::String name;
    const auto* userCategory = findCategory (cat, "User");
    for (int k = 1;; ++k)
    {
        name = "User preset " + juce::String (k);
        const bool listed = userCategory != nullptr && findByName (cat, name, userCategory->idx) != nullptr;
        if (! listed && ! folder.getChildFile (name + cat.extension).exists())
            break;
    }

    Presets::Preset fresh;
    fresh.name = name;
    fresh.presetFile = folder.getChildFile (name + cat.extension);
    if (! fresh.write ({}))
        return fail (fresh.presetFile);

    cat.scanPresets();
    const auto* user = findCategory (cat, "User");
    const auto* saved = user != nullptr ? findByName (cat, name, user->idx) : nullptr;
    if (saved == nullptr)
        return fail (fresh.presetFile);

    juce::MemoryBlock sound;
    getAudioProcessor()->getCurrentProgramStateInformation (sound);
    if (sound.isEmpty() || ! saved->write (sound))
    {
        plugin.select (previous.program, previous.name, previous.category);
        return fail (fresh.presetFile);
    }

    plugin.select (saved->idx, name, "User");
    refreshAfterPresetRequest (true);
}

void MainController::renameRequested (const PresetEvent& event)
{
    Presets cat (true);
    const int n = event.programNumber;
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
    if (target.getParentDirectory() != folder || target.exists() || ! p.presetFile.moveFileTo (target))
        return postError (utf8 (errorCannotRename));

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
        return;

    // Factory presets cannot be deleted: nothing changes, neither selection nor sound.
    if (cat.presets[(size_t) d].isFactoryPreset())
        return;

    if (d == selection.program)
        selection = { d - 1, {}, {} };

    cat.presets[(size_t) d].presetFile.deleteFile();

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
