#include "editor/Reveal.h"

#if JUCE_LINUX || JUCE_BSD
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;
#endif

namespace ui
{
namespace
{
RevealHandler& handlerInUse()
{
    static RevealHandler handler;
    return handler;
}

#if JUCE_LINUX || JUCE_BSD
// The programs that may show a folder, tried in this order until one succeeds: the desktop's
// opener first, then the browsers the framework's own reveal falls back on.
constexpr const char* openers[] = { "xdg-open", "/etc/alternatives/x-www-browser", "firefox", "mozilla",
                                    "google-chrome", "chromium-browser", "opera", "konqueror" };

bool isExecutableFile (const juce::String& path)
{
    const juce::File file (path);
    return file.existsAsFile() && ::access (path.toRawUTF8(), X_OK) == 0;
}

// The program's full path: as given when it has one, else the first match on the search path.
juce::String findProgram (const juce::String& program)
{
    if (program.startsWithChar ('/'))
        return isExecutableFile (program) ? program : juce::String();

    const auto searchPath = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin");
    for (const auto& folder : juce::StringArray::fromTokens (searchPath, ":", ""))
        if (folder.startsWithChar ('/'))
            if (const auto candidate = juce::File (folder).getChildFile (program).getFullPathName(); isExecutableFile (candidate))
                return candidate;
    return {};
}

// waitpid, taken up again when a signal handler of the host (one installed without SA_RESTART)
// cuts it short. Safe in a forked child.
pid_t waitForChild (pid_t child, int& status) noexcept
{
    pid_t result = 0;
    do
        result = ::waitpid (child, &status, 0);
    while (result < 0 && errno == EINTR);
    return result;
}

// The signal state a program expects to start in, whatever the host left to its thread: SIGCHLD
// and SIGPIPE at their defaults (both stay ignored through execve, and an ignored SIGCHLD makes
// waitpid lose the opener's status) and no signal blocked (the mask survives execve too, and a
// file manager started with SIGTERM blocked could not be stopped). Forked child only.
void restoreDefaultSignals() noexcept
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigemptyset (&byDefault.sa_mask);
    ::sigaction (SIGCHLD, &byDefault, nullptr);
    ::sigaction (SIGPIPE, &byDefault, nullptr);

    sigset_t none;
    ::sigemptyset (&none);
    ::sigprocmask (SIG_SETMASK, &none, nullptr);
}

#if JUCE_LINUX
// The descriptor that a /proc/self/fd entry names, or -1 for "." and "..".
int descriptorNamed (const char* name) noexcept
{
    int fd = 0;
    for (; *name != 0; ++name)
    {
        if (*name < '0' || *name > '9' || fd > 100000000)
            return -1;
        fd = fd * 10 + (*name - '0');
    }
    return fd;
}

// Closes each descriptor from 3 up that /proc/self/fd lists, read with a buffer on the stack.
// False when the listing cannot be opened (no /proc, or no descriptor left to open it with) or
// cannot be read to its end.
bool closeListedDescriptors() noexcept
{
    const int listing = ::open ("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return false;

    // A listing that fails part way may have left descriptors open: the caller then closes
    // them one by one.
    alignas (dirent64) char buffer[4096];
    ssize_t bytes = 0;
    while ((bytes = ::getdents64 (listing, buffer, sizeof (buffer))) > 0)
        for (ssize_t offset = 0; offset < bytes;)
        {
            const auto* entry = reinterpret_cast<const dirent64*> (buffer + offset);
            offset += entry->d_reclen;
            if (const int fd = descriptorNamed (entry->d_name); fd > 2 && fd != listing)
                ::close (fd);
        }
    ::close (listing);
    return bytes == 0;
}
#else
bool closeListedDescriptors() noexcept { return false; }
#endif

// Closes every descriptor from 3 up: close_range where the kernel has it (Linux 5.9 on), else
// each one /proc/self/fd lists, else each one below `openLimit`. Forked child only.
void closeInheritedDescriptors (int openLimit) noexcept
{
    if (::close_range (3, ~0u, 0) == 0 || closeListedDescriptors())
        return;
    for (int fd = 3; fd < openLimit; ++fd)
        ::close (fd);
}

// The descriptors a process may hold (its soft limit), for the last way of closing them; capped
// so that an unlimited or huge limit costs a runner no more than a moment.
int descriptorLimit()
{
    constexpr rlim_t cap = 1 << 20;
    struct rlimit limit {};
    if (::getrlimit (RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    return (int) std::min (limit.rlim_cur, cap);
}

// Runs the commands one after another until one ends with success, each program started
// directly with its arguments as they are (no shell reads them), in a process of its own that
// nobody waits for. Everything the new processes need is built before the fork: the forked
// copy of this threaded process makes only calls that are safe there (fork, execve, waitpid,
// sigaction, sigprocmask, open, getdents64, close, close_range, _exit).
void runFirstThatSucceeds (const std::vector<std::vector<std::string>>& commands)
{
    std::vector<std::vector<char*>> argvs;
    for (const auto& command : commands)
    {
        auto& argv = argvs.emplace_back();
        for (const auto& argument : command)
            argv.push_back (const_cast<char*> (argument.c_str()));
        argv.push_back (nullptr);
    }
    const int openLimit = descriptorLimit();

    const pid_t starter = ::fork();
    if (starter == 0)
    {
        // The starter leaves at once, so the runner is adopted by init and the host is left
        // no child to reap; the runner keeps none of the host's open files and none of the
        // signal settings of the host's thread.
        restoreDefaultSignals();
        ::setsid();
        if (::fork() != 0)
            ::_exit (0);
        closeInheritedDescriptors (openLimit);

        for (auto& argv : argvs)
        {
            const pid_t child = ::fork();
            if (child == 0)
            {
                ::execve (argv[0], argv.data(), environ);
                ::_exit (127);
            }
            int status = 0;
            if (child > 0 && waitForChild (child, status) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0)
                ::_exit (0);
        }
        ::_exit (1);
    }

    if (starter > 0)
    {
        int status = 0;
        waitForChild (starter, status);
    }
}

void openInFileBrowser (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toStdString();
    std::vector<std::vector<std::string>> commands;
    for (const auto* opener : openers)
        if (const auto program = findProgram (opener); program.isNotEmpty())
            commands.push_back ({ program.toStdString(), path });

    if (! commands.empty())
        runFirstThatSucceeds (commands);
}
#else
// Elsewhere the system's own call shows the folder, and no shell reads its path.
void openInFileBrowser (const juce::File& folder) { folder.revealToUser(); }
#endif
} // namespace

void revealToUser (const juce::File& file)
{
    if (const auto& handler = handlerInUse())
    {
        handler (file);
        return;
    }

    // A folder is opened itself, a file through the folder that holds it.
    if (file.isDirectory())
        openInFileBrowser (file);
    else if (file.getParentDirectory().isDirectory())
        openInFileBrowser (file.getParentDirectory());
}

RevealHandler setRevealHandler (RevealHandler handler)
{
    return std::exchange (handlerInUse(), std::move (handler));
}
} // namespace ui
