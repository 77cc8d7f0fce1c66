#include "processor/LofterisAudioProcessor.h"
#include "processor/SettingsFile.h"
#include "tests/support/BlockingPipe.h"
#include "tests/support/HostileXml.h"
#include "tests/support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace
{
juce::File settingsPath() { return settingsFile ("Trevanti"); }

struct HostileSettings : ::testing::Test
{
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    static void clean()
    {
        const auto folder = settingsPath().getParentDirectory();
        settingsPath().deleteFile();
        folder.deleteRecursively();
    }
};

// Everything the settings are read for, as the plug-in reads them: an instance is created, the
// sample browser asks for its lists.
void readSettingsAsThePluginDoes (bool& readAnything)
{
    const auto instance = std::make_unique<LofterisAudioProcessor>();
    readAnything = ! recentFiles().isEmpty() || libraryFolder() != juce::File();
}
} // namespace

// Each hostile settings file: the instance is created, the settings read as empty, and the
// file stays as it is until the user changes a setting, which then writes a fresh file.
TEST_F (HostileSettings, RefusedFilesReadAsDefaultsAndAreReplacedOnlyByAChange)
{
    const juce::String good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LofterisSettings recent=\"/a.wav\"/>\r\n";
    auto fixtures = hostile_xml::textFixtures ("LofterisSettings", good);
    fixtures.push_back ({ "above the size cap", "<LofterisSettings recent=\"/a.wav\" pad=\""
                                                    + juce::String::repeatedString ("x", 2 * 1024 * 1024) + "\"/>" });

    for (const auto& fixture : fixtures)
    {
        ASSERT_TRUE (settingsPath().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsPath().replaceWithText (fixture.text, false, false, nullptr));

        const ThreadCpuStopwatch cpu;
        bool readAnything = true;
        readSettingsAsThePluginDoes (readAnything);
        EXPECT_FALSE (readAnything) << fixture.what;
        EXPECT_LT (cpu.elapsedMs(), 2000.0) << fixture.what;
        EXPECT_EQ (settingsPath().loadFileAsString(), fixture.text) << fixture.what << ": overwritten by a read";

        addRecentFile ("/b.wav");
        EXPECT_EQ (recentFiles(), juce::StringArray ("/b.wav")) << fixture.what;
        clean();
    }

    // A link to a device that never ends.
    ASSERT_TRUE (settingsPath().getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (settingsPath(), true));
    bool readAnything = true;
    readSettingsAsThePluginDoes (readAnything);
    EXPECT_FALSE (readAnything);
    EXPECT_TRUE (settingsPath().isSymbolicLink());
    setLibraryFolder (juce::File ("/samples"));
    EXPECT_FALSE (settingsPath().isSymbolicLink()) << "the change is written as a new file, not through the link";
    EXPECT_EQ (libraryFolder(), juce::File ("/samples"));
    EXPECT_TRUE (juce::File ("/dev/zero").exists());
    clean();

    // A pipe nobody writes into: creating the instance and reading the lists must not wait.
    ASSERT_TRUE (settingsPath().getParentDirectory().createDirectory());
    BlockingPipe pipe (settingsPath());
    ASSERT_TRUE (pipe.made);
    EXPECT_TRUE (pipe.finishesWithin (std::chrono::seconds (3), [&] { readSettingsAsThePluginDoes (readAnything); }))
        << "the pipe was opened";
    EXPECT_FALSE (readAnything);
}

// The largest settings the plug-in writes: twelve recent paths of the longest length a path
// may have and a library folder as long, read back whole.
TEST_F (HostileSettings, TheLargestSettingsFileStillLoads)
{
    juce::StringArray expected;
    for (int i = 12; --i >= 0;)
    {
        const auto path = "/" + juce::String (i) + juce::String::repeatedString ("p", 4000) + ".wav";
        addRecentFile (path);
        expected.insert (0, path);
    }
    const auto folder = juce::File ("/" + juce::String::repeatedString ("f", 4000));
    setLibraryFolder (folder);

    std::printf ("largest settings file: %lld bytes\n", (long long) settingsPath().getSize());
    EXPECT_EQ (recentFiles(), expected);
    EXPECT_EQ (libraryFolder(), folder);
}
