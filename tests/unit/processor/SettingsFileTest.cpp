/*
 * Tests the settings file that stores the recent-file list and the library folder under the user's
 * config folder. The fixture deletes both the current and the legacy family folders before and
 * after each test, because these tests use the real location. The legacy file is read only while
 * no current file exists, and writes always go to the current file. Files that cannot be read, or
 * a folder in the way, act as empty settings without being replaced.
 */
#include "processor/SettingsFile.h"

#include <gtest/gtest.h>

namespace
{
juce::File configFolder() { return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory); }
juce::File currentFile() { return configFolder().getChildFile ("Trevanti/settings.xml"); }
juce::File legacyFile() { return configFolder().getChildFile ("Lofteris/settings.xml"); }

// Creates the parent folder first and writes plain 8-bit text with "\n" line ends and no
// byte-order mark. A failed ASSERT only returns from this helper.
void writeText (const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
}

juce::StringArray paths (std::initializer_list<const char*> items)
{
    juce::StringArray result;
    for (const auto* item : items)
        result.add (item);
    return result;
}

class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override { removeBoth(); }
    void TearDown() override { removeBoth(); }

    static void removeBoth()
    {
        configFolder().getChildFile ("Trevanti").deleteRecursively();
        configFolder().getChildFile ("Lofteris").deleteRecursively();
    }
};
} // namespace

// The expected paths assume the application data folder is ~/.config.
TEST_F (SettingsFile, LivesInTheFamilyFolderOfTheUsersConfigFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (settingsFile ("Trevanti"), home.getChildFile (".config/Trevanti/settings.xml"));
    EXPECT_EQ (settingsFile ("Lofteris"), home.getChildFile (".config/Lofteris/settings.xml"));
}

// Reading does not create the file, and with no file the settings root is still named
// "LofterisSettings".
TEST_F (SettingsFile, WithoutAFileNothingIsSetAndTheFirstChangeCreatesIt)
{
    EXPECT_TRUE (recentFiles().isEmpty());
    EXPECT_EQ (libraryFolder(), juce::File());
    EXPECT_EQ (loadSettings()->getTagName(), "LofterisSettings");
    EXPECT_FALSE (currentFile().exists());

    addRecentFile ("/samples/kick.wav");

    ASSERT_TRUE (currentFile().existsAsFile());
    const auto text = currentFile().loadFileAsString();
    // The file is written with "\r\n" line ends, whatever the reader's line ends were.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("<LofterisSettings recent=\"/samples/kick.wav\"/>\r\n")) << text;
    EXPECT_EQ (recentFiles(), paths ({ "/samples/kick.wav" }));
}

// Each case starts from a deleted current file and checks the list newest first.
TEST_F (SettingsFile, RecentListKeepsNewestFirstEachPathOnceAndAtMostTwelve)
{
    struct Case
    {
        const char* name;
        std::vector<juce::String> added;
        juce::StringArray expected;
    };

    std::vector<juce::String> thirteen;
    juce::StringArray newestTwelve;
    for (int i = 1; i <= 13; ++i)
        thirteen.push_back ("/s/" + juce::String (i) + ".wav");
    // The 13 additions kept newest first are 13 down to 2, so the first one added drops out.
    for (int i = 13; i >= 2; --i)
        newestTwelve.add ("/s/" + juce::String (i) + ".wav");

    // Adding a path again moves it to the front instead of listing it twice. A path containing "|"
    // and an empty path are both ignored.
    const Case cases[] = {
        { "third moves to the front", { "/a.wav", "/b.wav", "/c.wav", "/d.wav", "/b.wav" },
          paths ({ "/b.wav", "/d.wav", "/c.wav", "/a.wav" }) },
        { "thirteenth drops the oldest", thirteen, newestTwelve },
        { "letter case stays distinct", { "/x/Snare.wav", "/x/snare.wav" }, paths ({ "/x/snare.wav", "/x/Snare.wav" }) },
        { "a path holding the separator is left out", { "/a.wav", "/odd|name.wav", "" }, paths ({ "/a.wav" }) },
    };

    for (const auto& c : cases)
    {
        currentFile().deleteFile();
        for (const auto& path : c.added)
            addRecentFile (path);
        EXPECT_EQ (recentFiles(), c.expected) << c.name;
    }
}

