#include "shell/model/Settings.h"

#include "shell/model/AppDataFolder.h"
#include "shell/model/KeptSettingsChanges.h"
#include "shell/model/SafeValueTreeReader.h"
#include "shell/files/FileLock.h"
#include "shell/files/UserFileReader.h"
#include "shell/files/UserFileWriter.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace model
{
namespace
{
// A favourite takes about 40 bytes, so 4 MiB holds some 100,000 of them, far beyond any real
// use, and reads in a few milliseconds; a bigger file is taken as damaged and kept aside.
constexpr size_t maxSettingsFileSize = 4 << 20;

// Another process holds the lock only for one read and one write of a small file.
constexpr int lockTimeoutMs = 3000;

// Each damage keeps a copy of the file; only the newest few are worth keeping.
constexpr int damagedCopiesKept = 3;

juce::File lockFileFor (const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile (settingsFile.getFileName() + ".lock");
}

bool isHeldByAnotherProgram (const userfiles::FileLock& lock)
{
    return ! lock.isLocked() && lock.isHeldElsewhere();
}

// A copy of a damaged file: "settings.xml.damaged-<yyyymmdd-hhmmss>", with "-<n>" added for
// the second and later ones within the same second.
struct DamagedCopy
{
    juce::File file;
    juce::String stamp;
    int number = 0;

    bool isNewerThan (const DamagedCopy& other) const
    {
        return stamp != other.stamp ? stamp > other.stamp : number > other.number;
    }
};

juce::String damagedPrefixOf (const juce::File& file)
{
    return file.getFileName() + ".damaged-";
}

juce::File damagedCopyName (const juce::File& file, const juce::String& stamp, int number)
{
    return file.getSiblingFile (damagedPrefixOf (file) + stamp + (number == 0 ? juce::String() : "-" + juce::String (number)));
}

// The copies kept so far, newest first; names of another form are not ours and are left alone.
std::vector<DamagedCopy> damagedCopiesOf (const juce::File& file)
{
    const auto prefix = damagedPrefixOf (file);
    std::vector<DamagedCopy> copies;
    for (const auto& f : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, prefix + "*"))
    {
        const auto rest = f.getFileName().substring (prefix.length());
        const auto stamp = rest.substring (0, 15);
        const auto number = rest.substring (16);
        const bool wellFormed = stamp.length() == 15 && stamp[8] == '-'
                                && stamp.removeCharacters ("-").containsOnly ("0123456789") && stamp.removeCharacters ("-").length() == 14
                                && (rest.length() == 15 || (rest[15] == '-' && number.isNotEmpty() && number.containsOnly ("0123456789")
                                                           && number[0] != '0' && number.length() < 9));
        if (wellFormed)
            copies.push_back ({ f, stamp, number.getIntValue() });
    }
    std::sort (copies.begin(), copies.end(), [] (const DamagedCopy& a, const DamagedCopy& b) { return a.isNewerThan (b); });
    return copies;
}

void deleteOldDamagedCopies (const juce::File& file, const juce::File& justKept)
{
    int kept = 1; // the one just made stays whatever its name says
    for (const auto& copy : damagedCopiesOf (file))
        if (copy.file != justKept && kept++ >= damagedCopiesKept)
            userfiles::deleteFile (copy.file);
}

// Moves a damaged settings file out of the way (it may still hold the user's favourites);
// the file it became, or an empty File when it could not be moved. A link stays the user's:
// what it leads to is copied aside, and the new settings are then written through it.
juce::File keepAside (const juce::File& file)
{
    const bool isLink = file.isSymbolicLink();
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    // Numbered after the newest copy of this second, so that numbers keep their order once
    // older copies are deleted.
    int number = 0;
    for (const auto& copy : damagedCopiesOf (file))
        if (copy.stamp == stamp)
            number = std::max (number, copy.number + 1);

    for (int attempt = 0; attempt < 100; ++attempt, ++number)
    {
        const auto aside = damagedCopyName (file, stamp, number);
        juce::String error;
        const auto moved = isLink ? userfiles::copyToNewFile (file, aside, error) : userfiles::moveToNewName (file, aside, error);
        if (moved == userfiles::Creation::created)
        {
            deleteOldDamagedCopies (file, aside);
            return aside;
        }
        if (moved != userfiles::Creation::nameTaken)
            break;
    }
    return {};
}

void applyQueued (const std::vector<SettingsChange>& queued, const std::function<void (Settings&)>& change, Settings& values)
{
    for (const auto& c : queued)
        c.applyTo (values);
    change (values);
}

juce::String cannotStore (const juce::String& reason)
{
    return juce::translate ("Your settings could not be saved") + ": " + reason;
}

// "cn17" -> 17; -1 unless the rest is a decimal number without leading zeros.
int entryIndexOf (const juce::String& key, char first, char second)
{
    auto p = key.getCharPointer();
    if (*p != (juce::juce_wchar) first || *(p + 1) != (juce::juce_wchar) second)
        return -1;

    p += 2;
    if (*p == '0' && *(p + 1) != 0)
        return -1;

    int value = 0, digits = 0;
    for (; ! p.isEmpty(); ++p, ++digits)
    {
        const auto c = *p;
        if (c < '0' || c > '9' || digits == 9)
            return -1;
        value = value * 10 + (int) (c - '0');
    }
    return digits > 0 ? value : -1;
}

bool isHttpsUrl (const juce::String& text)
{
    return text.startsWith ("https://") && text.length() > 8 && ! text.containsAnyOf (" \t\r\n");
}
} // namespace

