/*
 * Gives the preset request tests their expected notices and a way to set up and inspect the user
 * preset folder. The helpers work on the folder the controller fixture names, and the catalogue is
 * scanned anew from disk when a position is asked for. A test can therefore create a preset, send
 * a request and compare the folder and the notices with what it expects.
 */
#pragma once

// Notices and user preset files for the tests of preset requests.
#include "shell/ControllerFixture.h"
#include "shell/presets/UserFolderLock.h"

namespace shelltest
{
// The bytes have to go through CharPointer_UTF8, because juce::String takes a plain char pointer
// as ASCII.
inline juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

inline const juce::String noSuchPreset = utf8 ("\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe4\xb8\x8d\xe5\xad\x98\xe5\x9c\xa8\xe7\x9a\x84\xe9\xa2\x84\xe7\xbd\xae");
inline const juce::String nameTaken = utf8 ("\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe4\xbd\xbf\xe7\x94\xa8\xe6\xad\xa4\xe5\x90\x8d\xe7\xa7\xb0\xe7\x9a\x84\xe9\xa2\x84\xe7\xbd\xae\xe5\xb7\xb2\xe7\xbb\x8f\xe5\xad\x98\xe5\x9c\xa8");
inline const juce::String cannotRename = utf8 ("\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe9\x87\x8d\xe5\x91\xbd\xe5\x90\x8d\xe9\xa2\x84\xe7\xbd\xae");
inline const juce::String cannotSave = utf8 ("\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe4\xbf\x9d\xe5\xad\x98\xe9\xa2\x84\xe7\xbd\xae");
inline const juce::String cannotLoad = utf8 ("\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe8\xbd\xbd\xe5\x85\xa5\xe9\xa2\x84\xe7\xbd\xae");
inline const juce::String folderBusy = utf8 ("\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe9\xa2\x84\xe7\xbd\xae\xe6\x96\x87\xe4\xbb\xb6\xe5\xa4\xb9\xe6\xad\xa3\xe8\xa2\xab\xe5\x8f\xa6\xe4\xb8\x80\xe4\xb8\xaa\xe7\xa8\x8b\xe5\xba\x8f\xe4\xbd\xbf\xe7\x94\xa8\xef\xbc\x8c\xe8\xaf\xb7\xe7\xa8\x8d\xe5\x90\x8e\xe5\x86\x8d\xe8\xaf\x95");
inline const juce::String nameTooLong = utf8 ("\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe9\xa2\x84\xe7\xbd\xae\xe5\x90\x8d\xe7\xa7\xb0\xe5\xa4\xaa\xe9\x95\xbf");
inline const juce::String cannotDelete = utf8 ("\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x97\xa0\xe6\xb3\x95\xe5\x88\xa0\xe9\x99\xa4\xe9\xa2\x84\xe7\xbd\xae");

// Names of the files in the user preset folder (hidden ones included, the folder's lock file
// aside), without extension.
inline juce::StringArray userFiles()
{
    juce::StringArray names;
    // The search is not recursive and does not filter by extension, so a leftover file with
    // another ending shows up as an additional name.
    for (const auto& f : Controller::userFolder().findChildFiles (juce::File::findFiles, false))
        if (f != UserFolderLock::lockFileFor (Controller::userFolder()))
            names.add (f.getFileNameWithoutExtension());
    // Directory order is not defined, so the case-sensitive sort makes the list comparable.
    names.sort (false);
    return names;
}

inline juce::File userPresetFile (const juce::String& name) { return Controller::userFolder().getChildFile (name + ".tavikSynthPreset"); }

// A user preset whose sound loads: a factory preset's state.
inline void makeUserPreset (const juce::String& name)
{
    // The folder must exist before the file can be written into it.
    Controller::userFolder().createDirectory();
    const Presets cat (true);
    // Factory presets come before user presets, so entry 1 is a factory one whatever the folder
    // holds. An existing file of this name is replaced.
    userPresetFile (name).replaceWithData (cat.presets[1].data, (size_t) cat.presets[1].dataSize);
}

inline int indexOf (const juce::String& name, const juce::String& category)
{
    // The -1 leaves only the names to search by; the result is -1 if they match nothing.
    return Presets (true).getPresetIndex (-1, name, category);
}
} // namespace shelltest
