/*
 * Reads a whole regular file into memory under a size limit and reports failures as a status with
 * a message. The path is checked before opening and the opened file again after it, and the bytes
 * are then counted as they arrive, so the limit does not rest on the reported size alone. The
 * caller's block is filled only on full success.
 */
#include "shell/files/UserFileReader.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace userfiles
{
namespace
{
ReadResult refuse (ReadResult::Status status, const juce::File& file, const juce::String& why)
{
    return { status, file.getFullPathName() + ": " + why };
}

ReadResult refuseForError (const juce::File& file, int error)
{
    // ENOTDIR means that a part of the path is not a folder, so the file cannot exist either;
    // other errors leave open whether it does.
    const bool gone = error == ENOENT || error == ENOTDIR;
    return refuse (gone ? ReadResult::missing : ReadResult::unreadable, file, std::strerror (error));
}

ReadResult tooLarge (const juce::File& file, size_t maxBytes)
{
    return refuse (ReadResult::tooLarge, file, "larger than " + juce::String ((juce::int64) maxBytes) + " bytes");
}

juce::String kindOf (mode_t mode)
{
    if (S_ISDIR (mode))  return "is a folder, not a file";
    if (S_ISFIFO (mode)) return "is a pipe, not a file";
    if (S_ISSOCK (mode)) return "is a socket, not a file";
    if (S_ISCHR (mode) || S_ISBLK (mode)) return "is a device, not a file";
    return "is not a regular file";
}

// Checks what stat says; a passed check says nothing yet.
bool checkKindAndSize (const struct stat& info, const juce::File& file, size_t maxBytes, ReadResult& result)
{
    // The kind comes first, as the size is a dependable byte count only for regular files.
    if (! S_ISREG (info.st_mode))
        result = refuse (ReadResult::notRegular, file, kindOf (info.st_mode));
    else if ((unsigned long long) info.st_size > (unsigned long long) maxBytes)
        result = tooLarge (file, maxBytes);
    else
        return true;
    return false;
}

// Closes the descriptor on every way out of readFile, including the early returns.
struct Descriptor
{
    explicit Descriptor (int fdToOwn) : fd (fdToOwn) {}
    ~Descriptor() { if (fd >= 0) ::close (fd); }
    const int fd;
};
} // namespace

ReadResult readFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& dest)
{
    // Emptied at once, so a failed read leaves no old content behind.
    dest.reset();
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return refuse (ReadResult::missing, file, "no file");

    // Checked before opening too: opening some devices already does something.
    struct stat info {};
    ReadResult result;
    if (::stat (path.toRawUTF8(), &info) != 0)
        return refuseForError (file, errno);
    if (! checkKindAndSize (info, file, maxBytes, result))
        return result;

    // Non-blocking, so a FIFO put in the file's place since the check cannot hold us here.
    const Descriptor f (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (f.fd < 0)
        return refuseForError (file, errno);
    // Asks about the opened file itself, because the path may name another one since the first
    // check.
    if (::fstat (f.fd, &info) != 0)
        return refuseForError (file, errno);
    if (! checkKindAndSize (info, file, maxBytes, result))
        return result;

    // One byte beyond the limit tells a file that grew since the check.
    juce::MemoryBlock data ((size_t) info.st_size + 1);
    size_t total = 0;
    for (;;)
    {
        // A full buffer means more than the reported size has arrived. For a 100-byte file the
        // buffer holds 101; if all 101 fill, it grows to 203, or to maxBytes + 1 if that is less.
        // Total is within the limit at that point, so there is room for at least one more byte.
        if (total == data.getSize())
        {
            if (total > maxBytes)
                return tooLarge (file, maxBytes);
            data.setSize (juce::jmin (maxBytes + 1, total * 2 + 1));
        }

        // A read may return fewer bytes than asked, so the loop goes on until one returns 0, the
        // end of the file.
        const auto n = ::read (f.fd, static_cast<char*> (data.getData()) + total, data.getSize() - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuseForError (file, errno);
        if (n == 0)
            break;
        total += (size_t) n;
    }

    if (total > maxBytes)
        return tooLarge (file, maxBytes);

    data.setSize (total);
    dest = std::move (data);
    return { ReadResult::read, {} };
}
} // namespace userfiles