int Favorites::find (const std::string& categoryName, const std::string& objectName) const
{
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].first == categoryName && (*this)[i].second == objectName)
            return (int) i;

    return -1;
}

void Favorites::save (PlainValueTree& parent, const juce::String& childName) const
{
    PlainValueTree child { childName, {}, {} };
    child.properties.reserve (1 + 2 * size());
    child.properties.emplace_back ("size", (int) size());

    for (size_t i = 0; i < size(); ++i)
    {
        const auto n = juce::String ((int) i);
        child.properties.emplace_back ("cn" + n, juce::String::fromUTF8 ((*this)[i].first.c_str()));
        child.properties.emplace_back ("on" + n, juce::String::fromUTF8 ((*this)[i].second.c_str()));
    }

    parent.children.push_back (std::move (child));
}

void Favorites::load (const PlainValueTree& parent, const juce::String& childName)
{
    clear();

    const auto* child = parent.findChild (childName);
    if (child == nullptr)
        return;

    const int declared = child->getProperty ("size", 0);

    // Walk the keys the file actually holds rather than trusting "size": a damaged
    // size must not make us loop for billions of rounds. A key stored twice counts
    // with its last value, as a value tree reads it.
    struct Entry
    {
        int index;
        const juce::var* value;
    };
    std::vector<Entry> categories, objects;
    for (const auto& [name, value] : child->properties)
    {
        if (const auto i = entryIndexOf (name, 'c', 'n'); i >= 0 && i < declared)
            categories.push_back ({ i, &value });
        else if (const auto j = entryIndexOf (name, 'o', 'n'); j >= 0 && j < declared)
            objects.push_back ({ j, &value });
    }

    // By index, the last stored first among equal ones.
    const auto byIndexLastFirst = [] (std::vector<Entry>& entries)
    {
        std::reverse (entries.begin(), entries.end());
        std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.index < b.index; });
        entries.erase (std::unique (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.index == b.index; }), entries.end());
    };
    byIndexLastFirst (categories);
    byIndexLastFirst (objects);

    auto object = objects.begin();
    for (const auto& category : categories)
    {
        while (object != objects.end() && object->index < category.index)
            ++object;
        if (object == objects.end() || object->index != category.index)
            continue;

        const auto categoryName = category.value->toString();
        const auto objectName = object->value->toString();
        if (categoryName.isNotEmpty() && objectName.isNotEmpty())
            emplace_back (categoryName.toStdString(), objectName.toStdString());
    }
}

juce::File Settings::getDefaultSettingsFile()
{
    return getAppDataFolder().getChildFile ("settings.xml");
}

