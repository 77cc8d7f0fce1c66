#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <sys/types.h>

namespace openertest
{
// Stand-ins for the programs that may show a folder, first on the search path. The desktop's
// opener succeeds and writes what it was started with: its arguments, one a line, into
// `arguments`, and into `state` (written first) its parent, the runner that tries the openers in
// turn, with the runner's open descriptors and its SigBlk and SigIgn lines from /proc. Those are
// what execve handed to the opener: the shell that runs the script clears its own mask and takes
// SIGCHLD for itself, so it cannot show them. Each fallback browser succeeds too and adds its
// name to `fallbacks`.
struct RecordingOpener
{
    RecordingOpener()
    {
        EXPECT_TRUE (bin.createDirectory());
        install ("xdg-open",
                 juce::String ("{ echo \"runner $PPID\"; echo descriptors ") + descriptorList + "; grep -E '^Sig(Blk|Ign):' /proc/$PPID/status; } > " + quoted (state) + "\n"
                 "printf '%s\\n' \"$@\" > " + quoted (arguments) + ".part\n"
                 "mv " + quoted (arguments) + ".part " + quoted (arguments) + "\n");
        for (const auto* browser : { "firefox", "mozilla", "google-chrome", "chromium-browser", "opera", "konqueror" })
            install (browser, "echo " + juce::String (browser) + " >> " + quoted (fallbacks) + "\n");

        previousPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        ::setenv ("PATH", (bin.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~RecordingOpener()
    {
        ::setenv ("PATH", previousPath.toRawUTF8(), 1);
        bin.deleteRecursively();
        for (const auto& record : { arguments, state, fallbacks })
            record.deleteFile();
    }

    // The runner's process id as the opener wrote it, or 0.
    pid_t runner() const { return (pid_t) stateField ("runner").getIntValue(); }

    // The runner's open descriptors, or none when the opener did not write them.
    juce::Array<int> runnerDescriptors() const
    {
        juce::Array<int> descriptors;
        for (const auto& number : juce::StringArray::fromTokens (stateField ("descriptors"), false))
            descriptors.add (number.getIntValue());
        return descriptors;
    }

    // The runner's mask from its SigBlk or SigIgn line, or every bit set when it is missing.
    juce::uint64 signalMask (const juce::String& field) const
    {
        const auto value = stateField (field + ":");
        return value.isEmpty() ? ~juce::uint64 {} : (juce::uint64) value.getHexValue64();
    }

    // The runner's descriptors below 1024, each looked up by its number: a directory listing may
    // be what a test makes fail.
    static constexpr const char* descriptorList =
        "$(for fd in $(seq 0 1023); do [ -L /proc/$PPID/fd/$fd ] && printf '%s ' $fd; done)";

    const juce::File home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const juce::File bin = home.getChildFile ("opener-bin");
    const juce::File arguments = home.getChildFile ("opener-arguments.txt");
    const juce::File state = home.getChildFile ("opener-state.txt");
    const juce::File fallbacks = home.getChildFile ("opener-fallbacks.txt");
    juce::String previousPath;

private:
    // What follows `name` on the line of `state` that starts with it, trimmed; empty when no line does.
    juce::String stateField (const juce::String& name) const
    {
        for (const auto& line : juce::StringArray::fromLines (state.loadFileAsString()))
            if (line.startsWith (name + " ") || line.startsWith (name + "\t"))
                return line.substring (name.length()).trim();
        return {};
    }

    static juce::String quoted (const juce::File& file) { return "\"" + file.getFullPathName() + "\""; }

    void install (const juce::String& name, const juce::String& body) const
    {
        const auto script = bin.getChildFile (name);
        EXPECT_TRUE (script.replaceWithText ("#!/bin/sh\n" + body, false, false, nullptr));
        EXPECT_TRUE (script.setExecutePermission (true));
    }
};

// The bit of a signal in a /proc signal mask.
constexpr juce::uint64 signalBit (int signal) { return juce::uint64 { 1 } << (signal - 1); }

// True once the process has ended: gone, or a zombie that nobody has reaped yet.
inline bool processEnded (pid_t pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    const auto processState = stat.fromLastOccurrenceOf (")", false, false).trimStart().substring (0, 1);
    return stat.isEmpty() || processState == "Z" || processState == "X";
}

// For its lifetime, the signal settings a host may leave to the thread that opens a folder:
// SIGCHLD and SIGPIPE ignored in the process and every signal blocked in the calling thread.
// The test process's own settings come back after.
class HostileSignals
{
public:
    HostileSignals()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset (&ignore.sa_mask);
        ::sigaction (SIGCHLD, &ignore, &previousChild);
        ::sigaction (SIGPIPE, &ignore, &previousPipe);

        sigset_t all;
        sigfillset (&all);
        ::pthread_sigmask (SIG_BLOCK, &all, &previousMask);
    }

    ~HostileSignals()
    {
        ::pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
        ::sigaction (SIGPIPE, &previousPipe, nullptr);
        ::sigaction (SIGCHLD, &previousChild, nullptr);
    }

    HostileSignals (const HostileSignals&) = delete;
    HostileSignals& operator= (const HostileSignals&) = delete;

private:
    struct sigaction previousChild {};
    struct sigaction previousPipe {};
    sigset_t previousMask {};
};
} // namespace openertest
