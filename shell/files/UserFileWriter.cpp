#include "shell/files/UserFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
 #include <sys/syscall.h>
#endif

namespace userfiles
{
namespace
{
juce::String describe (const juce::String& what, const juce::File& file, int error)
{
    return what + " " + file.getFullPathName() + ": " + juce::String (std::strerror (error));
}

// Unique across the processes and threads that may write into the same folder at once.
juce::String uniqueSuffix()
{
    static std::atomic<juce::uint32> counter { 0 };
    return juce::String ((int) ::getpid()) + "-" + juce::String (++counter) + "-"
           + juce::String::toHexString (juce::Random().nextInt());
}

// A complete, flushed temporary file beside the target, or an error (and nothing on disk).
class TemporaryFile
{
public:
    TemporaryFile (const juce::File& target, const void* data, size_t numBytes)
        : file (target.getSiblingFile ("." + target.getFileName() + ".tmp-" + uniqueSuffix()))
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            error = describe ("could not create", file, errno);
            return;
        }
        created = true;

        const auto* bytes = static_cast<const char*> (data);
        size_t written = 0;
        while (written < numBytes)
        {
            const auto n = ::write (fd, bytes + written, numBytes - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                // A full disk may report a short write first and the error only on the next call.
                error = describe ("could not write", target, n < 0 ? errno : ENOSPC);
                break;
            }
            written += (size_t) n;
        }

        if (error.isEmpty() && ::fsync (fd) != 0)
            error = describe ("could not write", target, errno);
        if (::close (fd) != 0 && error.isEmpty())
            error = describe ("could not write", target, errno);
    }

    ~TemporaryFile()
    {
        if (created)
            ::unlink (file.getFullPathName().toRawUTF8());
    }

    bool isComplete() const { return created && error.isEmpty(); }

    const juce::File file;
    juce::String error;

private:
    bool created = false;
};

// Makes the rename itself last across a power cut; a folder that cannot be synced changes nothing.
void syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

// Gives `from` the name `to` unless something already has it: 0, or an errno value.
int renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
    if (::link (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0)
        return 0;

    const int linkError = errno;
#if defined(__linux__) && defined(SYS_renameat2)
    // Some file systems have no hard links; the rename that refuses to replace does the same.
    if (linkError == EPERM || linkError == EOPNOTSUPP || linkError == ENOSYS || linkError == EMLINK)
    {
        constexpr unsigned int renameNoReplace = 1;
        if (::syscall (SYS_renameat2, AT_FDCWD, from.getFullPathName().toRawUTF8(),
                       AT_FDCWD, to.getFullPathName().toRawUTF8(), renameNoReplace) == 0)
            return 0;
        return errno == EINVAL || errno == ENOSYS ? linkError : errno;
    }
#endif
    return linkError;
}
} // namespace

juce::Result replaceFile (const juce::File& target, const void* data, size_t numBytes)
{
    TemporaryFile temp (target, data, numBytes);
    if (! temp.isComplete())
        return juce::Result::fail (temp.error);

    if (::rename (temp.file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail (describe ("could not replace", target, errno));

    syncFolder (target.getParentDirectory());
    return juce::Result::ok();
}

Creation createNewFile (const juce::File& target, const void* data, size_t numBytes, juce::String& error)
{
    TemporaryFile temp (target, data, numBytes);
    if (! temp.isComplete())
    {
        error = temp.error;
        return Creation::failed;
    }

    if (const int e = renameWithoutReplacing (temp.file, target); e != 0)
    {
        if (e == EEXIST)
            return Creation::nameTaken;
        error = describe ("could not create", target, e);
        return Creation::failed;
    }

    syncFolder (target.getParentDirectory());
    return Creation::created;
}

Creation moveToNewName (const juce::File& from, const juce::File& to, juce::String& error)
{
    if (const int e = renameWithoutReplacing (from, to); e != 0)
    {
        if (e == EEXIST)
            return Creation::nameTaken;
        error = describe ("could not rename", from, e);
        return Creation::failed;
    }

    // After link() both names lead to the file; renameat2 has already dropped the old one.
    if (::unlink (from.getFullPathName().toRawUTF8()) != 0 && errno != ENOENT)
    {
        error = describe ("could not rename", from, errno);
        ::unlink (to.getFullPathName().toRawUTF8());
        return Creation::failed;
    }

    syncFolder (to.getParentDirectory());
    return Creation::created;
}

juce::Result createFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return juce::Result::ok();

    const auto parent = folder.getParentDirectory();
    if (parent != folder)
        if (const auto made = createFolder (parent); made.failed())
            return made;

    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) == 0)
        return juce::Result::ok();

    const int error = errno;
    if (error == EEXIST && folder.isDirectory())
        return juce::Result::ok();

    return juce::Result::fail (describe ("could not create the folder", folder, error));
}

juce::Result deleteFile (const juce::File& file)
{
    if (::unlink (file.getFullPathName().toRawUTF8()) != 0 && errno != ENOENT)
        return juce::Result::fail (describe ("could not delete", file, errno));

    syncFolder (file.getParentDirectory());
    return juce::Result::ok();
}
} // namespace userfiles
