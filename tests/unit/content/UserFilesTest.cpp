/*
 * Saves and loads the four kinds of user file (lines, patterns, chops and sidechain shapes)
 * through real folders under the home directory. The tests cover round trips between two
 * processors, the exact XML layout, reader fallbacks and clamping, and folder listing. They also
 * cover name handling, refusal of bad or wrong-kind files, write failures and symbolic links. The
 * fixture deletes the four kind folders and a scratch folder before and after each test, so every
 * test starts with no saved files. Inputs that should not show up in listings are written to
 * scratch, which is outside the kind folders.
 */
#include "../processor/ProcessorFixtures.h"
#include "content/UserFiles.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/BlockingPipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <set>
#include <sys/resource.h>

using processor_fixtures::plain;

namespace
{
// One folder per kind, all under the family folder; clean() removes each of them.
constexpr const char* subFolders[] = { "Lines", "Patterns", "Chops", "Sidechain" };

juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }
juce::File familyFolder() { return home().getChildFile ("Music/Trevanti"); }

// Comma-joined copies, so repeated ("0.9", 3) gives "0.9,0.9,0.9"; used to build value attributes
// of chosen lengths.
juce::String repeated (const juce::String& value, int count)
{
    juce::StringArray values;
    for (int i = 0; i < count; ++i)
        values.add (value);
    return values.joinIntoString (",");
}

// Every path below a folder, links not followed.
std::set<juce::String> listing (const juce::File& folder)
{
    std::set<juce::String> paths;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        paths.insert (entry.getFile().getFullPathName());
    return paths;
}

// The process works in a fresh folder of its own for the duration.
struct ScopedWorkingFolder
{
    juce::File previous = juce::File::getCurrentWorkingDirectory();
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("hovrel-cwd", "", false);

    ScopedWorkingFolder()
    {
        folder.createDirectory();
        folder.setAsCurrentWorkingDirectory();
    }
    ~ScopedWorkingFolder()
    {
        previous.setAsCurrentWorkingDirectory();
        folder.deleteRecursively();
    }
};

struct UserFiles : ::testing::Test
{
    std::unique_ptr<LofterisAudioProcessor> p = std::make_unique<LofterisAudioProcessor>();
    juce::File scratch = home().getChildFile ("user-file-fixtures");

    void SetUp() override { clean(); scratch.createDirectory(); }
    void TearDown() override { clean(); }

    // A link or plain file standing where a kind folder belongs, left by the link and
    // write-failure tests, is removed as one entry.
    void clean()
    {
        for (const auto* sub : subFolders)
        {
            const auto folder = familyFolder().getChildFile (sub);
            if (folder.isSymbolicLink() || folder.existsAsFile())
                folder.deleteFile();
            else
                folder.deleteRecursively();
        }
        scratch.deleteRecursively();
    }

    // Inputs go into scratch, away from the kind folders, so they never appear in listUserFiles
    // results.
    juce::File write (const juce::String& name, const juce::String& text)
    {
        const auto file = scratch.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // Where a save under `name` is expected to land; every kind uses ".xml".
    static juce::File saved (const char* sub, const juce::String& name)
    {
        return familyFolder().getChildFile (sub).getChildFile (name + ".xml");
    }
};

// The change notice comes after all the stores, so the processor sees the finished lane.
void fillLane (LofterisAudioProcessor& p, int lane, const std::function<float (int)>& value)
{
    for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        p.lanes[lane][i].store (value (i));
    p.laneValuesChanged (lane);
}
} // namespace

