#include "shell/files/FileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace userfiles
{
FileLock::FileLock (const juce::File& lockFile, int timeoutMs)
{
    const auto path = lockFile.getFullPathName();
    // flock, not fcntl: fcntl locks belong to the whole process, and closing any other
    // descriptor of the file would drop them.
    const int f = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (f < 0)
    {
        error = "could not open " + path + ": " + juce::String (std::strerror (errno));
        return;
    }

    struct stat info {};
    if (::fstat (f, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        error = path + " is not a regular file";
        ::close (f);
        return;
    }

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (::flock (f, LOCK_EX | LOCK_NB) != 0)
    {
        const int e = errno;
        if ((e != EWOULDBLOCK && e != EINTR) || juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            error = e == EWOULDBLOCK ? path + " is held by another program" : "could not lock " + path + ": " + juce::String (std::strerror (e));
            ::close (f);
            return;
        }
        juce::Thread::sleep (2);
    }
    fd = f;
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
