/*
 * Sends hostile input through the five file readers and the host chunk: the shared hostile
 * fixtures, a symbolic link to /dev/zero, and a pipe that nobody writes into. Each Reader pairs a
 * save that produces a good file of its kind with the load under test. observe takes a snapshot of
 * the state text, the current preset and the version counters, so a refused read can be shown to
 * change none of them. The last two tests cover the other side: unknown children are dropped on
 * restore, and the largest files the processor writes still pass the guard and load back whole.
 */
#include "content/UserFolders.h"
#include "processor/GuardedXml.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/BlockingPipe.h"
#include "tests/support/HostileXml.h"
#include "tests/support/ThreadCpuTime.h"
#include "../StateFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace
{
// Every hostile file is written here, and SetUp and TearDown delete the folder, so nothing left by
// one test reaches the next.
juce::File scratchFolder() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hostile-readers"); }
juce::File presetsFolder() { return userFolder ("Presets"); }

// Frames text as a host chunk: the tag "VC2!", the UTF-8 byte count as a little-endian 32-bit
// value, the bytes, then one NUL. For "<R/>" that gives 4 + 4 + 4 + 1 = 13 bytes with a length
// field of 4, because the NUL is not counted.
juce::MemoryBlock chunkOf (const juce::String& text)
{
    juce::MemoryBlock chunk;
    const auto bytes = text.toRawUTF8();
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();
    chunk.append ("VC2!", 4);
    // swapIfBigEndian puts the count in little-endian order on any machine, so the chunk's bytes
    // are the same everywhere.
    const auto littleLength = juce::ByteOrder::swapIfBigEndian (length);
    chunk.append (&littleLength, 4);
    chunk.append (bytes, length);
    chunk.append ("", 1);
    return chunk;
}

// What a refused read must leave as it was.
struct Observed
{
    juce::String state;
    int preset, stateVersion, hitsVersion, chopsVersion, laneParamsVersion;
    // The defaulted comparison covers every field, so a refused read that moved any counter or the
    // preset index fails the test.
    bool operator== (const Observed&) const = default;
};

Observed observe (const LofterisAudioProcessor& p)
{
    return { p.stateText(), p.currentPreset, p.stateVersion.load(), p.hitsVersion.load(), p.chopsVersion.load(),
             p.laneParamsVersion.load() };
}

// One way in for outside XML: the root it needs, a good file of its kind, and the read itself
// (true when it took the file).
struct Reader
{
    const char* name;
    const char* root;
    std::function<juce::String (LofterisAudioProcessor&)> goodText;
    std::function<bool (LofterisAudioProcessor&, const juce::File&)> load;
};

// Reads back what a save wrote under the named user folder, and gives an empty string when nothing
// was written, which the test then rejects.
juce::String savedText (const char* sub, const juce::String& name)
{
    return userFolder (sub).getChildFile (name + ".xml").loadFileAsString();
}

std::vector<Reader> fileReaders()
{
    return {
        { "preset", "Lofteris",
          [] (LofterisAudioProcessor& p) { p.saveUserPreset ("Good", "User"); return presetsFolder().getChildFile ("Good.trvpreset").loadFileAsString(); },
          [] (LofterisAudioProcessor& p, const juce::File& file)
          {
              // The preset reader loads only entries of the rebuilt list, so the file is copied
              // into the presets folder under a fixed name, replacing any earlier copy.
              const auto inList = presetsFolder().getChildFile ("Hostile.trvpreset");
              // When the file already is that list entry, as in the pipe case, it is loaded where
              // it stands.
              if (inList != file)
              {
                  inList.deleteFile();
                  std::error_code error;
                  // With copy_symlinks, a link is copied as a link, so the /dev/zero case stays a
                  // link in the list. A failed copy is left in error and shows up as an unlisted
                  // file.
                  std::filesystem::copy (file.getFullPathName().toStdString(), inList.getFullPathName().toStdString(),
                                         std::filesystem::copy_options::copy_symlinks, error);
              }
              p.rebuildPresetList();
              for (int i = 0; i < (int) p.presets.size(); ++i)
                  if (p.presets[(size_t) i].file == inList)
                      return p.loadPreset (i);
              // Reached when the file never made it into the list. The failure is recorded, but
              // the load still reports false, so the loop goes on to the next fixture.
              ADD_FAILURE() << "the preset file is not listed";
              return false;
          } },
        { "line", "TrevantiLine", [] (LofterisAudioProcessor& p) { p.saveLine (3, "good"); return savedText ("Lines", "good"); },
          [] (LofterisAudioProcessor& p, const juce::File& file) { return p.loadLine (3, file); } },
        { "pattern", "TrevantiPattern", [] (LofterisAudioProcessor& p) { p.savePattern ("good"); return savedText ("Patterns", "good"); },
          [] (LofterisAudioProcessor& p, const juce::File& file) { return p.loadPattern (file); } },
        { "chops", "TrevantiChops",
          [] (LofterisAudioProcessor& p) { p.editChops (0, 3, 7, 0); p.saveChops ("good"); return savedText ("Chops", "good"); },
          [] (LofterisAudioProcessor& p, const juce::File& file) { return p.loadChops (file); } },
        { "shape", "TrevantiShape", [] (LofterisAudioProcessor& p) { p.saveShaper ("good"); return savedText ("Sidechain", "good"); },
          [] (LofterisAudioProcessor& p, const juce::File& file) { return p.loadShaper (file); } },
    };
}

struct HostileReaders : ::testing::Test
{
    void SetUp() override { clean(); scratchFolder().createDirectory(); }
    void TearDown() override { clean(); }
    static void clean()
    {
        scratchFolder().deleteRecursively();
        // The presets folder is shared by the whole user account, so both the saved good preset
        // and any leftover Hostile.trvpreset are removed.
        presetsFolder().deleteRecursively();
    }
};
} // namespace

