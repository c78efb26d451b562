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
// A symbolic link stays a link: the file at the end of its chain is replaced. The replaced
// file keeps its mode and, where this process may give it, its owner. A read-only file is
// replaced too (the rename needs only the folder's permission, as a save asked for by the
// user does) and stays read-only.
juce::Result replaceFile (const juce::File& target, const void* data, size_t numBytes);

enum class Creation
{
    created,
    nameTaken,   // a file (or anything else) already has that name: it was not touched
    nameTooLong, // the file system takes no name that long (ENAMETOOLONG)
    failed
};

// Creates `target` with this content only when nothing has that name yet, checked at the
// moment the complete file takes the name: a file that appeared meanwhile is never replaced.
// `error` says why when the result is `failed` or `nameTooLong`. With `keepModeOf`, the new file gets the mode
// (and, where this process may give it, the owner) of the file that one is or leads to.
Creation createNewFile (const juce::File& target, const void* data, size_t numBytes, juce::String& error,
                        const juce::File& keepModeOf = {});

// A copy of the file `from` is or leads to, made as createNewFile makes a file, with `from`'s
// mode: the copy takes the name `to` only when complete and only if nothing has that name.
Creation copyToNewFile (const juce::File& from, const juce::File& to, juce::String& error);

// Gives the file `from` the name `to` unless something already has that name (checked at
// the moment of the move, not before it). On a file system that ignores letter case, `to`
// may be `from`'s own name in other letters ("Bass" to "BASS").
Creation moveToNewName (const juce::File& from, const juce::File& to, juce::String& error);

// Makes the folder and any missing parents. A folder that another process or thread makes at
// the same moment counts as made (JUCE's createDirectory reports that as a failure).
juce::Result createFolder (const juce::File& folder);

// Deletes a file; one that is already gone counts as deleted.
juce::Result deleteFile (const juce::File& file);

// The temporary files written before the rename have short names (".tvk-", 12 hex digits,
// ".tmp": 21 bytes) whatever the target's, so that a name as long as the file system allows
// can still be saved.
juce::String makeTemporaryName();

// Whether `name` is one of ours: this naming, or the older ".<target>.tmp-<pid>-<n>-<hex>".
bool isTemporaryName (const juce::String& name);

// Removes the temporary files that saves killed midway left in `folder` and in its subfolders
// down to `depth` levels: only regular files named as ours, and only those untouched for
// longer than `minAge`, so that a save running now in another process keeps its own. Links
// are not followed. Returns how many were removed.
int removeStaleTemporaries (const juce::File& folder, int depth = 0,
                            juce::RelativeTime minAge = juce::RelativeTime::minutes (10));
} // namespace userfiles
