/*
 * Checks that cleanUserFileName turns typed names into a plain file name or an empty string
 * meaning refusal, and that it cuts long names on whole characters within a byte budget. It also
 * checks that userFileIn resolves names into direct children of the given folder, returning an
 * empty File for refused names or a missing folder.
 */
#include "content/UserFileNames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Concatenates `piece` count times with no separator.
juce::String repeatedText (const juce::String& piece, int count)
{
    juce::String text;
    for (int i = 0; i < count; ++i)
        text << piece;
    return text;
}
} // namespace

TEST (UserFileNames, CleaningKeepsOneSafeNameOrRefuses)
{
    struct Case { juce::String typed, cleaned; };
    // Separators are removed rather than replaced, so "../../x" becomes the plain name "....x".
    // Leading tildes and spaces go, while a tilde inside a name stays. Names made only of dots
    // come back empty, but " . . " keeps ". ." because dots are not its only characters.
    const Case cases[] = {
        { " My:Preset? ", "MyPreset" },
        { "Rise #2, \"big\" <a|b>*^@;", "Rise 2 big ab" },
        { "../../x", "....x" },
        { "a/b", "ab" },
        { "a\\b", "ab" },
        { "x\ny\tz\r", "xyz" },
        { juce::String::fromUTF8 ("bell\x07 \xc2\x85next"), "bell next" },
        { juce::String::fromUTF8 ("evil\xe2\x80\xaegnp.xml"), "evilgnp.xml" },  // right-to-left override
        { juce::String::fromUTF8 ("\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\x8e\xe2\x80\x8fmix\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9\xd8\x9c"), "mix" },
        { juce::String::fromUTF8 ("\xe2\x80\xae\xe2\x81\xa7"), "" },
        { "~root", "root" },
        { "~~ ~home", "home" },
        { "a~b", "a~b" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x86\x91"), juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x86\x91") },
        { "..", "" },
        { ".", "" },
        { " . . ", ". ." },
        { "...", "" },
        { "~", "" },
        { "   ", "" },
        { "?:/", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cleanUserFileName (c.typed, ".xml"), c.cleaned) << c.typed;
}

TEST (UserFileNames, LongNamesAreCutToWholeCharactersThatFitTheFileSystem)
{
    // 300 single-byte characters are cut to 128.
    const auto ascii = cleanUserFileName (repeatedText ("a", 300), ".xml");
    EXPECT_EQ (ascii.length(), 128);

    const auto e = juce::String::fromUTF8 ("\xc3\xa9");
    for (const auto* extension : { ".xml", ".trvpreset", "" })
    {
        // For ".trvpreset" (10 bytes) the name may use at most 255 - 10 - 20 = 225 bytes, yet must
        // still keep over 100 characters.
        const auto cut = cleanUserFileName (repeatedText (e, 300), extension);
        EXPECT_GT (cut.length(), 100);
        EXPECT_TRUE (cut.containsOnly (e)) << "no broken character";
        // Room for the extension, a numbered sibling "(2)" and the writer's temporary name.
        EXPECT_LE ((int) cut.getNumBytesAsUTF8() + (int) strlen (extension) + 20, 255) << extension;
    }

    // Four-byte characters are never split either.
    const auto clef = juce::String::fromUTF8 ("\xf0\x9d\x84\x9e");
    const auto cutClefs = cleanUserFileName (repeatedText (clef, 100), ".xml");
    EXPECT_TRUE (cutClefs.containsOnly (clef));
    // A byte count divisible by four shows no clef was cut partway.
    EXPECT_EQ (cutClefs.getNumBytesAsUTF8() % 4, 0u);

    // A cut that ends in spaces drops them.
    EXPECT_EQ (cleanUserFileName (repeatedText ("a", 127) + "   b", ".xml"), repeatedText ("a", 127));
}

TEST (UserFileNames, FilesAreDirectChildrenOfTheirFolder)
{
    // Only the path is used; the folder is never created here.
    const auto folder = juce::File ("/tmp/hovrel-names/Lines");
    EXPECT_EQ (userFileIn (folder, "~root", ".xml"), folder.getChildFile ("root.xml"));
    EXPECT_EQ (userFileIn (folder, "../../x", ".xml"), folder.getChildFile ("....x.xml"));
    // Refused names and a default-constructed folder both give an empty File rather than a path.
    EXPECT_EQ (userFileIn (folder, "..", ".xml"), juce::File());
    EXPECT_EQ (userFileIn (folder, "~", ""), juce::File());
    EXPECT_EQ (userFileIn (juce::File(), "name", ".xml"), juce::File());
}
