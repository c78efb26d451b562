#include <gtest/gtest.h>

#include "shell/PluginProcessor.h"
#include "shell/files/FileLock.h"
#include "shell/files/UserFileReader.h"
#include "shell/files/UserFileWriter.h"
#include "shell/model/AppDataFolder.h"
#include "support/UserFileConditions.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* rawPath (const juce::File& f) { return f.getFullPathName().toRawUTF8(); }

mode_t modeOf (const juce::File& f)
{
    struct stat info {};
    return stat (rawPath (f), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Gives the file (or link, or folder) a time of last change an hour ago.
void makeAnHourOld (const juce::File& f)
{
    const timespec anHourAgo { std::time (nullptr) - 3600, 0 };
    const timespec times[] = { anHourAgo, anHourAgo };
    utimensat (AT_FDCWD, rawPath (f), times, AT_SYMLINK_NOFOLLOW);
}

struct UserFiles : testing::Test
{
    UserFiles()
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }
    ~UserFiles() override { folder.deleteRecursively(); }

    // Every name in the folder, hidden ones (temporary files) included.
    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            result.add (f.getFileName());
        result.sort (false);
        return result;
    }

    const juce::File folder = filetest::home().getChildFile ("user-files");
};
} // namespace

TEST_F (UserFiles, AWriteThatFailsKeepsTheOldFileAndLeavesNothingBehind)
{
    const auto target = folder.getChildFile ("settings.xml");
    ASSERT_TRUE (userfiles::replaceFile (target, "old", 3).wasOk());

    const juce::MemoryBlock big (64 * 1024, true);
    {
        const filetest::FileSizeLimit fullDisk (4096);
        const auto replaced = userfiles::replaceFile (target, big.getData(), big.getSize());
        EXPECT_TRUE (replaced.failed());
        EXPECT_TRUE (replaced.getErrorMessage().contains (target.getFullPathName())) << replaced.getErrorMessage();

        juce::String error;
        EXPECT_EQ (userfiles::createNewFile (folder.getChildFile ("new"), big.getData(), big.getSize(), error), userfiles::Creation::failed);
        EXPECT_TRUE (error.isNotEmpty());
    }
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (names(), juce::StringArray ("settings.xml"));

    ASSERT_TRUE (userfiles::replaceFile (target, big.getData(), big.getSize()).wasOk());
    EXPECT_EQ (target.getSize(), (juce::int64) big.getSize());
    EXPECT_EQ (names(), juce::StringArray ("settings.xml"));
}

TEST_F (UserFiles, ANewNameNeverReplacesWhatHasIt)
{
    const auto taken = folder.getChildFile ("taken");
    ASSERT_TRUE (taken.replaceWithText ("first"));
    juce::String error;
    EXPECT_EQ (userfiles::createNewFile (taken, "second", 6, error), userfiles::Creation::nameTaken);
    EXPECT_EQ (taken.loadFileAsString(), "first");

    const auto other = folder.getChildFile ("other");
    EXPECT_EQ (userfiles::createNewFile (other, "second", 6, error), userfiles::Creation::created);
    EXPECT_EQ (other.loadFileAsString(), "second");

    EXPECT_EQ (userfiles::moveToNewName (other, taken, error), userfiles::Creation::nameTaken);
    EXPECT_EQ (taken.loadFileAsString(), "first");
    EXPECT_EQ (userfiles::moveToNewName (other, folder.getChildFile ("moved"), error), userfiles::Creation::created);
    EXPECT_EQ (names(), juce::StringArray ("moved", "taken"));

    // Where letter case counts, the same name in other letters is another file's.
    const auto upper = folder.getChildFile ("TAKEN");
    ASSERT_TRUE (upper.replaceWithText ("upper"));
    EXPECT_EQ (userfiles::moveToNewName (taken, upper, error), userfiles::Creation::nameTaken);
    EXPECT_EQ (upper.loadFileAsString(), "upper");
    EXPECT_EQ (userfiles::moveToNewName (folder.getChildFile ("missing"), folder.getChildFile ("free"), error), userfiles::Creation::failed);
    EXPECT_TRUE (error.contains ("No such file")) << error;
    EXPECT_EQ (names(), juce::StringArray ("TAKEN", "moved", "taken")); // no reservation left behind

    EXPECT_TRUE (userfiles::deleteFile (taken).wasOk());
    EXPECT_TRUE (userfiles::deleteFile (taken).wasOk()); // already gone
    EXPECT_EQ (names(), juce::StringArray ("TAKEN", "moved"));
}