// Each hostile class through each file reader: refused at once, nothing about the instance
// changed, and the good file of the same kind still taken afterwards.
TEST_F (HostileReaders, EveryFileReaderRefusesEveryClassAndKeepsItsState)
{
    for (const auto& reader : fileReaders())
    {
        // A new processor for each reader, so what one reader's good load changed does not carry
        // into the next.
        LofterisAudioProcessor p;
        const auto good = reader.goodText (p);
        ASSERT_TRUE (good.isNotEmpty()) << reader.name;

        auto fixtures = hostile_xml::textFixtures (reader.root, good);
        for (const auto& fixture : fixtures)
        {
            const auto file = scratchFolder().getChildFile ("hostile.xml");
            // Written as raw bytes, with no Unicode header and no line-ending change, so the
            // fixture reaches the reader exactly as it was built.
            ASSERT_TRUE (file.replaceWithText (fixture.text, false, false, nullptr));

            p.setParam ("swing", 0.4f);  // something to lose
            const auto before = observe (p);
            const ThreadCpuStopwatch cpu;
            EXPECT_FALSE (reader.load (p, file)) << reader.name << ": " << fixture.what;
            // The time bound on each fixture catches a refusal that arrives only after heavy work,
            // which would still pass the checks on either side.
            EXPECT_LT (cpu.elapsedMs(), 1000.0) << reader.name << ": " << fixture.what;
            EXPECT_TRUE (observe (p) == before) << reader.name << ": " << fixture.what;
        }

        // A link to a device that never ends and a pipe nobody writes into.
        const auto link = scratchFolder().getChildFile ("zero.xml");
        // true overwrites any earlier link. Reading through this link never ends, so the load has
        // to refuse it without reading to the end.
        ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (link, true));
        const auto before = observe (p);
        EXPECT_FALSE (reader.load (p, link)) << reader.name << ": /dev/zero";
        EXPECT_TRUE (observe (p) == before) << reader.name << ": /dev/zero";

        // The preset reader copies any other file into the list as Hostile.trvpreset, so its pipe
        // is made at that path and loaded in place.
        const auto pipeFile = std::string (reader.name) == "preset" ? presetsFolder().getChildFile ("Hostile.trvpreset")
                                                                       : scratchFolder().getChildFile ("pipe.xml");
        pipeFile.deleteFile();
        BlockingPipe pipe (pipeFile);
        ASSERT_TRUE (pipe.made);
        // Starts as true, so a load that never returns fails the check below as well as a load
        // that takes the pipe.
        bool loaded = true;
        // Three seconds is the limit for the load to return, because opening the pipe for reading
        // would wait for a writer that never comes.
        EXPECT_TRUE (pipe.finishesWithin (std::chrono::seconds (3), [&] { loaded = reader.load (p, pipeFile); }))
            << reader.name << ": the pipe was opened";
        EXPECT_FALSE (loaded) << reader.name << ": pipe";
        EXPECT_TRUE (observe (p) == before) << reader.name << ": pipe";

        const auto goodFile = scratchFolder().getChildFile ("good.xml");
        ASSERT_TRUE (goodFile.replaceWithText (good, false, false, nullptr));
        // A reader that refused every file would pass all the checks above; this load shows it
        // still takes a good one.
        EXPECT_TRUE (reader.load (p, goodFile)) << reader.name << ": the good file";
        // Removes the pipe and the links before the next reader, then recreates the scratch folder
        // that clean deleted.
        clean();
        scratchFolder().createDirectory();
    }
}