PlainValueTree Settings::toPlainTree() const
{
    PlainValueTree settings { "Settings", {}, {} };
    settings.properties.emplace_back ("useOpenGl", useOpenGl);
    settings.properties.emplace_back ("isSynchronizedWithDaw", isSynchronizedWithDaw);
    settings.properties.emplace_back ("defaultWidth", defaultWidth);
    settings.properties.emplace_back ("defaultHeight", defaultHeight);
    if (serviceBaseUrl != defaultServiceBaseUrl)
        settings.properties.emplace_back ("serviceBaseUrl", serviceBaseUrl);
    if (internetProbeUrl != defaultInternetProbeUrl)
        settings.properties.emplace_back ("internetProbeUrl", internetProbeUrl);
    favoritesPresets.save (settings, "FavoritesPresets");
    favoritesChordsProgression.save (settings, "FavoritesChordsProgression");
    return { "RootSettings", {}, { std::move (settings) } };
}

juce::ValueTree Settings::toValueTree() const
{
    juce::MemoryOutputStream out;
    toPlainTree().writeToStream (out);
    return juce::ValueTree::readFromData (out.getData(), out.getDataSize());
}

Settings::SaveResult Settings::store (const std::function<void (Settings&)>& change, bool mergeWithFile, Settings& result, int lockWaitMs,
                                      const std::vector<SettingsChange>& queued) const
{
    result = *this;
    const auto file = getDefaultSettingsFile();

    // On a fresh machine nothing has created the folder yet.
    if (const auto created = userfiles::createFolder (file.getParentDirectory()); created.failed())
    {
        applyQueued (queued, change, result);
        return { false, cannotStore (created.getErrorMessage()) };
    }

    // Held from the read to the rename, so that no other process writes in between.
    const auto lockFile = lockFileFor (file);
    const userfiles::FileLock lock (lockFile, lockWaitMs);
    if (! lock.isLocked())
    {
        applyQueued (queued, change, result);
        return { false, cannotStore (lock.getError()), isHeldByAnotherProgram (lock) };
    }

    juce::MemoryBlock data;
    const auto read = userfiles::readFile (file, maxSettingsFileSize, data);
    bool damaged = read.status == userfiles::ReadResult::tooLarge;
    if (read.wasRead())
    {
        Settings fromFile (result);
        damaged = ! fromFile.loadFromData (data.getData(), data.getSize());
        if (! damaged && mergeWithFile)
            result = fromFile;
    }
    // What earlier sessions could not write goes in among the queued changes, by when it was made.
    const auto kept = mergeWithFile ? KeptSettingsChanges::readBeside (file) : KeptSettingsChanges();
    applyQueued (SettingsChange::inOrderMade (kept.changes, queued), change, result);

    // What is there but cannot be read may hold the user's favourites: never replaced.
    if (read.status == userfiles::ReadResult::notRegular || read.status == userfiles::ReadResult::unreadable)
        return { false, cannotStore (read.reason) };

    juce::String notice;
    if (! kept.damaged.isEmpty())
        notice = juce::translate ("Settings changes kept from an earlier session could not be read and were dropped") + ": "
                 + kept.damaged.joinIntoString (", ");
    if (damaged)
    {
        const auto aside = keepAside (file);
        if (aside == juce::File())
            return { false, cannotStore (file.getFullPathName() + " is damaged and could not be kept aside") };
        notice << (notice.isEmpty() ? "" : "\n") << juce::translate ("The settings file was damaged; it was kept as") << " " << aside.getFullPathName();
    }

    juce::MemoryOutputStream out;
    result.toPlainTree().writeToStream (out);
    if (const auto written = userfiles::replaceFile (file, out.getData(), out.getDataSize()); written.failed())
        return { false, cannotStore (written.getErrorMessage()) + (notice.isEmpty() ? juce::String() : "\n" + notice) };

    // The file holds them now (one that cannot be removed is merged again by later writes).
    kept.remove();
    return { true, notice };
}

Settings::SaveResult Settings::save() const
{
    Settings written;
    return store ([] (Settings&) {}, false, written, lockTimeoutMs);
}

Settings::SaveResult Settings::saveChange (const std::function<void (Settings&)>& change)
{
    Settings merged;
    auto result = store (change, true, merged, lockTimeoutMs);
    *this = merged;
    return result;
}

