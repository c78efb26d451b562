#pragma once

// Conditions users' files meet in the field that a test process does not: a full disk and a
// user without the right to read or change a file (tests run as root in CI, and root
// ignores file modes).
#include <juce_core/juce_core.h>

#include <csignal>
#include <functional>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace filetest
{
// While it lives, no file of this process grows beyond `bytes`: writes fail with EFBIG as
// on a full disk (with SIGXFSZ ignored, which would otherwise end the process).
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_DFL;
};

// Runs `body` in a child process and returns its result (0..255), or -1 when the child
// did not end normally.
inline int runInChildProcess (const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit (body());

    int status = 0;
    if (child < 0 || waitpid (child, &status, 0) != child || ! WIFEXITED (status))
        return -1;
    return WEXITSTATUS (status);
}

// The same as the user "nobody" when this process is root (250: the switch failed).
inline int runAsUnprivilegedUser (const std::function<int()>& body)
{
    return runInChildProcess ([&body]
    {
        constexpr uid_t nobody = 65534;
        if (geteuid() == 0 && (setgroups (0, nullptr) != 0 || setresgid (nobody, nobody, nobody) != 0
                               || setresuid (nobody, nobody, nobody) != 0))
            return 250;
        return body();
    });
}

// Lets every user reach `folder` through the folders from `from` down to it.
inline void openPathToEveryone (const juce::File& from, const juce::File& folder)
{
    for (auto f = folder; f.isAChildOf (from) || f == from; f = f.getParentDirectory())
    {
        chmod (f.getFullPathName().toRawUTF8(), 0755);
        if (f == from)
            break;
    }
}

inline juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}
} // namespace filetest
