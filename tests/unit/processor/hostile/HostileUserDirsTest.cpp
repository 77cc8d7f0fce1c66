#include "processor/LofterisAudioProcessor.h"
#include "processor/SettingsFile.h"
#include "tests/support/BlockingPipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{
juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }
juce::File userDirsFile() { return home().getChildFile (".config/user-dirs.dirs"); }
juce::File defaultMusic() { return home().getChildFile ("Music"); }
juce::File namedMusic() { return home().getChildFile ("Audio Work"); }

const std::string namingLine = "XDG_MUSIC_DIR=\"$HOME/Audio Work\"\n";

// One thing at the user-dirs path, and whether the Music folder it names is to be used.
struct UserDirsCase
{
    const char* name;
    std::function<void()> make;
    bool namedFolderUsed;
};

// The file's bytes as they are, valid UTF-8 or not.
void writeUserDirs (const std::string& bytes)
{
    ASSERT_TRUE (userDirsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (userDirsFile().replaceWithData (bytes.data(), bytes.size()));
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
// names the folder; anything else leaves it at ~/Music. In a file, a line that is not UTF-8 text
// and a leading byte-order mark cost no other line. The settings path reads the same file for
// its XDG_CONFIG_HOME line, which none of these name: it stays in ~/.config.
TEST (HostileUserDirs, OnlyASmallRegularFileNamesTheMusicFolder)
{
    using namespace std::string_literals;
    const std::string padding = "# " + std::string (1024 * 1024, 'x') + "\n";
    const std::string latin1Line = "XDG_DOCUMENTS_DIR=\"$HOME/Caf\xE9\"\n";
    const std::string nulLine = "XDG_DESKTOP_DIR=\"$HOME/Desk\0top\"\n"s;
    std::optional<BlockingPipe> pipe;
    const UserDirsCase cases[] = {
        { "good file", [&] { writeUserDirs ("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + namingLine); }, true },
        { "pipe", [&] { pipe.emplace (userDirsFile()); ASSERT_TRUE (pipe->made); }, false },
        { "link to /dev/zero", [&] { linkUserDirsTo ("/dev/zero"); }, false },
        { "directory", [&] { ASSERT_TRUE (userDirsFile().getChildFile ("user-dirs.dirs").createDirectory()); }, false },
        { "above the size cap", [&] { writeUserDirs (namingLine + padding); }, false },
        { "a Latin-1 line before", [&] { writeUserDirs (latin1Line + namingLine); }, true },
        { "a line with a NUL before", [&] { writeUserDirs (nulLine + namingLine); }, true },
        { "byte-order mark", [&] { writeUserDirs ("\xEF\xBB\xBF" + namingLine); }, true },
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
