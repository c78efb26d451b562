/*
 * Stores unwritten settings changes in side files and merges them back later. keep turns a list of
 * changes into one tree and writes it under a fresh name beside the settings file. readBeside
 * finds such files by name, parses each and joins their changes into one ordered list. The caller
 * runs applyTo, saves the settings, and calls remove last: once the files are gone, nothing else
 * here holds the changes. Files that readBeside passes over are not recorded, so remove leaves
 * them alone.
 */
#include "shell/model/KeptSettingsChanges.h"

#include "shell/model/SafeValueTreeReader.h"
#include "shell/files/UserFileReader.h"
#include "shell/files/UserFileWriter.h"

#include <random>

namespace model
{
namespace
{
// Each kept file is a session's clicks; far below the settings file's own limit.
constexpr size_t maxKeptFileSize = 4 << 20;

// A kept file is empty only between the reservation of its name and the rename of its
// content over it: an empty one older than this was left by a killed process.
const juce::RelativeTime stillBeingWritten = juce::RelativeTime::minutes (10);

juce::String keptPrefixOf (const juce::File& settingsFile)
{
    return settingsFile.getFileName() + ".unwritten-";
}

// "<yyyymmdd-hhmmss>-<8 hex digits>"
bool isKeptSuffix (const juce::String& rest)
{
    // 8 date digits, a dash, 6 time digits, a dash and 8 hex digits make 24 characters, with the
    // dashes at 8 and 15. The names keep builds must go on passing this test, or their changes are
    // never found again.
    return rest.length() == 24 && rest[8] == '-' && rest[15] == '-'
           && rest.substring (0, 15).removeCharacters ("-").containsOnly ("0123456789")
           && rest.substring (16).containsOnly ("0123456789abcdef");
}

juce::Array<juce::File> keptFilesBeside (const juce::File& settingsFile)
{
    const auto prefix = keptPrefixOf (settingsFile);
    juce::Array<juce::File> found;
    for (const auto& f : settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, prefix + "*"))
        if (isKeptSuffix (f.getFileName().substring (prefix.length())))
            found.add (f);
    return found;
}

juce::String randomSuffix()
{
    thread_local std::mt19937 generator { std::random_device{}() };
    // The generator yields at most 32 bits, so widening to 64 adds no sign digits. 0x1f becomes
    // "0000001f", the fixed width isKeptSuffix asks for.
    return juce::String::toHexString ((juce::int64) generator()).paddedLeft ('0', 8).getLastCharacters (8);
}
} // namespace

void KeptSettingsChanges::applyTo (Settings& settings) const
{
    for (const auto& change : changes)
        change.applyTo (settings);
}

bool KeptSettingsChanges::remove() const
{
    bool allGone = true;
    // deleteFile stands left of the &&, so one failure does not stop the remaining files from
    // being deleted.
    for (const auto& f : files)
        allGone = userfiles::deleteFile (f).wasOk() && allGone;
    return allGone;
}

KeptSettingsChanges KeptSettingsChanges::readBeside (const juce::File& settingsFile)
{
    KeptSettingsChanges kept;
    for (const auto& f : keptFilesBeside (settingsFile))
    {
        juce::MemoryBlock data;
        const auto read = userfiles::readFile (f, maxKeptFileSize, data);
        // Gone meanwhile (merged by another process), or not ours to judge: left alone.
        if (read.status == userfiles::ReadResult::missing || read.status == userfiles::ReadResult::notRegular
            || read.status == userfiles::ReadResult::unreadable)
            continue;
        if (read.wasRead() && data.isEmpty() && juce::Time::getCurrentTime() - f.getLastModificationTime() < stillBeingWritten)
            continue;

        // Recorded before parsing, so that remove also clears damaged and too large files instead
        // of meeting them again at every merge.
        kept.files.push_back (f);
        const auto root = read.wasRead() ? readPlainValueTreeSafely (data.getData(), data.getSize()) : std::nullopt;
        if (! root.has_value() || root->type != "UnwrittenSettingsChanges")
        {
            kept.damaged.add (f.getFullPathName());
            continue;
        }
        std::vector<SettingsChange> ofThisFile;
        // A child that does not convert is passed over; the others in the file still count.
        for (const auto& child : root->children)
            if (const auto change = SettingsChange::fromPlainTree (child))
                ofThisFile.push_back (*change);
        // Files of several processes interleave.
        kept.changes = SettingsChange::inOrderMade (kept.changes, ofThisFile);
    }
    return kept;
}

bool KeptSettingsChanges::anyBeside (const juce::File& settingsFile)
{
    return ! keptFilesBeside (settingsFile).isEmpty();
}

juce::Result KeptSettingsChanges::keep (const juce::File& settingsFile, const std::vector<SettingsChange>& changes)
{
    PlainValueTree root { "UnwrittenSettingsChanges", {}, {} };
    for (const auto& change : changes)
        root.children.push_back (change.toPlainTree());
    juce::MemoryOutputStream out;
    root.writeToStream (out);

    if (const auto made = userfiles::createFolder (settingsFile.getParentDirectory()); made.failed())
        return made;

    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    // The stamp stays the same for all ten attempts; only the random digits change.
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        const auto file = settingsFile.getSiblingFile (keptPrefixOf (settingsFile) + stamp + "-" + randomSuffix());
        juce::String error;
        // Never over another process's kept changes: the name is taken only when free.
        switch (userfiles::createNewFile (file, out.getData(), out.getDataSize(), error, settingsFile))
        {
            case userfiles::Creation::created: return juce::Result::ok();
            case userfiles::Creation::nameTaken: continue;
            // Another attempt would have a name of the same length, so trying again cannot help.
            case userfiles::Creation::nameTooLong:
            case userfiles::Creation::failed: return juce::Result::fail (error);
        }
    }
    return juce::Result::fail ("no free name beside " + settingsFile.getFullPathName());
}
} // namespace model