Settings::SaveResult Settings::toggleFavouritePreset (const std::string& categoryName, const std::string& presetName)
{
    return saveChange ([&] (Settings& s)
    {
        auto& list = s.favoritesPresets;
        const int i = list.find (categoryName, presetName);
        if (i >= 0)
            list.erase (list.begin() + i);
        else if (! categoryName.empty() && ! presetName.empty())
            list.emplace_back (categoryName, presetName);
    });
}

void Settings::storeChange (const SettingsChange& change, std::function<void (const juce::String&)> tell)
{
    pending.add (*this, change, std::move (tell));
    change.applyTo (*this);
}

void Settings::storeKeptChanges (std::function<void (const juce::String&)> tell)
{
    if (KeptSettingsChanges::anyBeside (getDefaultSettingsFile()))
        pending.add (*this, SettingsChange(), std::move (tell));
}

void Settings::storeFavouritePreset (const std::string& categoryName, const std::string& presetName,
                                     std::function<void (const juce::String&)> tell)
{
    const bool add = favoritesPresets.find (categoryName, presetName) < 0;
    if (add && (categoryName.empty() || presetName.empty()))
        return;

    storeChange (SettingsChange::star (categoryName, presetName, add), std::move (tell));
}

void Settings::refreshFavourites()
{
    Settings current (*this);
    juce::MemoryBlock data;
    const auto file = getDefaultSettingsFile();
    if (! userfiles::readFile (file, maxSettingsFileSize, data).wasRead() || ! current.loadFromData (data.getData(), data.getSize()))
        return;
    KeptSettingsChanges::readBeside (file).applyTo (current);
    pending.applyTo (current);
    favoritesPresets = current.favoritesPresets;
}

bool Settings::loadFromPlainTree (const PlainValueTree& root)
{
    // The root's own type does not matter.
    const auto* settings = root.findChild ("Settings");
    if (settings == nullptr)
        return false;

    // Mind the two OpenGL defaults: off without a file, on for a "Settings" child without the key.
    useOpenGl = settings->getProperty ("useOpenGl", true);
    isSynchronizedWithDaw = settings->getProperty ("isSynchronizedWithDaw", false);
    defaultWidth = settings->getProperty ("defaultWidth", 1060);
    defaultHeight = settings->getProperty ("defaultHeight", 600);
    favoritesPresets.load (*settings, "FavoritesPresets");
    favoritesChordsProgression.load (*settings, "FavoritesChordsProgression");

    const auto base = settings->getProperty ("serviceBaseUrl").toString();
    if (isHttpsUrl (base) && base.endsWithChar ('/'))
        serviceBaseUrl = base;
    const auto probe = settings->getProperty ("internetProbeUrl").toString();
    if (isHttpsUrl (probe))
        internetProbeUrl = probe;
    return true;
}

bool Settings::loadFromValueTree (const juce::ValueTree& root)
{
    if (! root.isValid())
        return false;
    juce::MemoryOutputStream out;
    root.writeToStream (out);
    return loadFromData (out.getData(), out.getDataSize());
}

bool Settings::loadFromData (const void* data, size_t numBytes)
{
    const auto root = readPlainValueTreeSafely (data, numBytes);
    return root.has_value() && loadFromPlainTree (*root);
}

void Settings::load()
{
    juce::MemoryBlock data;
    const auto file = getDefaultSettingsFile();
    if (userfiles::readFile (file, maxSettingsFileSize, data).wasRead())
        loadFromData (data.getData(), data.getSize());
    KeptSettingsChanges::readBeside (file).applyTo (*this);
}
} // namespace model

// Storing in the background: the writer behind PendingSettingsChanges (SettingsWriter.h).
namespace model
{
namespace
{
// One try for the lock; between tries the writer looks for new changes and for closing.
constexpr int lockTryMs = 100;
constexpr int retryPauseMs = 50;
} // namespace

// What the writer and the message thread share about one Settings object.
struct SettingsOwner
{
    std::mutex lock;
    Settings* values = nullptr; // null once those settings are gone
    PendingSettingsChanges::Tell tell;
    std::vector<std::pair<std::uint64_t, PendingSettingsChanges::Change>> unwritten;
    std::uint64_t newestTaken = 0; // the last write whose result the values took
};

class SettingsWriter
{
public:
    // The process's writer, started by the first Settings that stores a change and stopped
    // when the last one is gone.
    static std::shared_ptr<SettingsWriter> shared()
    {
        static std::mutex creation;
        static std::weak_ptr<SettingsWriter> current;
        const std::lock_guard<std::mutex> guard (creation);
        auto writer = current.lock();
        if (writer == nullptr)
            current = writer = std::make_shared<SettingsWriter>();
        return writer;
    }