//==============================================================================
TEST_F (UserFiles, EachKindSavedByOneInstanceLoadsTheSameIntoAnother)
{
    const auto q = std::make_unique<LofterisAudioProcessor>();

    // Line, onto another lane
    fillLane (*p, 4, [] (int i) { return 0.5f + 0.49f * std::sin ((float) i * 0.013f); });
    ASSERT_TRUE (p->saveLine (4, "Rise"));
    // Loading a line must leave this counter alone (checked below), while loading a pattern raises
    // it by exactly one.
    const int qLanes = q->laneParamsVersion;
    ASSERT_TRUE (q->loadLine (7, saved ("Lines", "Rise")));
    for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        ASSERT_NEAR (q->lanes[7][i].load(), p->lanes[4][i].load(), 0.0005f) << i;
    EXPECT_TRUE (q->laneCustom[7].load());
    EXPECT_TRUE (q->laneOn[7].isOn());
    // -1 marks a custom lane with no built-in shape.
    EXPECT_EQ (q->laneShape[7], -1);
    EXPECT_EQ (q->laneParamsVersion.load(), qLanes);

    // Pattern
    p->setParam ("pattern", 5);
    p->setParam ("length", 1);
    p->setHitEvents ({ { 0.5, 0, 0, 0 }, { 2.25, 0, 0, 1.5 }, { 7.0, 0, 0, 0 } });
    p->setParam ("seqOn", 1);
    for (int i = 0; i < 16; ++i)
        p->seqSteps[i].store (i * 3 - 24);
    ASSERT_TRUE (p->savePattern ("Groove"));
    const int qHits = q->hitsVersion;
    ASSERT_TRUE (q->loadPattern (saved ("Patterns", "Groove")));
    EXPECT_EQ (plain (*q, "pattern"), 5.0f);
    EXPECT_EQ (plain (*q, "length"), 1.0f);
    EXPECT_EQ (plain (*q, "seqOn"), 1.0f);
    EXPECT_EQ (q->hitsVersion.load(), qHits + 1);
    EXPECT_EQ (q->laneParamsVersion.load(), qLanes + 1);
    EXPECT_EQ (q->seqPatternIndex, -1);
    const auto a = p->currentHitEvents(), b = q->currentHitEvents();
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].beat, b[i].beat);
        EXPECT_EQ (a[i].hold, b[i].hold);
        EXPECT_EQ (a[i].velocity, b[i].velocity);
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (q->seqSteps[i].load(), i * 3 - 24);

    // Chops
    q->setParam ("glitch", 0.0f);
    p->editChops (0, 3, 7, 0);
    p->editChops (9, 9, 10, 0);
    p->setParam ("tapeStop", 3);
    ASSERT_TRUE (p->saveChops ("Stutter"));
    ASSERT_TRUE (q->loadChops (saved ("Chops", "Stutter")));
    ASSERT_NE (q->chops, nullptr);
    ASSERT_EQ (q->chops->steps.size(), p->chops->steps.size());
    for (size_t i = 0; i < p->chops->steps.size(); ++i)
        EXPECT_EQ (std::memcmp (q->chops->steps[i].action, p->chops->steps[i].action, 8), 0) << i;
    EXPECT_EQ (plain (*q, "tapeStop"), 3.0f);
    EXPECT_NEAR (plain (*q, "glitch"), 0.8f, 1e-6f);

    // Sidechain shape
    for (int band = 0; band < 3; ++band)
        for (int i = 0; i < 256; ++i)
            p->sidechainShapes[band][i].store (std::fmod ((float) (i + band * 50) / 97.0f, 1.0f));
    p->setParam ("scDepth0", 0.3f);
    p->setParam ("scDepth1", 0.61f);
    p->setParam ("scDepth2", 0.0f);
    p->setParam ("scMulti", 1);
    p->setParam ("scLen", 5);
    p->setParam ("bandLow", 220);
    p->setParam ("bandHigh", 4100);
    ASSERT_TRUE (p->saveShaper ("Pump"));
    ASSERT_TRUE (q->loadShaper (saved ("Sidechain", "Pump")));
    for (int band = 0; band < 3; ++band)
        for (int i = 0; i < 256; ++i)
            ASSERT_NEAR (q->sidechainShapes[band][i].load(), p->sidechainShapes[band][i].load(), 0.0005f);
    for (const auto* id : { "scDepth0", "scDepth1", "scDepth2", "scMulti", "scLen", "bandLow", "bandHigh" })
        EXPECT_NEAR (plain (*q, id), plain (*p, id), 1e-5f) << id;
    // q never set scOn, so loading a shape must switch the sidechain on.
    EXPECT_EQ (plain (*q, "scOn"), 1.0f);
    EXPECT_EQ (q->shaperPresetIndex, -1);
}