// Two instances starting at once on a fresh machine both make the settings folder; the one
// that comes second must not take the other's new folder for a failure and lose its change.
TEST_F (UserFiles, FoldersMadeAtOnceAreMadeForEveryone)
{
    constexpr int makers = 4;
    for (int round = 0; round < 50; ++round)
    {
        const auto deep = folder.getChildFile ("round" + juce::String (round)).getChildFile ("a/b/c");
        std::atomic<int> ready { 0 }, failures { 0 };
        std::vector<std::thread> threads;
        for (int t = 0; t < makers; ++t)
            threads.emplace_back ([&]
            {
                for (++ready; ready < makers;)
                    std::this_thread::yield();
                if (userfiles::createFolder (deep).failed())
                    ++failures;
            });
        for (auto& t : threads)
            t.join();
        ASSERT_EQ (failures, 0) << "round " << round;
        EXPECT_TRUE (deep.isDirectory());
    }
}

TEST_F (UserFiles, AFolderBlockedByAFileIsReportedWithItsName)
{
    const auto file = folder.getChildFile ("plain");
    ASSERT_TRUE (file.replaceWithText ("x"));
    for (const auto& blocked : { file, file.getChildFile ("below") })
    {
        const auto made = userfiles::createFolder (blocked);
        EXPECT_TRUE (made.failed()) << blocked.getFullPathName();
        EXPECT_TRUE (made.getErrorMessage().contains (file.getFullPathName())) << made.getErrorMessage();
    }
    EXPECT_EQ (file.loadFileAsString(), "x");
}