// The root tag "Prefs" and the unknown "theme" attribute must survive the rewrites, and the
// "|"-separated recent list is read as two entries.
TEST_F (SettingsFile, LibraryFolderRoundTripsAndOtherAttributesSurvive)
{
    writeText (currentFile(), "<?xml version=\"1.0\"?>\n<Prefs theme=\"dark\" recent=\"/a.wav|/b.wav\"/>\n");

    const auto folder = juce::File ("/home/someone/My Samples");
    setLibraryFolder (folder);
    addRecentFile ("/c.wav");

    EXPECT_EQ (libraryFolder(), folder);
    EXPECT_EQ (recentFiles(), paths ({ "/c.wav", "/a.wav", "/b.wav" }));
    const auto settings = loadSettings();
    EXPECT_EQ (settings->getTagName(), "Prefs");
    EXPECT_EQ (settings->getStringAttribute ("theme"), "dark");

    // An empty libraryFolder attribute reads back as no folder.
    settings->setAttribute ("libraryFolder", "");
    saveSettings (*settings);
    EXPECT_EQ (libraryFolder(), juce::File());
}

// Until the first change the legacy Lofteris file supplies both values. Afterwards the new file
// holds the merged values and the legacy file is no longer read.
TEST_F (SettingsFile, LegacyFileIsReadUntilTheFirstChangeAndNeverWritten)
{
    const juce::String legacyText = "<?xml version=\"1.0\"?>\n"
                                    "<LofterisSettings recent=\"/old/a.wav|/old/b.wav\" libraryFolder=\"/old/lib\"/>\n";
    writeText (legacyFile(), legacyText);

    EXPECT_EQ (recentFiles(), paths ({ "/old/a.wav", "/old/b.wav" }));
    EXPECT_EQ (libraryFolder(), juce::File ("/old/lib"));

    addRecentFile ("/new/c.wav");

    ASSERT_TRUE (currentFile().existsAsFile());
    // Byte for byte unchanged, so the legacy file was never rewritten.
    EXPECT_EQ (legacyFile().loadFileAsString(), legacyText);
    EXPECT_EQ (recentFiles(), paths ({ "/new/c.wav", "/old/a.wav", "/old/b.wav" }));
    EXPECT_EQ (libraryFolder(), juce::File ("/old/lib"));

    writeText (legacyFile(), "<LofterisSettings recent=\"/changed.wav\"/>");
    EXPECT_EQ (recentFiles(), paths ({ "/new/c.wav", "/old/a.wav", "/old/b.wav" }));
}

TEST_F (SettingsFile, UnreadableFilesReadAsEmptySettings)
{
    struct Case
    {
        const char* name;
        const char* text;
    };
    // A relative library folder is refused like unreadable text, giving no folder.
    const Case cases[] = {
        { "empty file", "" },
        { "not XML", "recent=/a.wav" },
        { "cut short", "<?xml version=\"1.0\"?>\n<LofterisSettings recent=\"/a.wav|/b" },
        { "relative library folder", "<LofterisSettings libraryFolder=\"Samples\"/>" },
    };

    for (const auto& c : cases)
    {
        writeText (currentFile(), c.text);
        EXPECT_TRUE (recentFiles().isEmpty()) << c.name;
        EXPECT_EQ (libraryFolder(), juce::File()) << c.name;
    }

    // Arbitrary bytes, including a NUL, must read as empty settings rather than fail.
    const unsigned char noise[] = { 0x01, 0xff, 0xfe, '<', 0x00, 0x80, '>' };
    currentFile().replaceWithData (noise, sizeof (noise));
    EXPECT_TRUE (recentFiles().isEmpty());

    // A folder with contents standing where the file belongs: reads as empty and stays.
    currentFile().deleteFile();
    // Writing a child file turns the settings path into a non-empty folder.
    writeText (currentFile().getChildFile ("keep.txt"), "x");
    addRecentFile ("/a.wav");
    EXPECT_TRUE (recentFiles().isEmpty());
    EXPECT_TRUE (currentFile().isDirectory());
}
