#include "shell/files/UserFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Only open(O_CREAT | O_EXCL) and rename() are used to keep a name from being taken twice:
// some file systems (exFAT through FUSE, other FUSE mounts) have neither hard links nor
// renameat2's RENAME_NOREPLACE, and a second method would leave one path untested.
namespace userfiles
{
namespace
{
constexpr const char* prefix = ".tvk-";
constexpr const char* suffix = ".tmp";
constexpr int randomDigits = 12;

bool isHex (const juce::String& s) { return s.isNotEmpty() && s.containsOnly ("0123456789abcdef"); }
bool isDecimal (const juce::String& s) { return s.isNotEmpty() && s.containsOnly ("0123456789"); }

// ".<target>.tmp-<pid>-<counter>-<hex>", as earlier versions named them.
bool isOlderTemporaryName (const juce::String& name)
{
    const int at = name.lastIndexOf (".tmp-");
    if (! name.startsWithChar ('.') || at <= 1)
        return false;

    juce::StringArray parts;
    parts.addTokens (name.substring (at + 5), "-", {});
    return parts.size() == 3 && isDecimal (parts[0]) && isDecimal (parts[1]) && isHex (parts[2]);
}

juce::String describe (const juce::String& what, const juce::File& file, int error)
{
    return what + " " + file.getFullPathName() + ": " + juce::String (std::strerror (error));
}

const char* pathOf (const juce::File& file) { return file.getFullPathName().toRawUTF8(); }

// Writes all of `numBytes` to `fd`: 0, or an errno value.
int writeAll (int fd, const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);
    size_t written = 0;
    while (written < numBytes)
    {
        const auto n = ::write (fd, bytes + written, numBytes - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A full disk may report a short write first and the error only on the next call.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        written += (size_t) n;
    }
    return 0;
}

// A complete, flushed temporary file in `folder`, or an error (and nothing on disk). With
// `keep`, it gets that file's owner (where this process may give it) and mode. `fill` writes
// the content: 0, or an errno value.
class TemporaryFile
{
public:
    using Fill = std::function<int (int fd)>;

    TemporaryFile (const juce::File& folder, const juce::File& target, const struct stat* keep, const Fill& fill)
    {
        // Made private first: the content of a 0600 file must not be readable meanwhile.
        const int fd = openNew (folder, keep != nullptr ? 0600 : 0666);
        if (fd < 0)
            return;

        if (const int e = fill (fd); e != 0)
            error = describe ("could not write", target, e);
        if (error.isEmpty() && keep != nullptr)
            keepOwnerAndMode (fd, target, *keep);
        if (error.isEmpty() && ::fsync (fd) != 0)
            error = describe ("could not write", target, errno);
        if (::close (fd) != 0 && error.isEmpty())
            error = describe ("could not write", target, errno);
    }

    TemporaryFile (const juce::File& folder, const juce::File& target, const void* data, size_t numBytes, const struct stat* keep)
        : TemporaryFile (folder, target, keep, [data, numBytes] (int fd) { return writeAll (fd, data, numBytes); })
    {
    }

    ~TemporaryFile()
    {
        if (file != juce::File())
            ::unlink (pathOf (file));
    }

    bool isComplete() const { return file != juce::File() && error.isEmpty(); }

    // Once renamed, the name is no longer ours to remove.
    void release() { file = juce::File(); }