// A FIFO would block the reader forever and /dev/zero would fill its memory: both are
// refused at once, with a reason.
TEST_F (UserFiles, ReadsOnlyRegularFilesWithinTheLimit)
{
    const auto regular = folder.getChildFile ("regular");
    ASSERT_TRUE (regular.replaceWithText ("0123456789"));
    ASSERT_EQ (mkfifo (folder.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ (symlink ("/dev/zero", folder.getChildFile ("zero").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (regular.getFullPathName().toRawUTF8(), folder.getChildFile ("link").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (folder.getChildFile ("folder").createDirectory());

    using Status = userfiles::ReadResult::Status;
    struct Case { const char* name; size_t limit; Status status; const char* reason; };
    const Case cases[] = {
        { "regular", 10, Status::read, "" },
        { "link", 10, Status::read, "" },
        { "regular", 9, Status::tooLarge, "larger than 9 bytes" },
        { "missing", 10, Status::missing, "No such file" },
        { "folder", 10, Status::notRegular, "folder" },
        { "pipe", 10, Status::notRegular, "pipe" },
        { "zero", 1 << 20, Status::notRegular, "device" },
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock content ("stale", 5);
        const auto file = folder.getChildFile (c.name);
        const auto result = userfiles::readFile (file, c.limit, content);
        EXPECT_EQ (result.status, c.status) << c.name;
        EXPECT_TRUE (result.reason.contains (c.reason)) << c.name << ": " << result.reason;
        if (c.status == Status::read)
            EXPECT_EQ (content.toString(), "0123456789");
        else
        {
            EXPECT_TRUE (content.isEmpty()) << c.name;
            EXPECT_TRUE (result.reason.startsWith (file.getFullPathName())) << result.reason;
        }
    }

    // A file its reader may not open.
    ASSERT_EQ (chmod (regular.getFullPathName().toRawUTF8(), 0), 0);
    filetest::openPathToEveryone (filetest::home(), folder);
    EXPECT_EQ (filetest::runAsUnprivilegedUser ([&regular]
    {
        juce::MemoryBlock content;
        const auto result = userfiles::readFile (regular, 100, content);
        return result.status == userfiles::ReadResult::unreadable && result.reason.contains ("Permission denied") ? 0 : 1;
    }), 0);
}

TEST_F (UserFiles, ALockExcludesEveryOtherHolderUntilReleased)
{
    const auto lockFile = folder.getChildFile ("settings.xml.lock");
    {
        const userfiles::FileLock first (lockFile, 1000);
        ASSERT_TRUE (first.isLocked());

        const userfiles::FileLock second (lockFile, 50);
        EXPECT_FALSE (second.isLocked());
        EXPECT_TRUE (second.getError().contains ("held")) << second.getError();

        // Another process too.
        EXPECT_EQ (filetest::runInChildProcess ([&lockFile] { return userfiles::FileLock (lockFile, 50).isLocked() ? 1 : 0; }), 0);
    }
    const userfiles::FileLock third (lockFile, 50);
    EXPECT_TRUE (third.isLocked());
    EXPECT_FALSE (third.isUnavailableHere());
    EXPECT_FALSE (userfiles::FileLock (lockFile, 0).isLocked()); // no wait at all

    const userfiles::FileLock onAFolder (folder, 50);
    EXPECT_FALSE (onAFolder.isLocked());
}

// A waiter whose time is longer than the holder's moment gets the lock once it is let go.
TEST_F (UserFiles, AWaiterGetsTheLockWhenTheHolderLetsGo)
{
    const auto lockFile = folder.getChildFile ("settings.xml.lock");
    auto holder = std::make_unique<userfiles::FileLock> (lockFile, 0);
    ASSERT_TRUE (holder->isLocked());

    int waiting[2];
    ASSERT_EQ (pipe (waiting), 0);
    const auto waiter = filetest::startChildProcess ([&]
    {
        if (userfiles::FileLock (lockFile, 0).isLocked())
            return 1;
        const char now = 'w';
        if (write (waiting[1], &now, 1) != 1)
            return 2;
        return userfiles::FileLock (lockFile, 5000).isLocked() ? 0 : 3;
    });
    char told = 0;
    EXPECT_EQ (read (waiting[0], &told, 1), 1);
    juce::Thread::sleep (100);
    holder.reset();
    EXPECT_EQ (filetest::waitForChild (waiter), 0);
    close (waiting[0]);
    close (waiting[1]);
}

// A lock file the user may not write used to refuse every star although settings.xml could be
// replaced (flock needs no write access). One that is a link to a missing file elsewhere used
// to create that file: it is refused.
TEST_F (UserFiles, ALockFileIsUsedWithoutWritingToItOrFollowingLinks)
{
    const auto lockFile = folder.getChildFile ("settings.xml.lock");
    ASSERT_TRUE (lockFile.replaceWithText (""));
    ASSERT_EQ (chmod (rawPath (lockFile), 0444), 0);
    filetest::openPathToEveryone (filetest::home(), folder);
    const auto tryLock = [&lockFile] { return filetest::runAsUnprivilegedUser ([&lockFile] { return userfiles::FileLock (lockFile, 0).isLocked() ? 0 : 1; }); };
    {
        const userfiles::FileLock held (lockFile, 0);
        ASSERT_TRUE (held.isLocked());
        EXPECT_EQ (tryLock(), 1); // a real lock, held by this one
    }
    EXPECT_EQ (tryLock(), 0);

    const auto elsewhere = filetest::home().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto link = folder.getChildFile ("link.lock");
    ASSERT_EQ (symlink (rawPath (elsewhere.getChildFile ("made-by-the-lock")), rawPath (link)), 0);
    const userfiles::FileLock throughLink (link, 0);
    EXPECT_FALSE (throughLink.isLocked());
    EXPECT_TRUE (throughLink.getError().contains (link.getFullPathName() + " is a symbolic link")) << throughLink.getError();
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    elsewhere.deleteRecursively();
}

// NFS without its lock service answers ENOLCK, some FUSE mounts EOPNOTSUPP or ENOSYS: every
// star used to be refused there. The caller goes on without the lock; other errors still refuse.
TEST_F (UserFiles, WhereTheFileSystemHasNoLocksTheCallerGoesOnWithout)
{
    const auto lockFile = folder.getChildFile ("settings.xml.lock");
    struct Case { int error; bool goesOn; };
    for (const auto c : { Case { ENOLCK, true }, Case { EOPNOTSUPP, true }, Case { ENOSYS, true }, Case { EIO, false } })
    {
        const int result = filetest::runInChildProcess ([&lockFile, c]
        {
            if (! filetest::makeSystemCallsFail ({ { SYS_flock, c.error } }))
                return 10;
            const userfiles::FileLock lock (lockFile, 100);
            if (lock.isLocked() != c.goesOn || lock.isUnavailableHere() != c.goesOn)
                return 1;
            return c.goesOn || lock.getError().contains (std::strerror (c.error)) ? 0 : 2;
        });
        EXPECT_EQ (result, 0) << std::strerror (c.error);
    }
}

// A settings.xml that a dotfile manager made a link used to become a regular file at the first
// write, leaving the old content in the link's target; the new file had lost owner and mode.
TEST_F (UserFiles, ReplacingWritesThroughLinksAndKeepsOwnerAndMode)
{
    const auto store = folder.getChildFile ("dotfiles/store");
    ASSERT_TRUE (store.createDirectory());
    const auto real = store.getChildFile ("settings.xml");
    ASSERT_TRUE (real.replaceWithText ("old"));
    ASSERT_EQ (chmod (rawPath (real), 0600), 0);
    ASSERT_EQ (chown (rawPath (real), 65534, 65534), 0);

    // settings.xml -> dotfiles/settings.xml (relative) -> dotfiles/store/settings.xml (absolute)
    const auto middle = folder.getChildFile ("dotfiles/settings.xml");
    const auto link = folder.getChildFile ("settings.xml");
    ASSERT_EQ (symlink (rawPath (real), rawPath (middle)), 0);
    ASSERT_EQ (symlink ("dotfiles/settings.xml", rawPath (link)), 0);

    ASSERT_TRUE (userfiles::replaceFile (link, "new", 3).wasOk());
    EXPECT_EQ (real.loadFileAsString(), "new");
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (middle.isSymbolicLink());
    EXPECT_EQ (modeOf (real), 0600u);
    struct stat info {};
    ASSERT_EQ (stat (rawPath (real), &info), 0);
    EXPECT_EQ (info.st_uid, 65534u);
    EXPECT_EQ (info.st_gid, 65534u);
    EXPECT_EQ (store.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 1); // no temporary file

    // A link whose file is missing gets the file; a loop of links is refused.
    const auto dangling = folder.getChildFile ("fresh.xml");
    ASSERT_EQ (symlink ("dotfiles/store/fresh.xml", rawPath (dangling)), 0);
    ASSERT_TRUE (userfiles::replaceFile (dangling, "fresh", 5).wasOk());
    EXPECT_EQ (store.getChildFile ("fresh.xml").loadFileAsString(), "fresh");
    EXPECT_TRUE (dangling.isSymbolicLink());

    ASSERT_EQ (symlink ("loop-b", rawPath (folder.getChildFile ("loop-a"))), 0);
    ASSERT_EQ (symlink ("loop-a", rawPath (folder.getChildFile ("loop-b"))), 0);
    const auto looped = userfiles::replaceFile (folder.getChildFile ("loop-a"), "x", 1);
    EXPECT_TRUE (looped.failed());
    EXPECT_TRUE (looped.getErrorMessage().contains ("could not follow the link")) << looped.getErrorMessage();
    EXPECT_EQ (names(), juce::StringArray ("dotfiles", "fresh.xml", "loop-a", "loop-b", "settings.xml"));
}

// A replaced file used to get the process's default mode: a private 0600 file became 0644,
// readable by everyone. A read-only file is still replaced (the rename needs only the folder's
// permission) and stays read-only; a file of another user becomes this user's.
TEST_F (UserFiles, ReplacingKeepsTheModeForAnOrdinaryUser)
{
    filetest::openPathToEveryone (filetest::home(), folder);
    ASSERT_EQ (chmod (rawPath (folder), 0777), 0);
    const mode_t modes[] = { 0600, 0640, 0444, 0400 };
    const auto fileFor = [this] (mode_t mode) { return folder.getChildFile ("mode-" + juce::String (std::to_string (mode))); };
    for (const auto mode : modes)
    {
        ASSERT_TRUE (fileFor (mode).replaceWithText ("old"));
        ASSERT_EQ (chmod (rawPath (fileFor (mode)), mode), 0);
    }

    EXPECT_EQ (filetest::runAsUnprivilegedUser ([&]
    {
        for (const auto mode : modes)
            if (userfiles::replaceFile (fileFor (mode), "new", 3).failed() || modeOf (fileFor (mode)) != mode)
                return (int) mode;
        return 0;
    }), 0);

    for (const auto mode : modes)
    {
        EXPECT_EQ (fileFor (mode).loadFileAsString(), "new") << std::oct << mode;
        EXPECT_EQ (modeOf (fileFor (mode)), mode) << std::oct << mode;
    }
    EXPECT_EQ (names().size(), 4);
}

// The temporary file's name used to add some 33 bytes to the target's: a name the file system
// accepts (here 252 bytes of Chinese) failed with "File name too long".
TEST_F (UserFiles, NamesAsLongAsTheFileSystemAllowsCanBeWritten)
{
    juce::String name;
    for (int i = 0; i < 84; ++i)
        name << juce::String::charToString (0x97f3);
    ASSERT_EQ (name.getNumBytesAsUTF8(), 252u);

    const auto file = folder.getChildFile (name);
    juce::String error;
    EXPECT_EQ (userfiles::createNewFile (file, "a", 1, error), userfiles::Creation::created) << error;
    const auto replaced = userfiles::replaceFile (file, "b", 1);
    EXPECT_TRUE (replaced.wasOk()) << replaced.getErrorMessage();

    const auto renamed = folder.getChildFile (name.dropLastCharacters (1) + juce::String::charToString (0x4e50));
    EXPECT_EQ (userfiles::moveToNewName (file, renamed, error), userfiles::Creation::created) << error;
    EXPECT_EQ (renamed.loadFileAsString(), "b");
    EXPECT_EQ (names(), juce::StringArray (renamed.getFileName()));
}

// Killed saves left their temporary files for ever. Only old ones named as ours go: a save
// running now in another process keeps its file, and nothing else is touched.
TEST_F (UserFiles, StaleTemporariesOfKilledSavesAreRemoved)
{
    const auto make = [this] (const juce::String& name, bool old)
    {
        const auto f = folder.getChildFile (name);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("x");
        if (old)
            makeAnHourOld (f);
        return f;
    };
    const juce::File stale[] = {
        make (".tvk-0123456789ab.tmp", true),
        make (".settings.xml.tmp-4242-7-1a2b3c", true), // as earlier versions named them
        make ("User/.User preset 1.tavikSynthPreset.tmp-4242-8-ffffffff", true),
    };
    const juce::File kept[] = {
        make (".tvk-00000000cafe.tmp", false), // a save running now
        make ("settings.xml", true),
        make ("notes.tmp", true),
        make (".tvk-notes", true),
        make ("User/Deeper/.tvk-0000000000ff.tmp", true), // below the depth asked for
    };
    const auto linkNamedAsOurs = folder.getChildFile (".tvk-0000000000aa.tmp");
    ASSERT_EQ (symlink ("settings.xml", rawPath (linkNamedAsOurs)), 0);
    makeAnHourOld (linkNamedAsOurs);
    const auto folderNamedAsOurs = folder.getChildFile (".tvk-0000000000bb.tmp");
    ASSERT_TRUE (folderNamedAsOurs.createDirectory());
    makeAnHourOld (folderNamedAsOurs);

    EXPECT_EQ (userfiles::removeStaleTemporaries (folder, 1), 3);
    for (const auto& f : stale)
        EXPECT_FALSE (f.exists()) << f.getFileName();
    for (const auto& f : kept)
        EXPECT_TRUE (f.existsAsFile()) << f.getFileName();
    EXPECT_TRUE (linkNamedAsOurs.isSymbolicLink());
    EXPECT_TRUE (folderNamedAsOurs.isDirectory());

    EXPECT_TRUE (userfiles::isTemporaryName (userfiles::makeTemporaryName()));
}

// At start the plug-in clears what killed saves left in its settings and user preset folders.
TEST (UserFilesAtStart, StaleTemporariesInTheSettingsAndPresetFoldersAreRemoved)
{
    const auto appData = model::getAppDataFolder();
    const juce::File stale[] = { appData.getChildFile (".settings.xml.tmp-1-1-ab"), appData.getChildFile ("Presets/User/.tvk-0123456789ab.tmp") };
    for (const auto& f : stale)
    {
        ASSERT_TRUE (f.getParentDirectory().createDirectory());
        ASSERT_TRUE (f.replaceWithText ("x"));
        makeAnHourOld (f);
    }

    TavikStudioAudioProcessor processor;
    for (const auto& f : stale)
        EXPECT_FALSE (f.exists()) << f.getFullPathName();
    appData.deleteRecursively();
}
