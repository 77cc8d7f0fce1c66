#include "../engine/AudioFileFixtures.h"
#include "../engine/HostileAudioFixtures.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr auto childTimeout = std::chrono::seconds (60);  // generous: sanitizer builds run slowly

struct Child
{
    pid_t pid = -1;
    std::string what;
    std::string outcome;
};

Child startProbe (const char* operation, const juce::File& file)
{
    const std::string probe = HOVREL_DECODE_PROBE;
    const std::string path = file.getFullPathName().toStdString();
    char* const argv[] = { const_cast<char*> (probe.c_str()), const_cast<char*> (operation),
                           const_cast<char*> (path.c_str()), nullptr };
    Child child;
    child.what = std::string (operation) + " " + file.getFileName().toStdString();
    if (posix_spawn (&child.pid, probe.c_str(), nullptr, nullptr, argv, environ) != 0)
        child.pid = -1;
    return child;
}

// "exit 0" when the child finished cleanly, otherwise how it ended.
std::string finish (const Child& child, std::chrono::steady_clock::time_point deadline)
{
    if (child.pid <= 0)
        return "not started";

    int status = 0;
    while (waitpid (child.pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill (child.pid, SIGKILL);
            waitpid (child.pid, &status, 0);
            return "timed out";
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    if (WIFSIGNALED (status))
        return "signal " + std::to_string (WTERMSIG (status));
    return "exit " + std::to_string (WEXITSTATUS (status));
}

struct HostileFile
{
    const char* name;
    std::function<bool (const juce::File&)> make;
    const char* outcome = "exit 0";  // refused, slot as it was
};

bool writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}
} // namespace

// Each damaged file goes through every way a file reaches the decoder, each in a child process:
// a hang is killed after the timeout and a crash is a signal, both failures of this test.
TEST (HostileAudioFiles, AreRefusedWithoutHangOrCrash)
{
    using namespace hostile;
    const HostileFile files[] = {
        { "wide frame.wav", [] (auto& f) { return writeBytes (f, wav (1441, 32, 100, 64)); } },
        { "many channels.aiff", [] (auto& f) { return writeBytes (f, aiff (2000, 32, 1000, true)); } },
        { "no bits.aiff", [] (auto& f) { return writeBytes (f, aiff (1, 0, 1000, false)); } },
        { "twelve bits.wav", [] (auto& f) { return writeBytes (f, wav (1, 12, 1000, 1000)); } },
        { "twelve bits.aiff", [] (auto& f) { return writeBytes (f, aiff (1, 12, 1000, true)); } },
        { "double float.wav", [] (auto& f) { return writeBytes (f, wav (1, 64, 1000, 8000, {}, 3)); } },
        { "huge bext.wav", [] (auto& f) { return writeBytes (f, wav (1, 16, 1000, 2000, chunk ("bext", 0x7ffffff0u, 64))); } },
        { "huge list.wav", [] (auto& f) { return writeBytes (f, wav (1, 16, 1000, 2000, chunk ("LIST", 0xfffffff0u, 64))); } },
        { "pipe.wav", [] (auto& f) { return mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; } },
        { "device.wav", [] (auto& f) { return juce::File ("/dev/zero").createSymbolicLink (f, true); } },
        // Decodes (exit 3: taken as a sample), but used to write past the decoder's line array.
        { "intensity stereo.mp3", [] (auto& f) { return writeBytes (f, mp3IntensityStereoAtLastBand()); }, "exit 3" },
    };

    fixtures::ScratchFolder scratch;
    std::vector<Child> children;
    for (const auto& hostileFile : files)
    {
        // One folder per file, so that stepping through the folder finds nothing else to load.
        const auto file = scratch[juce::String (hostileFile.name).upToLastOccurrenceOf (".", false, false)]
                              .getChildFile (hostileFile.name);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (hostileFile.make (file)) << hostileFile.name;

        for (const char* operation : { "load", "step", "restore" })
        {
            children.push_back (startProbe (operation, file));
            children.back().outcome = hostileFile.outcome;
        }
    }

    const auto deadline = std::chrono::steady_clock::now() + childTimeout;
    for (const auto& child : children)
        EXPECT_EQ (finish (child, deadline), child.outcome) << child.what;
}

// The same decoder reads a well-formed file of each of those layouts' neighbours.
TEST (HostileAudioFiles, NeighbouringLayoutsStillLoad)
{
    using namespace hostile;
    fixtures::ScratchFolder scratch;
    LofterisAudioProcessor p;

    // 64 channels of 24 bits and an AIFF of 8 bits: within what the readers handle.
    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiffFormat;
    ASSERT_TRUE (fixtures::writeAudio (scratch["many.wav"], wavFormat, 48000.0, 64, 0.2, [] (int, double t)
                                       { return (float) std::sin (6.2831853 * 220.0 * t) * 0.5f; }, 24));
    ASSERT_TRUE (fixtures::writeAudio (scratch["eight.aiff"], aiffFormat, 44100.0, 1, 0.2, fixtures::tone ({ 0.5f }), 8));
    for (const char* name : { "many.wav", "eight.aiff" })
    {
        EXPECT_TRUE (p.loadSampleFile (0, scratch[name])) << name;
        EXPECT_EQ (p.slotRefs[0], "file:" + scratch[name].getFullPathName()) << name;
    }

    // A metadata chunk of a sane size before the sound, and a sound cut short: the data chunk
    // may declare more than the file holds.
    ASSERT_TRUE (writeBytes (scratch["list.wav"], wav (1, 16, 4800, 9600, chunk ("LIST", 64, 64))));
    ASSERT_TRUE (writeBytes (scratch["cut.wav"], wav (1, 16, 48000, 9600)));
    for (const char* name : { "list.wav", "cut.wav" })
        EXPECT_TRUE (p.loadSampleFile (0, scratch[name])) << name;
}
