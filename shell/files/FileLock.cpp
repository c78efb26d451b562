#include "shell/files/FileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace userfiles
{
namespace
{
juce::String describe (const juce::String& path, int error)
{
    if (error == ELOOP)
        return path + " is a symbolic link, not a lock file";
    return "could not open " + path + ": " + juce::String (std::strerror (error));
}

// Never through a link: a link to a missing file elsewhere would make us create that file.
int openLockFile (const juce::String& path, juce::String& error)
{
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int f = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | flags, 0666);
    if (f >= 0)
        return f;

    // flock needs no write access: a lock file this user may not change still serves.
    const int firstError = errno;
    if (firstError == EACCES || firstError == EROFS || firstError == EPERM)
        f = ::open (path.toRawUTF8(), O_RDONLY | flags);
    if (f < 0)
        error = describe (path, firstError);
    return f;
}

bool isUnsupported (int e) { return e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS; }
} // namespace

FileLock::FileLock (const juce::File& lockFile, int timeoutMs)
{
    const auto path = lockFile.getFullPathName();
    // flock, not fcntl: fcntl locks belong to the whole process, and closing any other
    // descriptor of the file would drop them.
    const int f = openLockFile (path, error);
    if (f < 0)
        return;

    struct stat info {};
    if (::fstat (f, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        error = path + " is not a regular file";
        ::close (f);
        return;
    }

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        if (::flock (f, LOCK_EX | LOCK_NB) == 0)
        {
            fd = f;
            return;
        }

        const int e = errno;
        if (e == EINTR)
            continue;
        if (e == EWOULDBLOCK && timeoutMs > 0 && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            juce::Thread::sleep (2);
            continue;
        }

        if (isUnsupported (e))
            unavailable = true;
        else
            heldElsewhere = e == EWOULDBLOCK;
        if (! unavailable)
            error = e == EWOULDBLOCK ? path + " is held by another program" : "could not lock " + path + ": " + juce::String (std::strerror (e));
        ::close (f);
        return;
    }
}

FileLock::~FileLock()
{
    if (fd >= 0)
    {
        ::flock (fd, LOCK_UN);
        ::close (fd);
    }
}
} // namespace userfiles