TEST_F (UserFiles, FilesHaveTheirAttributesInOrderWithWindowsLineEnds)
{
    p->setParam ("bandLow", 150);
    p->setParam ("scDepth1", 1.0f);
    ASSERT_TRUE (p->saveShaper ("Order"));
    ASSERT_TRUE (p->savePattern ("Order"));
    ASSERT_TRUE (p->saveLine (0, "Order"));

    struct Case { const char* sub; const char* tag; std::vector<const char*> attributes; };
    const Case cases[] = {
        { "Sidechain", "TrevantiShape", { "sc0", "depth0", "sc1", "depth1", "sc2", "depth2", "multi", "len", "low", "high" } },
        { "Patterns", "TrevantiPattern", { "pattern", "length", "hits", "seqOn", "seq" } },
        { "Lines", "TrevantiLine", { "values" } },
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (saved (c.sub, "Order").loadFileAsData (bytes));
        const auto text = bytes.toString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << c.sub;
        // With every CRLF pair removed, any remaining '\n' would be a bare line feed.
        EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << c.sub << ": every line ends in \\r\\n";
        EXPECT_TRUE (text.contains ("<" + juce::String (c.tag) + " ")) << c.sub;

        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        // The attribute count and order must match the table exactly: no extra or missing
        // attributes.
        ASSERT_EQ (xml->getNumAttributes(), (int) c.attributes.size()) << c.sub;
        for (int i = 0; i < xml->getNumAttributes(); ++i)
            EXPECT_EQ (xml->getAttributeName (i), c.attributes[(size_t) i]) << c.sub;
    }

    const auto shape = juce::parseXML (saved ("Sidechain", "Order"));
    EXPECT_EQ (shape->getStringAttribute ("low"), "150.0");
    EXPECT_EQ (shape->getStringAttribute ("depth1"), "1.0");
    // scLen was never set here, and it is written as an integer with no decimal part.
    EXPECT_EQ (shape->getStringAttribute ("len"), "2");
    // The first shape value takes five characters, three decimals after one digit and a point.
    EXPECT_EQ (shape->getStringAttribute ("sc0").upToFirstOccurrenceOf (",", false, false).length(), 5);
}

//==============================================================================
TEST_F (UserFiles, LineReaderResamplesAnyLengthAndNeedsTwoValues)
{
    const auto two = write ("two.xml", "<Any values=\"0.2,0.9\"/>");
    // Two values each cover half the lane, so points below 512 take the first value and the rest
    // take the second.
    ASSERT_TRUE (p->loadLine (0, two));
    for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        ASSERT_FLOAT_EQ (p->lanes[0][i].load(), i < 512 ? 0.2f : 0.9f) << i;
    EXPECT_EQ (p->buildShape, -1);

    // Out-of-range values clamp: -3 and nan give 0, and 7 gives 1. Each of the four values covers
    // a quarter of 256 points, and the check reads index 100 of each quarter, away from the edges.
    const auto clamped = write ("clamped.xml", "<Any values=\"-3,nan,7,0.5\"/>");
    ASSERT_TRUE (p->loadLine (13, clamped));
    const float expected[] = { 0.0f, 0.0f, 1.0f, 0.5f };
    for (int quarter = 0; quarter < 4; ++quarter)
        EXPECT_EQ (p->lanes[13][quarter * 256 + 100].load(), expected[quarter]) << quarter;

    // Failed loads must leave the whole state text as it was: a single value, lane 15 and lane -1
    // are all refused.
    const auto text = p->stateText();
    EXPECT_FALSE (p->loadLine (5, write ("one.xml", "<Any values=\"0.7\"/>")));
    EXPECT_FALSE (p->loadLine (15, two));
    EXPECT_FALSE (p->loadLine (-1, two));
    EXPECT_EQ (p->stateText(), text);
}