// The host chunk: every class refused without a trace, and the instance still saves and
// restores its own chunk.
TEST_F (HostileReaders, HostChunksOfEveryClassAreIgnored)
{
    LofterisAudioProcessor p;
    p.setParam ("swing", 0.4f);
    // The instance's own chunk, with swing changed, together with its text, which serves as the
    // base each fixture is built around.
    const auto own = state_fixtures::chunkOf (p);
    const auto good = state_fixtures::chunkText (own);

    for (const auto& fixture : hostile_xml::textFixtures ("Lofteris", good))
    {
        const auto before = observe (p);
        // Built with chunkOf above, so the chunk framing is valid and only the XML inside it is
        // hostile.
        const auto chunk = chunkOf (fixture.text);
        const ThreadCpuStopwatch cpu;
        // restore gives nothing back to check, so a refusal shows only as an unchanged
        // observation.
        state_fixtures::restore (p, chunk);
        EXPECT_LT (cpu.elapsedMs(), 1000.0) << fixture.what;
        EXPECT_TRUE (observe (p) == before) << fixture.what;
    }

    LofterisAudioProcessor other;
    // A second instance restored from the chunk saved before the fixtures ends with the same state
    // text, so the refused chunks did not spoil p's own save.
    state_fixtures::restore (other, own);
    EXPECT_EQ (other.stateText(), p.stateText());
}

// Children the plug-in does not know (unknown elements, text, a second element for the same
// parameter, foreign attributes) are dropped on the way in and never written again; the first
// element of a parameter is the one taken.
TEST_F (HostileReaders, OnlyKnownParametersReachTheTree)
{
    LofterisAudioProcessor fresh;
    auto state = state_fixtures::xmlOf (state_fixtures::chunkOf (fresh));
    ASSERT_NE (state, nullptr);
    // The number of children a fresh save writes, and the number the restored state must write
    // back.
    const int knownChildren = state->getNumChildElements();

    auto* hp = state->getChildByAttribute ("id", "hp");
    ASSERT_NE (hp, nullptr);
    hp->setAttribute ("value", 0.7);
    hp->setAttribute ("colour", "red");
    // The copy now comes first and is set to 0.3, while the original later in the list keeps 0.7,
    // and both carry colour. Reading 0.3 back shows that the first element is taken.
    state->insertChildElement (new juce::XmlElement (*hp), 0);
    state->getChildElement (0)->setAttribute ("value", 0.3);
    for (int i = 0; i < 1000; ++i)
        state->createNewChildElement ("Unknown")->setAttribute ("id", "nothing" + juce::String (i));
    state->createNewChildElement ("PARAM")->setAttribute ("id", "noSuchParameter");
    state->addTextElement ("stray text");

    LofterisAudioProcessor p;
    state_fixtures::restore (p, *state);

    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("hp")->load(), 0.3f);
    const auto after = state_fixtures::xmlOf (state_fixtures::chunkOf (p));
    ASSERT_NE (after, nullptr);
    // The same count as a fresh save, so the duplicate hp, the thousand Unknown elements, the
    // unknown PARAM and the text were all left out.
    EXPECT_EQ (after->getNumChildElements(), knownChildren);
    for (const auto* child : after->getChildIterator())
    {
        EXPECT_TRUE (child->hasTagName ("PARAM"));
        // Only two attributes remain, so the foreign colour attribute was not written back.
        EXPECT_EQ (child->getNumAttributes(), 2) << child->getStringAttribute ("id");
        EXPECT_NE (p.parameters.getParameter (child->getStringAttribute ("id")), nullptr);
    }
}

