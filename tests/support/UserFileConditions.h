#pragma once

// Conditions users' files meet in the field that a test process does not: a full disk, a
// user without the right to read or change a file (tests run as root in CI, and root
// ignores file modes), a file system without hard links or locks.
#include <juce_core/juce_core.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <vector>

#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// Starts `body` in a child process; waitForChild gives its result.
inline pid_t startChildProcess (const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit (body());
    return child;
}

// The child's result (0..255), or -1 when it did not end normally.
inline int waitForChild (pid_t child)
{
    int status = 0;
    if (child < 0 || waitpid (child, &status, 0) != child || ! WIFEXITED (status))
        return -1;
    return WEXITSTATUS (status);
}

// Runs `body` in a child process and returns its result (0..255), or -1 when the child
// did not end normally.
inline int runInChildProcess (const std::function<int()>& body)
{
    return waitForChild (startChildProcess (body));
}

struct FailingCall
{
    long number; // SYS_...
    int error;
};

// From now on these system calls fail in this process with the given errors, as on a file
// system that lacks what they do (the kernel's own filter, nothing in the code under test
// changes). It cannot be undone: for child processes only. False when the kernel refuses.
inline bool makeSystemCallsFail (std::initializer_list<FailingCall> calls)
{
#if defined(__x86_64__)
    constexpr __u32 arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr __u32 arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    std::vector<sock_filter> program {
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, arch)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
    };
    for (const auto& c : calls)
    {
        program.push_back (BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, (__u32) c.number, 0, 1));
        program.push_back (BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ((__u32) c.error & SECCOMP_RET_DATA)));
    }
    program.push_back (BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW));

    sock_fprog filter { (unsigned short) program.size(), program.data() };
    return prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// Hard links fail as on exFAT through FUSE: link() with EPERM, renameat2's no-replace with EINVAL.
inline bool removeHardLinks()
{
    return makeSystemCallsFail ({
#ifdef SYS_link
        { SYS_link, EPERM },
#endif
        { SYS_linkat, EPERM }, { SYS_renameat2, EINVAL } });
}

// An exFAT file system through FUSE on a loop device, mounted under a fresh temporary folder
// while this lives (it needs root, a loop device, /dev/fuse, exfat-fuse and exfatprogs).
// When it cannot be mounted, `whyNot` says why.
class ExfatMount
{
public:
    explicit ExfatMount (int megabytes = 16)
    {
        char pattern[] = "/tmp/tavik-exfat-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
        {
            whyNot = "no temporary folder";
            return;
        }
        base = juce::File (pattern);
        const auto image = base.getChildFile ("image");
        const auto mountPoint = base.getChildFile ("mount");
        if (geteuid() != 0)
            whyNot = "mounting needs root";
        else if (! mountPoint.createDirectory() || ! image.create() || truncate (image.getFullPathName().toRawUTF8(), (off_t) megabytes << 20) != 0)
            whyNot = "no room for an image";
        else if (run ("mkfs.exfat " + image.getFullPathName()) && run ("losetup --find --show " + image.getFullPathName()))
        {
            loopDevice = output.trim();
            if (run ("mount.exfat-fuse " + loopDevice + " " + mountPoint.getFullPathName()))
                folder = mountPoint;
        }
    }

    ~ExfatMount()
    {
        if (folder != juce::File() && ! run ("umount " + folder.getFullPathName()))
            run ("umount -l " + folder.getFullPathName());
        if (loopDevice.isNotEmpty())
            run ("losetup -d " + loopDevice);
        if (base != juce::File())
            base.deleteRecursively();
    }

    juce::File folder; // the mounted file system's root, or none
    juce::String whyNot;

    ExfatMount (const ExfatMount&) = delete;
    ExfatMount& operator= (const ExfatMount&) = delete;

private:
    // Through a file, not a pipe: the file system's daemon lives on after the command.
    bool run (const juce::String& command)
    {
        const auto log = base.getChildFile ("log");
        const int result = std::system ((command + " >" + log.getFullPathName() + " 2>&1").toRawUTF8());
        output = log.loadFileAsString();
        if (result != 0 && whyNot.isEmpty())
            whyNot = command + " failed: " + output.trim();
        return result == 0;
    }

    juce::File base;
    juce::String loopDevice, output;
};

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