TEST_F (UserFiles, PatternReaderKeepsLengthWhenMissingOrLockedAndRoundsSteps)
{
    p->setParam ("length", 3);
    for (int i = 0; i < 16; ++i)
        p->seqSteps[i].store (-7);

    // Steps round halves to the even neighbour: 2.5 → 2, 3.5 → 4 and -2.5 → -2. Steps beyond the
    // three given keep their old -7. A missing length keeps 3, and a missing seqOn gives 0.
    ASSERT_TRUE (p->loadPattern (write ("a.xml", "<P pattern=\"4\" seq=\"2.5,3.5,-2.5\"/>")));
    EXPECT_EQ (plain (*p, "length"), 3.0f);
    EXPECT_EQ (plain (*p, "pattern"), 4.0f);
    const int firstThree[] = { 2, 4, -2 };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (p->seqSteps[i].load(), i < 3 ? firstThree[i] : -7) << i;
    EXPECT_TRUE (p->hasCustomHits()) << "no hits: an empty custom pattern";
    EXPECT_TRUE (p->currentHitEvents().empty());
    EXPECT_EQ (plain (*p, "seqOn"), 0.0f);

    // locks[0] holds Length, so the file's length of 0 is ignored.
    p->locks[0] = true;
    // Twenty huge steps clamp to 24 and fill only the 16 steps that exist. The hits "1.0,2.5:0.5"
    // make two events, the second with a hold of 0.5 after the colon.
    ASSERT_TRUE (p->loadPattern (write ("b.xml", "<P length=\"0\" seqOn=\"yes\" seq=\"" + repeated ("1e30", 20) + "\" hits=\"1.0,2.5:0.5\"/>")));
    EXPECT_EQ (plain (*p, "length"), 3.0f) << "the Length lock wins";
    EXPECT_EQ (plain (*p, "pattern"), 0.0f);
    EXPECT_EQ (plain (*p, "seqOn"), 1.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (p->seqSteps[i].load(), 24) << i;
    ASSERT_EQ (p->currentHitEvents().size(), 2u);
    EXPECT_EQ (p->currentHitEvents()[1].hold, 0.5);
}

TEST_F (UserFiles, ChopAndShapeReaderCases)
{
    // With no chops to save, the save fails and writes no file.
    EXPECT_FALSE (p->saveChops ("Nothing"));
    EXPECT_FALSE (saved ("Chops", "Nothing").exists());

    p->setParam ("tapeStop", 2);
    const auto text = p->stateText();
    // A refused chops file changes nothing at all, including the tape stop it carries.
    EXPECT_FALSE (p->loadChops (write ("bad.xml", "<C chops=\"8;3\" tapeStop=\"4\"/>")));
    EXPECT_EQ (p->stateText(), text) << "no pattern: not even the tape stop";

    p->setParam ("length", 3);  // 8 bars
    ASSERT_TRUE (p->loadChops (write ("one.xml", "<C chops=\"1;0;1;2:7:0.000\" tapeStop=\"1\"/>")));
    // Length 3 gives 8 bars of 16 steps, so 128 steps; the one-bar row repeats, putting action 7
    // on step 2 of every bar.
    ASSERT_EQ (p->chops->steps.size(), 128u);
    for (size_t i = 0; i < 128; ++i)
        EXPECT_EQ (p->chops->steps[i].action[2], i % 16 == 2 ? 7 : 0) << i;
    EXPECT_EQ (plain (*p, "tapeStop"), 1.0f);

    // A row without a tape stop brings none.
    p->setChops (nullptr);
    p->setParam ("tapeStop", 3);
    ASSERT_TRUE (p->loadChops (write ("no-stop.xml", "<C chops=\"1;0;1;2:7:0.000\"/>")));
    ASSERT_NE (p->chops, nullptr);
    EXPECT_EQ (p->chops->steps[2].action[2], 7);
    EXPECT_EQ (plain (*p, "tapeStop"), 0.0f);

    p->sidechainShapes[1][10].store (0.125f);
    // Only 255 sc1 values, one short of the band's 256 points, so the band is left alone. Missing
    // or non-finite fields fall back: depths to 1, len to 2, low to 150 and high to 2500.
    ASSERT_TRUE (p->loadShaper (write ("short.xml", "<S sc1=\"" + repeated ("0.9", 255) + "\" depth1=\"0.4\" len=\"nan\" low=\"inf\" depth2=\"-nan\"/>")));
    EXPECT_EQ (p->sidechainShapes[1][10].load(), 0.125f) << "255 values keep the band";
    EXPECT_NEAR (plain (*p, "scDepth1"), 0.4f, 1e-6f);
    EXPECT_EQ (plain (*p, "scDepth0"), 1.0f);
    EXPECT_EQ (plain (*p, "scDepth2"), 1.0f) << "not a number: the fallback";
    EXPECT_EQ (plain (*p, "scLen"), 2.0f);
    EXPECT_EQ (plain (*p, "bandLow"), 150.0f);
    EXPECT_EQ (plain (*p, "bandHigh"), 2500.0f);
}

TEST_F (UserFiles, ListingSavingTwiceAndFolders)
{
    // Listing an absent kind creates its folder and returns nothing.
    EXPECT_TRUE (listUserFiles ("Lines").isEmpty());
    EXPECT_TRUE (familyFolder().getChildFile ("Lines").isDirectory());

    fillLane (*p, 3, [] (int) { return 0.25f; });
    ASSERT_TRUE (p->saveLine (3, "b"));
    fillLane (*p, 3, [] (int) { return 0.75f; });
    ASSERT_TRUE (p->saveLine (3, "b"));
    ASSERT_TRUE (p->saveLine (3, "A"));
    ASSERT_TRUE (p->saveLine (3, "c"));
    familyFolder().getChildFile ("Lines/notes.txt").replaceWithText ("x");
    familyFolder().getChildFile ("Lines/inner").createDirectory();
    familyFolder().getChildFile ("Lines/inner/deep.xml").replaceWithText ("<x/>");

    const auto files = listUserFiles ("Lines");
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileName());
    // Only .xml files directly in the folder are listed, sorted without regard to case. The second
    // "b" save replaced the first rather than adding a numbered sibling.
    EXPECT_EQ (names, juce::StringArray ({ "A.xml", "b.xml", "c.xml" }));

    // files[1] is b.xml, whose second save wrote 0.75.
    ASSERT_TRUE (p->loadLine (9, files[1]));
    EXPECT_EQ (p->lanes[9][0].load(), 0.75f) << "the second save replaced the first";
}