// The largest files the plug-in writes stay well inside the limits and load back whole.
TEST_F (HostileReaders, TheLargestFilesThePluginWritesStillLoad)
{
    LofterisAudioProcessor source;
    // A fixed seed, so the lane values, and with them the file size, are the same on every run.
    juce::Random random (30);
    for (int lane = 0; lane < LofterisAudioProcessor::numLanes; ++lane)
    {
        for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
            source.lanes[lane][i].store (random.nextFloat());
        source.laneValuesChanged (lane);
    }
    source.setParam ("length", 5.0f);  // 32 bars
    source.setParam ("pattern", 3.0f); // custom hits
    std::vector<lft::Hit> hits;
    for (int i = 0; i < 8192; ++i)
        hits.push_back ({ i * (128.0 / 8192.0) + 0.0001234, 0.0, 0.1234567f, 0.0123456 });
    source.setHitEvents (hits);
    lft::NotePattern melody;
    melody.bars = 8;
    for (int i = 0; i < 8192; ++i)
        melody.notes.push_back ({ i * (31.0 / 8192.0), 1.0 / 32.0 + 0.000123, -24 + i % 49 });
    source.setNoteEvents (melody);
    source.randomizeChops (22);

    ASSERT_TRUE (source.saveUserPreset ("Largest", "User"));
    const auto file = presetsFolder().getChildFile ("Largest.trvpreset");
    std::printf ("largest preset file: %lld bytes\n", (long long) file.getSize());
    // Keeping the file under half the byte cap leaves room for it to grow before it would be
    // refused.
    EXPECT_LT (file.getSize(), xml_limits::state.maxBytes / 2);
    ASSERT_TRUE (isGuardedXmlText (file.loadFileAsString(), xml_limits::state));

    LofterisAudioProcessor fromPreset;
    fromPreset.rebuildPresetList();
    int index = -1;
    for (int i = 0; i < (int) fromPreset.presets.size(); ++i)
        if (fromPreset.presets[(size_t) i].file == file)
            index = i;
    ASSERT_TRUE (fromPreset.loadPreset (index));
    EXPECT_EQ (fromPreset.currentHitEvents().size(), source.currentHitEvents().size());
    EXPECT_EQ (fromPreset.notes->notes.size(), source.notes->notes.size());

    LofterisAudioProcessor fromChunk;
    state_fixtures::restore (fromChunk, state_fixtures::chunkOf (source));
    // Finds the first differing character, so the failure message shows up to 80 characters on
    // either side of it instead of two whole states.
    const auto a = fromChunk.stateText().toStdString(), b = source.stateText().toStdString();
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    EXPECT_TRUE (a == b) << "first difference at " << at << ": " << a.substr (at > 80 ? at - 80 : 0, 160) << " | " << b.substr (at > 80 ? at - 80 : 0, 160);

    // All four saves must succeed before a new instance tries the four loads.
    ASSERT_TRUE (source.saveLine (5, "largest") && source.savePattern ("largest") && source.saveShaper ("largest")
                 && source.saveChops ("largest"));
    LofterisAudioProcessor fromFiles;
    EXPECT_TRUE (fromFiles.loadLine (5, userFolder ("Lines").getChildFile ("largest.xml")));
    EXPECT_TRUE (fromFiles.loadPattern (userFolder ("Patterns").getChildFile ("largest.xml")));
    EXPECT_TRUE (fromFiles.loadShaper (userFolder ("Sidechain").getChildFile ("largest.xml")));
    EXPECT_TRUE (fromFiles.loadChops (userFolder ("Chops").getChildFile ("largest.xml")));
    EXPECT_EQ (fromFiles.currentHitEvents().size(), source.currentHitEvents().size());
}
