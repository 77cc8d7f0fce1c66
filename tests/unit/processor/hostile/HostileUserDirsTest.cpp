#include "processor/LofterisAudioProcessor.h"
#include "processor/SettingsFile.h"
#include "tests/support/BlockingPipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace
{
juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }
juce::File userDirsFile() { return home().getChildFile (".config/user-dirs.dirs"); }
juce::File defaultMusic() { return home().getChildFile ("Music"); }
juce::File namedMusic() { return home().getChildFile ("Audio Work"); }

const juce::String namingLine = "XDG_MUSIC_DIR=\"$HOME/Audio Work\"\n";

// One thing at the user-dirs path, and whether the Music folder it names is to be used.
struct UserDirsCase
{
    const char* name;
    std::function<void()> make;
    bool namedFolderUsed;
};

void writeUserDirs (const juce::String& text)
{
    ASSERT_TRUE (userDirsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (userDirsFile().replaceWithText (text, false, false, nullptr));
}

void linkUserDirsTo (const char* target)
{
    ASSERT_TRUE (userDirsFile().getParentDirectory().createDirectory());
    ASSERT_EQ (::symlink (target, userDirsFile().getFullPathName().toRawUTF8()), 0);
}

void clean()
{
    userDirsFile().deleteRecursively();
    defaultMusic().deleteRecursively();
    namedMusic().deleteRecursively();
}
} // namespace

// The Music folder is looked up in the user's user-dirs file as each instance is made. Whatever
// lies at that path, making the instance returns, and only a regular file of a sensible size
// names the folder; anything else leaves it at ~/Music. The settings path never reads the file.
TEST (HostileUserDirs, OnlyASmallRegularFileNamesTheMusicFolder)
{
    const juce::String padding = "# " + juce::String::repeatedString ("x", 1024 * 1024) + "\n";
    std::optional<BlockingPipe> pipe;
    const UserDirsCase cases[] = {
        { "good file", [&] { writeUserDirs ("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + namingLine); }, true },
        { "pipe", [&] { pipe.emplace (userDirsFile()); ASSERT_TRUE (pipe->made); }, false },
        { "link to /dev/zero", [&] { linkUserDirsTo ("/dev/zero"); }, false },
        { "directory", [&] { ASSERT_TRUE (userDirsFile().getChildFile ("user-dirs.dirs").createDirectory()); }, false },
        { "above the size cap", [&] { writeUserDirs (namingLine + padding); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clean();
        ASSERT_TRUE (namedMusic().createDirectory());
        ASSERT_TRUE (userDirsFile().getParentDirectory().createDirectory());
        c.make();

        juce::File settings;
        const auto make = [&]
        {
            const auto instance = std::make_unique<LofterisAudioProcessor>();
            settings = settingsFile ("Trevanti");
        };
        if (pipe.has_value())
            EXPECT_TRUE (pipe->finishesWithin (std::chrono::seconds (5), make)) << "the instance waited on the pipe";
        else
            make();

        const auto used = c.namedFolderUsed ? namedMusic() : defaultMusic();
        const auto unused = c.namedFolderUsed ? defaultMusic() : namedMusic();
        EXPECT_TRUE (used.getChildFile ("Trevanti/Presets").isDirectory());
        EXPECT_FALSE (unused.getChildFile ("Trevanti").exists());
        EXPECT_EQ (settings, home().getChildFile (".config/Trevanti/settings.xml"));
        pipe.reset();
    }
    clean();
}