//==============================================================================
TEST_F (UserFiles, HostileNamesSaveInsideTheirFolderOrNotAtAll)
{
    const ScopedWorkingFolder workingFolder;
    const auto lines = familyFolder().getChildFile ("Lines");
    // Listing first creates Lines, so the folder itself is not counted as new.
    listUserFiles ("Lines");  // the folder exists before the listing is taken
    const auto before = listing (home());

    struct Case { juce::String name; juce::String file; };  // empty file: refused
    // 300 repeats, cut when saved; the saved file is found by its first 10 characters.
    juce::String manyE;
    for (int i = 0; i < 300; ++i)
        manyE << juce::String::fromUTF8 ("\xc3\xa9");
    const Case cases[] = {
        { "../../x", "....x.xml" }, { "..", {} }, { ".", {} }, { "a/b", "ab.xml" }, { "a\\b", "ab.xml" },
        { "~", {} }, { "~root", "root.xml" }, { "x\ny", "xy.xml" }, { "   ", {} },
        { " My:Preset? ", "MyPreset.xml" }, { manyE, "*" },
    };

    std::set<juce::String> expectedNew;
    for (const auto& c : cases)
    {
        const bool ok = p->saveLine (2, c.name);
        EXPECT_EQ (ok, c.file.isNotEmpty()) << c.name;
        if (c.file == "*")
        {
            const auto added = listUserFiles ("Lines");
            for (const auto& f : added)
                if (f.getFileName().startsWith (manyE.substring (0, 10)))
                {
                    expectedNew.insert (f.getFullPathName());
                    EXPECT_LE (f.getFileName().getNumBytesAsUTF8(), 255u);
                }
        }
        else if (c.file.isNotEmpty())
        {
            EXPECT_TRUE (lines.getChildFile (c.file).existsAsFile()) << c.name;
            expectedNew.insert (lines.getChildFile (c.file).getFullPathName());
        }
    }
    // Six distinct files: "....x", "root", "xy", "MyPreset", the cut name, and "ab", which "a/b"
    // and "a\b" both produce.
    EXPECT_EQ (expectedNew.size(), 6u);

    auto after = listing (home());
    for (const auto& path : before)
        after.erase (path);
    // Nothing else appeared anywhere under home, and nothing was written to the working folder.
    EXPECT_EQ (after, expectedNew);
    EXPECT_TRUE (listing (workingFolder.folder).empty());
}

