#pragma once

#include <juce_core/juce_core.h>

// Writing the user's files (presets, settings, saved projects) so that a failed write never
// leaves a damaged or half-written file behind. JUCE's File::replaceWithData renames its
// temporary file over the target even when writing it failed (a full disk gives a truncated
// file and "success"), so these write the temporary file themselves, check every write, the
// flush and the close, and only then move it into place.
namespace userfiles
{
// Replaces the whole content of `target` (or creates it). The folder must exist. On any
// failure the old file stays as it was, nothing else is left behind, and the result says why.
juce::Result replaceFile (const juce::File& target, const void* data, size_t numBytes);

enum class Creation
{
    created,
    nameTaken,  // a file (or anything else) already has that name: it was not touched
    failed
};

// Creates `target` with this content only when nothing has that name yet, checked at the
// moment the complete file takes the name: a file that appeared meanwhile is never replaced.
// `error` says why when the result is `failed`.
Creation createNewFile (const juce::File& target, const void* data, size_t numBytes, juce::String& error);

// Gives the file `from` the name `to` unless something already has that name (checked at
// the moment of the move, not before it).
Creation moveToNewName (const juce::File& from, const juce::File& to, juce::String& error);

// Makes the folder and any missing parents. A folder that another process or thread makes at
// the same moment counts as made (JUCE's createDirectory reports that as a failure).
juce::Result createFolder (const juce::File& folder);

// Deletes a file; one that is already gone counts as deleted.
juce::Result deleteFile (const juce::File& file);
} // namespace userfiles