    SettingsWriter() : thread ([this] { run(); }) {}

    ~SettingsWriter()
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
        keepWhatIsLeft();
    }

    void add (const std::shared_ptr<SettingsOwner>& owner, PendingSettingsChanges::Change change, const Settings& before)
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            const auto serial = nextSerial++;
            {
                // Listed with the owner before the writer can see it, so that a write that
                // holds it always finds it there to drop.
                const std::lock_guard<std::mutex> ownerGuard (owner->lock);
                owner->unwritten.emplace_back (serial, change);
            }
            queue.push_back ({ serial, owner, std::move (change), before });
        }
        wake.notify_all();
    }

    // Until none of the owner's changes is waiting, or each has failed in a write since the
    // call. `retryFailed`: those that failed before are tried once more first.
    bool waitFor (const SettingsOwner& owner, int timeoutMs, bool retryFailedOnes)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        std::unique_lock<std::mutex> guard (mutex);
        const auto attemptsBefore = attempts;
        if (retryFailedOnes && holdsFailed (owner))
            retryFailed = true;
        else if (! holdsUnfailed (owner))
            return ! holdsFailed (owner);
        wake.notify_all();
        return done.wait_until (guard, deadline, [&]
        {
            const bool pending = std::any_of (queue.begin(), queue.end(), [&] (const Job& j) { return j.owner.get() == &owner; });
            return ! pending || (attempts > attemptsBefore && ! retryFailed && ! holdsUnfailed (owner));
        }) && ! std::any_of (queue.begin(), queue.end(), [&] (const Job& j) { return j.owner.get() == &owner; });
    }