TEST_F (UserFiles, BadFilesAreRefusedAndChangeNothing)
{
    const auto q = std::make_unique<LofterisAudioProcessor>();
    q->editChops (0, 3, 7, 0);
    // q saves one file of each kind, so every loader can be fed the other three kinds.
    ASSERT_TRUE (q->saveLine (1, "line") && q->savePattern ("pattern") && q->saveChops ("chops") && q->saveShaper ("shape"));

    juce::MemoryBlock binary;
    // 4096 × 5 = 20480 bytes that do not form valid text.
    for (int i = 0; i < 4096; ++i)
        binary.append ("\xff\xfe\x00\x80\xc3", 5);
    const auto binaryFile = scratch.getChildFile ("binary.xml");
    binaryFile.replaceWithData (binary.getData(), binary.getSize());

    const auto whole = saved ("Lines", "line").loadFileAsString();
    // 900000 values of six bytes each, less one comma, come to about 5.4 MB, above the 5,000,000
    // asserted.
    const auto big = write ("big.xml", "<L values=\"" + repeated ("0.500", 900000) + "\"/>");
    ASSERT_GT (big.getSize(), 5 * 1000 * 1000);
    // A folder named like a file, to be refused when opened.
    const auto folder = scratch.getChildFile ("x.xml");
    folder.createDirectory();
    auto preset = p->stateXml (false);
    const auto presetFile = scratch.getChildFile ("preset.trvpreset");
    ASSERT_TRUE (preset->writeTo (presetFile));

    // Each of these inputs must be refused by all four loaders; "relative" is a default File with
    // an empty path.
    const std::vector<std::pair<const char*, juce::File>> common = {
        { "empty", write ("empty.xml", "") },
        { "binary", binaryFile },
        { "truncated", write ("truncated.xml", whole.substring (0, whole.length() / 2)) },
        { "not XML", write ("text.xml", "values=0.1,0.2") },
        { "folder", folder },
        { "5 MB", big },
        { "preset", presetFile },
        { "missing", scratch.getChildFile ("missing.xml") },
        { "relative", juce::File() },
    };

    struct Loader { const char* kind; std::function<bool (const juce::File&)> load; std::vector<const char*> otherKinds; };
    const Loader loaders[] = {
        { "line", [&] (const juce::File& f) { return p->loadLine (6, f); }, { "Patterns/pattern", "Chops/chops", "Sidechain/shape" } },
        { "pattern", [&] (const juce::File& f) { return p->loadPattern (f); }, { "Lines/line", "Chops/chops", "Sidechain/shape" } },
        { "chops", [&] (const juce::File& f) { return p->loadChops (f); }, { "Lines/line", "Patterns/pattern", "Sidechain/shape" } },
        { "shape", [&] (const juce::File& f) { return p->loadShaper (f); }, { "Lines/line", "Patterns/pattern", "Chops/chops" } },
    };

    // The load must return within 3 seconds and report failure, so a reader must not hang on this
    // pipe.
    BlockingPipe pipe (scratch.getChildFile ("pipe.xml"));
    ASSERT_TRUE (pipe.made);

    const auto text = p->stateText();
    // After all the refusals, these counters and the state text must be unchanged.
    const int hits = p->hitsVersion, chops = p->chopsVersion, lanes = p->laneParamsVersion;
    for (const auto& loader : loaders)
    {
        auto files = common;
        for (const auto* other : loader.otherKinds)
            files.emplace_back (other, familyFolder().getChildFile (juce::String (other) + ".xml"));

        for (const auto& [what, file] : files)
            EXPECT_FALSE (loader.load (file)) << loader.kind << " from " << what;

        bool loaded = true;
        EXPECT_TRUE (pipe.finishesWithin (std::chrono::seconds (3), [&] { loaded = loader.load (scratch.getChildFile ("pipe.xml")); }))
            << loader.kind << ": the pipe was opened";
        EXPECT_FALSE (loaded) << loader.kind;
    }
    EXPECT_EQ (p->stateText(), text);
    EXPECT_EQ (p->hitsVersion.load(), hits);
    EXPECT_EQ (p->chopsVersion.load(), chops);
    EXPECT_EQ (p->laneParamsVersion.load(), lanes);
}

