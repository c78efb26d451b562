#include <gtest/gtest.h>

#include "shell/files/FileLock.h"
#include "shell/files/UserFileReader.h"
#include "shell/files/UserFileWriter.h"
#include "support/UserFileConditions.h"

#include <atomic>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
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

    EXPECT_TRUE (userfiles::deleteFile (taken).wasOk());
    EXPECT_TRUE (userfiles::deleteFile (taken).wasOk()); // already gone
    EXPECT_EQ (names(), juce::StringArray ("moved"));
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

    const userfiles::FileLock onAFolder (folder, 50);
    EXPECT_FALSE (onAFolder.isLocked());
}