    juce::File file;
    juce::String error;

private:
    int openNew (const juce::File& folder, mode_t mode)
    {
        for (int attempt = 0;; ++attempt)
        {
            const auto candidate = folder.getChildFile (makeTemporaryName());
            const int fd = ::open (pathOf (candidate), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
            if (fd >= 0)
            {
                file = candidate;
                return fd;
            }
            if (errno != EEXIST || attempt == 10)
            {
                error = describe ("could not create", candidate, errno);
                return -1;
            }
        }
    }

    void keepOwnerAndMode (int fd, const juce::File& target, const struct stat& keep)
    {
        struct stat now {};
        // Only root (or the owner, for a group it belongs to) may give a file away: otherwise
        // the new file is this user's, as any program's new file would be.
        if (::fstat (fd, &now) == 0 && (now.st_uid != keep.st_uid || now.st_gid != keep.st_gid)
            && ::fchown (fd, keep.st_uid, keep.st_gid) != 0 && errno != EPERM)
            error = describe ("could not keep the owner of", target, errno);
        else if (::fchmod (fd, keep.st_mode & 07777) != 0)
            error = describe ("could not keep the permissions of", target, errno);
    }
};

// Makes the rename itself last across a power cut; a folder that cannot be synced changes nothing.
void syncFolder (const juce::File& folder)
{
    const int fd = ::open (pathOf (folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

// The file at the end of a chain of symbolic links (`file` itself when it is none); 0, or
// an errno value. The end may not exist yet.
int followLinks (juce::File& file)
{
    for (int depth = 0; depth < 40; ++depth)
    {
        struct stat info {};
        if (::lstat (pathOf (file), &info) != 0)
            return errno == ENOENT ? 0 : errno;
        if (! S_ISLNK (info.st_mode))
            return 0;

        char target[PATH_MAX];
        const auto n = ::readlink (pathOf (file), target, sizeof (target));
        if (n < 0)
            return errno;
        if ((size_t) n == sizeof (target))
            return ENAMETOOLONG;

        const auto to = juce::String::fromUTF8 (target, (int) n);
        file = to.startsWithChar ('/') ? juce::File (to) : file.getParentDirectory().getChildFile (to);
    }
    return ELOOP;
}

// Takes `file`'s name with an empty file of ours, unless something has it: 0, or an errno value.
int reserveName (const juce::File& file)
{
    const int fd = ::open (pathOf (file), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return errno;
    ::close (fd);
    return 0;
}

// Gives `from` the name `to`, which reserveName took: 0, or an errno value. On failure the
// reservation (ours alone) is removed again.
int renameOverReservation (const juce::File& from, const juce::File& to)
{
    if (::rename (pathOf (from), pathOf (to)) == 0)
        return 0;

    const int error = errno;
    ::unlink (pathOf (to));
    return error;
}

bool isListedIn (const juce::File& folder, const juce::String& name)
{
    DIR* d = ::opendir (pathOf (folder));
    if (d == nullptr)
        return false;

    bool found = false;
    while (const auto* entry = ::readdir (d))
        if ((found = name == juce::String::fromUTF8 (entry->d_name)))
            break;
    ::closedir (d);
    return found;
}

// On a file system that ignores letter case, "BASS" is taken by "Bass" itself: renaming a
// file to its own name in other letters must not count as taking another file's name.
bool isTheSameFileInOtherLetters (const juce::File& from, const juce::File& to)
{
    const auto folder = from.getParentDirectory();
    if (to.getParentDirectory() != folder || from.getFileName() == to.getFileName()
        || ! from.getFileName().equalsIgnoreCase (to.getFileName()))
        return false;

    struct stat a {}, b {};
    if (::lstat (pathOf (from), &a) != 0 || ::lstat (pathOf (to), &b) != 0)
        return false;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;

    // Some FUSE file systems number a file by the name it was looked up with: the other name
    // leads to this file when the folder lists this one and nothing under the other.
    return isListedIn (folder, from.getFileName()) && ! isListedIn (folder, to.getFileName());
}
} // namespace

juce::Result replaceFile (const juce::File& target, const void* data, size_t numBytes)
{
    // A link (as dotfile managers make) stays a link: its final target is replaced.
    auto file = target;
    if (const int e = followLinks (file); e != 0)
        return juce::Result::fail (describe ("could not follow the link", target, e));

    struct stat old {};
    const bool exists = ::stat (pathOf (file), &old) == 0 && S_ISREG (old.st_mode);

    const auto folder = file.getParentDirectory();
    TemporaryFile temp (folder, target, data, numBytes, exists ? &old : nullptr);
    if (! temp.isComplete())
        return juce::Result::fail (temp.error);

    if (::rename (pathOf (temp.file), pathOf (file)) != 0)
        return juce::Result::fail (describe ("could not replace", target, errno));
    temp.release();

    syncFolder (folder);
    return juce::Result::ok();
}

namespace
{
// The mode (and owner) of the regular file that `file` is or leads to; null when there is none.
const struct stat* modeOf (const juce::File& file, struct stat& info)
{
    return file != juce::File() && ::stat (pathOf (file), &info) == 0 && S_ISREG (info.st_mode) ? &info : nullptr;
}

// Gives the complete temporary file the name `target` unless something has it by then.
Creation takeNewName (TemporaryFile& temp, const juce::File& target, juce::String& error)
{
    if (! temp.isComplete())
    {
        error = temp.error;
        return Creation::failed;
    }

    // The name is taken only once the content is complete, so the reservation stands empty
    // for no longer than one rename.
    if (const int e = reserveName (target); e != 0)
    {
        if (e == EEXIST)
            return Creation::nameTaken;
        error = describe ("could not create", target, e);
        return e == ENAMETOOLONG ? Creation::nameTooLong : Creation::failed;
    }

    if (const int e = renameOverReservation (temp.file, target); e != 0)
    {
        error = describe ("could not create", target, e);
        return Creation::failed;
    }
    temp.release();

    syncFolder (target.getParentDirectory());
    return Creation::created;
}
} // namespace

Creation createNewFile (const juce::File& target, const void* data, size_t numBytes, juce::String& error, const juce::File& keepModeOf)
{
    struct stat keep {};
    TemporaryFile temp (target.getParentDirectory(), target, data, numBytes, modeOf (keepModeOf, keep));
    return takeNewName (temp, target, error);
}

Creation copyToNewFile (const juce::File& from, const juce::File& to, juce::String& error)
{
    struct stat info {};
    const int in = ::open (pathOf (from), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0)
    {
        error = describe ("could not read", from, errno);
        return Creation::failed;
    }
    if (::fstat (in, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        error = from.getFullPathName() + " is not a regular file";
        ::close (in);
        return Creation::failed;
    }

    int readError = 0;
    TemporaryFile temp (to.getParentDirectory(), to, &info, [in, &readError] (int out)
    {
        char buffer[1 << 16];
        for (;;)
        {
            const auto n = ::read (in, buffer, sizeof (buffer));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return readError = errno;
            if (n == 0)
                return 0;
            if (const int e = writeAll (out, buffer, (size_t) n); e != 0)
                return e;
        }
    });
    ::close (in);
    if (readError != 0)
    {
        error = describe ("could not read", from, readError);
        return Creation::failed;
    }
    return takeNewName (temp, to, error);
}

Creation moveToNewName (const juce::File& from, const juce::File& to, juce::String& error)
{
    int e = reserveName (to);
    if (e == EEXIST && isTheSameFileInOtherLetters (from, to))
        e = ::rename (pathOf (from), pathOf (to)) == 0 ? 0 : errno;
    else if (e == EEXIST)
        return Creation::nameTaken;
    else if (e == 0)
        e = renameOverReservation (from, to);

    if (e != 0)
    {
        error = describe ("could not rename", from, e);
        return e == ENAMETOOLONG ? Creation::nameTooLong : Creation::failed;
    }

    syncFolder (to.getParentDirectory());
    if (from.getParentDirectory() != to.getParentDirectory())
        syncFolder (from.getParentDirectory());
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

    if (::mkdir (pathOf (folder), 0777) == 0)
    {
        // A file synced inside the new folder is lost in a power cut unless the folder's own
        // entry is on disk too.
        syncFolder (parent);
        return juce::Result::ok();
    }

    const int error = errno;
    if (error == EEXIST && folder.isDirectory())
        return juce::Result::ok();

    return juce::Result::fail (describe ("could not create the folder", folder, error));
}

juce::Result deleteFile (const juce::File& file)
{
    if (::unlink (pathOf (file)) != 0 && errno != ENOENT)
        return juce::Result::fail (describe ("could not delete", file, errno));

    syncFolder (file.getParentDirectory());
    return juce::Result::ok();
}
juce::String makeTemporaryName()
{
    // Unique across threads and processes writing into one folder; the caller still creates
    // it exclusively and tries another on a clash.
    thread_local std::mt19937_64 generator { std::random_device{}() ^ ((std::uint64_t) ::getpid() << 32)
                                             ^ (std::uint64_t) std::time (nullptr) };
    const auto bits = generator() & ((std::uint64_t (1) << (4 * randomDigits)) - 1);
    return prefix + juce::String::toHexString ((juce::int64) bits).paddedLeft ('0', randomDigits) + suffix;
}

bool isTemporaryName (const juce::String& name)
{
    const juce::String start (prefix), end (suffix);
    if (name.startsWith (start) && name.endsWith (end))
        return isHex (name.substring (start.length(), name.length() - end.length()));
    return isOlderTemporaryName (name);
}

int removeStaleTemporaries (const juce::File& folder, int depth, juce::RelativeTime minAge)
{
    DIR* d = ::opendir (pathOf (folder));
    if (d == nullptr)
        return 0;

    juce::Array<juce::File> stale, subfolders;
    const auto now = std::time (nullptr);
    while (const auto* entry = ::readdir (d))
    {
        const auto name = juce::String::fromUTF8 (entry->d_name);
        if (name == "." || name == "..")
            continue;

        const auto file = folder.getChildFile (name);
        struct stat info {};
        if (::lstat (pathOf (file), &info) != 0)
            continue;
        if (S_ISDIR (info.st_mode) && depth > 0)
            subfolders.add (file);
        else if (S_ISREG (info.st_mode) && isTemporaryName (name) && (double) (now - info.st_mtime) >= minAge.inSeconds())
            stale.add (file);
    }
    ::closedir (d);

    int removed = 0;
    for (const auto& file : stale)
        if (::unlink (pathOf (file)) == 0)
            ++removed;
    for (const auto& sub : subfolders)
        removed += removeStaleTemporaries (sub, depth - 1, minAge);
    return removed;
}
} // namespace userfiles