//==============================================================================
TEST_F (UserFiles, WriteFailuresReturnFalseAndKeepWhatWasSaved)
{
    // A file where the folder should be.
    const auto lines = familyFolder().getChildFile ("Lines");
    // A plain file sits where the Lines folder belongs, so the save cannot create the folder and
    // must leave the file untouched.
    lines.deleteRecursively();
    ASSERT_TRUE (lines.replaceWithText ("in the way"));
    EXPECT_FALSE (p->saveLine (0, "blocked"));
    EXPECT_TRUE (listUserFiles ("Lines").isEmpty());
    EXPECT_EQ (lines.loadFileAsString(), "in the way");
    lines.deleteFile();

    // A folder at the file's name.
    ASSERT_TRUE (lines.getChildFile ("x.xml").createDirectory());
    // A directory named x.xml blocks the save of "x" and must survive it.
    EXPECT_FALSE (p->saveLine (0, "x"));
    EXPECT_TRUE (lines.getChildFile ("x.xml").isDirectory());

    // A write cut short by the file size limit (which holds for root too) keeps the old file.
    fillLane (*p, 0, [] (int) { return 0.25f; });
    ASSERT_TRUE (p->saveLine (0, "keep"));
    const auto kept = lines.getChildFile ("keep.xml").loadFileAsString();
    fillLane (*p, 0, [] (int) { return 0.75f; });
    {
        // The file-size limit drops to 512 bytes, well below a saved lane. SIGXFSZ is ignored,
        // because its default action would end the process; an oversized write then fails with an
        // error instead. Both the limit and the handler are restored before checking, so a failed
        // expectation cannot leave them in place.
        rlimit previous {};
        ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
        const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 512;
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
        const bool saved = p->saveLine (0, "keep");
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
        EXPECT_FALSE (saved);
    }
    EXPECT_EQ (lines.getChildFile ("keep.xml").loadFileAsString(), kept);
    // keep.xml is the only file; x.xml is a directory and is not counted.
    EXPECT_EQ (lines.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left behind";

    // A family folder that is a file.
    const auto root = familyFolder();
    // With the family folder replaced by a file, every kind's save fails and listings stay empty.
    root.deleteRecursively();
    ASSERT_TRUE (root.replaceWithText ("in the way"));
    EXPECT_FALSE (p->saveLine (0, "blocked"));
    EXPECT_FALSE (p->savePattern ("blocked"));
    EXPECT_TRUE (listUserFiles ("Patterns").isEmpty());
    root.deleteFile();
}

TEST_F (UserFiles, LinksAtTheNameAreReplacedAndLinkedFoldersServe)
{
    const auto outside = write ("precious.txt", "precious");
    const auto lines = familyFolder().getChildFile ("Lines");
    lines.createDirectory();
    // A link at the target name points at a file in scratch.
    ASSERT_TRUE (outside.createSymbolicLink (lines.getChildFile ("linked.xml"), false));

    // The save replaces the link with a real file, and the file the link pointed to keeps its
    // text.
    ASSERT_TRUE (p->saveLine (0, "linked"));
    EXPECT_EQ (outside.loadFileAsString(), "precious");
    EXPECT_FALSE (lines.getChildFile ("linked.xml").isSymbolicLink());
    EXPECT_TRUE (lines.getChildFile ("linked.xml").loadFileAsString().contains ("TrevantiLine"));

    const auto elsewhere = scratch.getChildFile ("other drive/Chops");
    ASSERT_TRUE (elsewhere.createDirectory());
    // The Chops kind folder becomes a link to a folder elsewhere. Saving writes through it, and
    // the listing and load find the file there.
    ASSERT_TRUE (elsewhere.createSymbolicLink (familyFolder().getChildFile ("Chops"), false));
    p->editChops (0, 0, 9, 0);
    ASSERT_TRUE (p->saveChops ("Through"));
    EXPECT_TRUE (elsewhere.getChildFile ("Through.xml").existsAsFile());
    ASSERT_EQ (listUserFiles ("Chops").size(), 1);
    EXPECT_TRUE (p->loadChops (listUserFiles ("Chops")[0]));
}
