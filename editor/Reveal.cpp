#include "editor/Reveal.h"

#if JUCE_LINUX || JUCE_BSD
#include <string>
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

// Runs the commands one after another until one ends with success, each program started
// directly with its arguments as they are (no shell reads them), in a process of its own that
// nobody waits for. Everything the new processes need is built before the fork: the forked
// copy of this threaded process makes only calls that are safe there (fork, execve, waitpid,
// close_range, _exit).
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

    const pid_t starter = ::fork();
    if (starter == 0)
    {
        // The starter leaves at once, so the runner is adopted by init and the host is left
        // no child to reap; the runner keeps none of the host's open files.
        ::setsid();
        if (::fork() != 0)
            ::_exit (0);
        ::close_range (3, ~0u, 0);

        for (auto& argv : argvs)
        {
            const pid_t child = ::fork();
            if (child == 0)
            {
                ::execve (argv[0], argv.data(), environ);
                ::_exit (127);
            }
            int status = 0;
            if (child > 0 && ::waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0)
                ::_exit (0);
        }
        ::_exit (1);
    }

    if (starter > 0)
    {
        int status = 0;
        ::waitpid (starter, &status, 0);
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