private:
    // The last settings of the process are gone (the host closes the plug-in) with changes the
    // closing wait could not store: they are kept beside the file for the next write to merge.
    void keepWhatIsLeft()
    {
        std::vector<SettingsChange> left;
        for (const auto& job : queue)
            if (job.change.kind != SettingsChange::Kind::none)
                left.push_back (job.change);
        if (left.empty())
            return;
        // No window is left to tell of a failure: the host's log is the last place to say it.
        if (const auto kept = KeptSettingsChanges::keep (Settings::getDefaultSettingsFile(), left); kept.failed())
            juce::Logger::writeToLog (cannotStore (kept.getErrorMessage()));
    }

    struct Job
    {
        std::uint64_t serial;
        std::shared_ptr<SettingsOwner> owner;
        PendingSettingsChanges::Change change;
        Settings before; // what the window showed before this change
    };

    enum class Outcome
    {
        stored,
        lockHeld,
        failed
    };

    bool holdsFailed (const SettingsOwner& owner) const
    {
        return std::any_of (queue.begin(), queue.end(), [&] (const Job& j) { return j.owner.get() == &owner && j.serial <= failedUpTo; });
    }

    bool holdsUnfailed (const SettingsOwner& owner) const
    {
        return std::any_of (queue.begin(), queue.end(), [&] (const Job& j) { return j.owner.get() == &owner && j.serial > failedUpTo; });
    }

    bool hasWork() const { return ! queue.empty() && (queue.back().serial > failedUpTo || retryFailed); }

    void run()
    {
        std::unique_lock<std::mutex> guard (mutex);
        for (;;)
        {
            wake.wait (guard, [this] { return stopping || hasWork(); });
            if (stopping)
                return;

            retryFailed = false;
            const std::vector<Job> batch (queue.begin(), queue.end());
            guard.unlock();
            Settings written;
            const auto [outcome, message] = write (batch, written);
            guard.lock();

            if (outcome == Outcome::lockHeld)
            {
                // Another program holds the file: keep everything and try again.
                wake.wait_for (guard, std::chrono::milliseconds (retryPauseMs), [this] { return stopping; });
                continue;
            }

            const auto last = batch.back().serial;
            if (outcome == Outcome::stored)
            {
                while (! queue.empty() && queue.front().serial <= last)
                    queue.pop_front();
                for (const auto& job : batch)
                {
                    const std::lock_guard<std::mutex> ownerGuard (job.owner->lock);
                    auto& unwritten = job.owner->unwritten;
                    unwritten.erase (std::remove_if (unwritten.begin(), unwritten.end(), [last] (const auto& u) { return u.first <= last; }), unwritten.end());
                }
            }
            else
            {
                failedUpTo = last;
            }
            ++attempts;
            // Posted before anyone waiting hears of it, so that the values are taken by then.
            report (batch, outcome == Outcome::stored ? &written : nullptr, message, last);
            done.notify_all();
        }
    }

    static std::pair<Outcome, juce::String> write (const std::vector<Job>& batch, Settings& written)
    {
        // A missing or damaged file starts from what the window showed before the first change.
        std::vector<SettingsChange> changes;
        for (const auto& job : batch)
            changes.push_back (job.change);
        const auto result = batch.front().before.store ([] (Settings&) {}, true, written, lockTryMs, changes);

        if (result.stored)
            return { Outcome::stored, result.message };
        return { result.lockHeld ? Outcome::lockHeld : Outcome::failed, result.message };
    }

    // Hands each owner of the batch, on the message thread, what the file now holds and what
    // its user should be told.
    static void report (const std::vector<Job>& batch, const Settings* written, const juce::String& message, std::uint64_t generation)
    {
        std::vector<std::shared_ptr<SettingsOwner>> owners;
        for (const auto& job : batch)
            if (std::find (owners.begin(), owners.end(), job.owner) == owners.end())
                owners.push_back (job.owner);

        for (auto& owner : owners)
        {
            std::shared_ptr<const Settings> values;
            if (written != nullptr)
                values = std::make_shared<const Settings> (*written);
            if (values == nullptr && message.isEmpty())
                continue;

            juce::MessageManager::callAsync ([owner, values, message, generation]
            {
                const std::lock_guard<std::mutex> guard (owner->lock);
                if (owner->values == nullptr)
                    return;
                if (values != nullptr && generation > owner->newestTaken)
                {
                    owner->newestTaken = generation;
                    Settings shown (*values);
                    for (const auto& [serial, change] : owner->unwritten)
                        change.applyTo (shown);
                    *owner->values = shown;
                }
                if (message.isNotEmpty() && owner->tell)
                    owner->tell (message);
            });
        }
    }

    std::mutex mutex;
    std::condition_variable wake, done;
    std::deque<Job> queue;
    std::uint64_t nextSerial = 1;
    std::uint64_t failedUpTo = 0; // changes up to this one failed; tried again with the next
    std::uint64_t attempts = 0;
    bool retryFailed = false;
    bool stopping = false;
    std::thread thread; // last: started once everything above is ready
};

PendingSettingsChanges::~PendingSettingsChanges()
{
    if (owner == nullptr)
        return;
    // A change that failed is tried once more: the cause (a full disk) may be gone by now.
    writer->waitFor (*owner, closingWaitMs, true);
    const std::lock_guard<std::mutex> guard (owner->lock);
    owner->values = nullptr;
    owner->tell = nullptr;
}

void PendingSettingsChanges::add (Settings& values, Change change, Tell tell)
{
    if (owner == nullptr)
    {
        owner = std::make_shared<SettingsOwner>();
        writer = SettingsWriter::shared();
    }
    {
        const std::lock_guard<std::mutex> guard (owner->lock);
        owner->values = &values;
        if (tell)
            owner->tell = std::move (tell);
    }
    writer->add (owner, std::move (change), values);
}

void PendingSettingsChanges::applyTo (Settings& values) const
{
    if (owner == nullptr)
        return;
    const std::lock_guard<std::mutex> guard (owner->lock);
    for (const auto& [serial, change] : owner->unwritten)
        change.applyTo (values);
}

bool PendingSettingsChanges::waitUntilWritten (int timeoutMs)
{
    return owner == nullptr || writer->waitFor (*owner, timeoutMs, false);
}
} // namespace model
