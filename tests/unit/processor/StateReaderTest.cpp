/*
 * Checks how the processor reads a saved state and writes it back. Round trips must give identical
 * bytes, a rich state must come back whole, and malformed chunks must change nothing. Each
 * attribute reader must clamp, spread or drop bad values. Presets must be found by name and
 * category, and a parameter a state leaves out must keep its value over the host chunk, preset and
 * undo routes. The Chop lane LFO, which has no parameters, must travel in attributes alone. Most
 * tests edit a copy of the processor's own state and restore it, and chunkWithText wraps any text
 * in a well-formed header to reach the XML stage.
 */
#include "ProcessorFixtures.h"
#include "StateFixtures.h"
#include "content/UserFolders.h"
#include "engine/HitPatterns.h"

#include <algorithm>
#include <functional>
#include <string>

using namespace processor_fixtures;
using namespace state_fixtures;

namespace
{
// The processor's own state with some attributes changed, as an element.
std::unique_ptr<juce::XmlElement> editedState (LofterisAudioProcessor& p,
                                               const std::function<void (juce::XmlElement&)>& edit)
{
    auto xml = p.stateXml (false);
    edit (*xml);
    return xml;
}

// Appends the listed values one byte at a time, for chunks that are only a raw header.
juce::MemoryBlock bytes (std::initializer_list<juce::uint8> values)
{
    juce::MemoryBlock block;
    for (const auto v : values)
        block.append (&v, 1);
    return block;
}

// A chunk with a good header around any bytes of text.
juce::MemoryBlock chunkWithText (const std::string& text)
{
    // The header is a magic number, the text length and the text, followed by a trailing zero that
    // the length does not count.
    juce::MemoryBlock block;
    {
        // false makes the stream write from the start of the block. The inner scope ends the
        // stream before the block is returned.
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
    }
    return block;
}
} // namespace

TEST (StateReader, GetSetGetGivesIdenticalBytes)
{
    RichState rich;
    LofterisAudioProcessor fresh, loaded, other;
    rich.applyTo (loaded);

    // Both a default state and a rich one must survive get, set, get unchanged.
    for (auto* p : { &fresh, &loaded })
    {
        const auto first = chunkOf (*p);
        restore (*p, first);
        EXPECT_EQ (chunkOf (*p), first);

        // A second instance loading the chunk writes it back unchanged.
        restore (other, first);
        EXPECT_EQ (chunkOf (other), first);
    }
}

TEST (StateReader, RichStateComesBackWhole)
{
    RichState rich;
    LofterisAudioProcessor source, target;
    rich.applyTo (source);
    restore (target, chunkOf (source));

    ASSERT_NE (target.hits, nullptr);
    EXPECT_EQ (target.hits->pattern, 3);
    EXPECT_EQ (target.hits->bars, 4);
    ASSERT_EQ (target.hits->hits.size(), 3u);
    EXPECT_DOUBLE_EQ (target.hits->hits[2].beat, 7.25);
    EXPECT_DOUBLE_EQ (target.hits->hits[2].hold, 2.0);
    EXPECT_GT (target.hits->hits[0].velocity, 0.0f);  // finished again on the way in
    ASSERT_NE (target.chops, nullptr);
    EXPECT_EQ (target.chops->seed, -7);
    EXPECT_EQ (target.chops->steps[3].action[2], 7);
    EXPECT_FLOAT_EQ (target.chops->steps[3].threshold, 0.5f);
    ASSERT_NE (target.notes, nullptr);
    EXPECT_EQ (target.notes->bars, 2);
    EXPECT_EQ (target.notes->notes[1].pitch, 7);
    EXPECT_EQ (target.melodyIndex, -1);
    EXPECT_TRUE (target.laneCustom[7].load());
    EXPECT_NEAR (laneValue (target, 7, 96), 96.0f / 97.0f, 0.0005f);
    EXPECT_EQ (target.seqSteps[2].load(), -12);
    EXPECT_FLOAT_EQ (target.sidechainShapes[1][100].load(), 0.25f);
    EXPECT_TRUE (target.getLaneLfo (3).ramp);
    EXPECT_NEAR (target.getLaneLfo (3).rateTo, 0.9f, 1e-4f);
    EXPECT_EQ (target.slotCount, 5);
    for (int slot = 0; slot < LofterisAudioProcessor::numSlots; ++slot)
    {
        EXPECT_EQ (target.slotRefs[slot], source.slotRefs[slot]);
        ASSERT_NE (target.slotSamples[(size_t) slot], nullptr) << slot;
        EXPECT_EQ (target.slotSamples[(size_t) slot]->audio.getNumSamples(),
                   source.slotSamples[(size_t) slot]->audio.getNumSamples());
    }
    // ccMap stores the parameter's index, not its id.
    EXPECT_EQ (target.ccMap[7].load(), target.indexOfParameterId ("lp"));
    EXPECT_EQ (target.currentPreset, 5);
    EXPECT_EQ (target.themeIndex, 3);
    EXPECT_TRUE (target.locks[1]);
    EXPECT_FALSE (target.locks[0]);
    EXPECT_NEAR (plain (target, "volStart"), -12.0f, 1e-4f);
}

TEST (StateReader, BrokenChunksChangeNothing)
{
    LofterisAudioProcessor p;
    const auto good = chunkOf (p);
    auto otherMagic = good;
    // Changes the first byte of the magic.
    static_cast<char*> (otherMagic.getData())[0] = 'X';
    auto noLength = good;
    // The second 32-bit word is the text length; zero leaves no text to read.
    static_cast<juce::uint32*> (noLength.getData())[1] = 0;
    auto truncated = good;
    truncated.setSize (good.getSize() / 2);

    // The cases cover each stage where a read can fail: the header, the length, the XML parse, the
    // root tag and the text encoding.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "eight bytes", bytes ({ 0x56, 0x43, 0x32, 0x21, 1, 0, 0, 0 }) },
        { "other magic", otherMagic },
        { "zero length", noLength },
        { "truncated text", truncated },
        { "not XML", chunkWithText ("this is not xml") },
        { "another root", chunkWithText ("<Other laneModel=\"6\"/>") },
        { "not UTF-8", chunkWithText ("<Lofteris theme=\"\xff\xfe\"/>") },
    };

    // Applied after the damaged chunks were made from the default state, so "unchanged" cannot be
    // mistaken for "reset to defaults".
    RichState rich;
    rich.applyTo (p);
    const auto before = chunkOf (p);
    // A failed load must not bump stateVersion; a successful one adds 1, as the next test shows.
    const int version = p.stateVersion.load();
    for (const auto& [name, chunk] : cases)
    {
        restore (p, chunk);
        EXPECT_EQ (chunkOf (p), before) << name;
        EXPECT_EQ (p.stateVersion.load(), version) << name;
    }
    // A null pointer with a nonzero size must also be ignored.
    p.setStateInformation (nullptr, 100);
    EXPECT_EQ (chunkOf (p), before);
}

TEST (StateReader, RootTagIsMatchedIgnoringCaseAndWrittenBackAsLofteris)
{
    LofterisAudioProcessor p;
    auto xml = editedState (p, [] (juce::XmlElement& x) { x.setTagName ("LOFTERIS"); x.setAttribute ("theme", 4); });
    const int version = p.stateVersion.load();
    restore (p, *xml);

    EXPECT_EQ (p.themeIndex, 4);
    // A successful host load counts once and marks the loaded state as the clean one.
    EXPECT_EQ (p.stateVersion.load(), version + 1);
    EXPECT_EQ (p.cleanState, p.stateText());
    EXPECT_EQ (p.stateXml (false)->getTagName(), "Lofteris");
}

TEST (StateReader, LaneListsAreSpreadOverTheLaneAndClamped)
{
    LofterisAudioProcessor p;
    // Lane 11 is pre-filled so that an absent attribute can be seen to keep the old contents.
    for (int i = 0; i < 1024; ++i)
        p.lanes[11][i].store (0.123f);

    restore (p, *editedState (p, [] (juce::XmlElement& x) {
        // Two values over 1024 points: points 0..511 take the first and 512..1023 the second.
        x.setAttribute ("lane_vol", "0,1");
        juce::StringArray twice;
        // A list of 2048 values, longer than the lane; every point checked reads the even-indexed
        // value 0.25.
        for (int i = 0; i < 2048; ++i)
            twice.add (juce::String (i % 2 == 0 ? 0.25 : 0.75));
        x.setAttribute ("lane_reverb", twice.joinIntoString (","));
        // Four values give four quarters of 256 points. nan and inf read as 0, -1e30 clamps to 0
        // and 1e30 to 1.
        x.setAttribute ("lane_gate", "nan,-1e30,1e30,inf");
        x.removeAttribute ("lane_width");
        x.removeAttribute ("lane_pan");
        x.removeAttribute ("lane_lfoRate");
    }));

    EXPECT_EQ (laneValue (p, 6, 511), 0.0f);
    EXPECT_EQ (laneValue (p, 6, 512), 1.0f);
    for (const int i : { 0, 1, 500, 1023 })
        EXPECT_EQ (laneValue (p, 4, i), 0.25f) << i;
    EXPECT_EQ (laneValue (p, 7, 0), 0.0f);    // nan reads as 0
    EXPECT_EQ (laneValue (p, 7, 256), 0.0f);  // -1e30 clamped
    EXPECT_EQ (laneValue (p, 7, 512), 1.0f);
    EXPECT_EQ (laneValue (p, 7, 1023), 0.0f);
    // With their attributes removed, width reads 1 and pan 0.5, while lfoRate keeps the 0.123 set
    // above.
    EXPECT_EQ (laneValue (p, 8, 300), 1.0f);
    EXPECT_EQ (laneValue (p, 9, 300), 0.5f);
    EXPECT_EQ (laneValue (p, 11, 300), 0.123f);
}

TEST (StateReader, HitsAreReadFinishedAndCleaned)
{
    LofterisAudioProcessor p;
    // A bar count of 0 comes back as 1.
    restore (p, *editedState (p, [] (juce::XmlElement& x) { x.setAttribute ("hits", "24;0;1:0.5"); }));
    ASSERT_NE (p.hits, nullptr);
    EXPECT_EQ (p.hits->pattern, 24);
    EXPECT_EQ (p.hits->bars, 1);
    ASSERT_EQ (p.hits->hits.size(), 1u);
    std::vector<lft::Hit> flat { { 1.0, 0.0, 0.0f, 0.5 } };
    // The same hit finished by finaliseHits over 4 beats (one bar) gives the velocity the reader
    // must match.
    finaliseHits (flat, 4.0, true);
    EXPECT_EQ (p.hits->hits[0].velocity, flat[0].velocity);

    // Out of the build, bars beyond the longest build, holds past its end, too many hits.
    juce::StringArray many { "-1", "0.5:1e9", "inf", "200" };
    for (int i = 0; i < 9000; ++i)
        many.add (juce::String (i * 0.01));
    // Pattern 99 is held to 24 and bars to 32, so every beat lies below 32 × 4 = 128, and holds
    // are cut at that end.
    restore (p, *editedState (p, [&] (juce::XmlElement& x) { x.setAttribute ("hits", "99;100000;" + many.joinIntoString (",")); }));
    ASSERT_NE (p.hits, nullptr);
    EXPECT_EQ (p.hits->pattern, 24);
    EXPECT_EQ (p.hits->bars, 32);
    EXPECT_LE (p.hits->hits.size(), maxPatternHits);
    for (const auto& hit : p.hits->hits)
    {
        EXPECT_GE (hit.beat, 0.0);
        EXPECT_LT (hit.beat, 128.0);
        EXPECT_LE (hit.beat + hit.hold, 128.0 + 1e-9);
    }

    // A hits attribute with a header but no hits leaves no pattern at all.
    restore (p, *editedState (p, [] (juce::XmlElement& x) { x.setAttribute ("hits", "3;8"); }));
    EXPECT_EQ (p.hits, nullptr);
}

TEST (StateReader, SequenceMelodyAndSidechainValuesAreHeldInRange)
{
    LofterisAudioProcessor p;
    const float lastCurveValue = p.sidechainShapes[2][255].load();
    restore (p, *editedState (p, [] (juce::XmlElement& x) {
        // 30 and -40 are held to ±24 and 2.9 becomes 2; steps the list does not reach read 0.
        x.setAttribute ("seq", "30,-40,2.9");
        // Two bars give 8 beats. The checks show the notes ordered by start: the -5 note first at
        // 0, and the 100 note last, held to 8 - 1/32.
        x.setAttribute ("notes", "2;100:1:3,-5:1:0,nan:inf:99");
        // 256 values of 2 are clamped to 1.
        x.setAttribute ("sc0", repeated ("2", 256));
        // One value short of 256, so point 255 keeps the value it had.
        x.setAttribute ("sc2", repeated ("0.5", 255));
        // Indices out of range are held to their bounds: 32, -1, 21, 5 and -1.
        x.setAttribute ("seqPattern", "77");
        x.setAttribute ("midiMelody", "-9");
        x.setAttribute ("shaper", "9999");
        x.setAttribute ("theme", "12");
        x.setAttribute ("shape", "-5");
    }));

    EXPECT_EQ (p.seqSteps[0].load(), 24);
    EXPECT_EQ (p.seqSteps[1].load(), -24);
    EXPECT_EQ (p.seqSteps[2].load(), 2);
    EXPECT_EQ (p.seqSteps[15].load(), 0);
    ASSERT_EQ (p.notes->notes.size(), 3u);
    EXPECT_EQ (p.notes->notes[0].start, 0.0);
    EXPECT_EQ (p.notes->notes[0].pitch, 0);
    EXPECT_EQ (p.notes->notes[2].start, 8.0 - 1.0 / 32.0);
    EXPECT_EQ (p.notes->notes[2].pitch, 3);
    EXPECT_EQ (p.sidechainShapes[0][17].load(), 1.0f);
    EXPECT_EQ (p.sidechainShapes[2][255].load(), lastCurveValue);
    EXPECT_EQ (p.seqPatternIndex, 32);
    EXPECT_EQ (p.melodyIndex, -1);
    EXPECT_EQ (p.shaperPresetIndex, 21);
    EXPECT_EQ (p.themeIndex, 5);
    EXPECT_EQ (p.buildShape, -1);
}

TEST (StateReader, ParameterValuesThatAreNotFiniteOrOutOfRangeAreCleaned)
{
    LofterisAudioProcessor p;
    p.setParam ("hp", 0.3f);
    restore (p, *editedState (p, [] (juce::XmlElement& x) {
        // A nan value gives the parameter's default (1 for hp), not the 0.3 it held.
        paramChild (x, "hp").setAttribute ("value", "nan");
        // -1e30 is held to the minimum of -30, and inf to the maximum pitch of 12.
        paramChild (x, "volStart").setAttribute ("value", "-1e30");
        paramChild (x, "pitch").setAttribute ("value", "inf");
        paramChild (x, "noSuchParameter").setAttribute ("value", "nan");
    }));

    EXPECT_EQ (plain (p, "hp"), 1.0f);  // its default
    EXPECT_EQ (plain (p, "volStart"), -30.0f);
    EXPECT_EQ (plain (p, "pitch"), 12.0f);
    const auto written = p.stateXml (false);
    EXPECT_EQ (paramChild (*written, "hp").getDoubleAttribute ("value"), 1.0);
    // A child that names no parameter is not taken into the tree, so no later state holds it.
    EXPECT_EQ (written->getChildByAttribute ("id", "noSuchParameter"), nullptr);
}

TEST (StateReader, AttributesOfALoadedStateDoNotLingerInLaterStates)
{
    RichState rich;
    LofterisAudioProcessor p;
    rich.applyTo (p);
    // Loads the rich state through a chunk, then clears the hits and chops the chunk brought in.
    restore (p, chunkOf (p));
    p.setHits (nullptr);
    p.setChops (nullptr);

    // The undo form must write neither the cleared hits and chops nor midiMap and theme, although
    // the rich state sets both.
    const auto undo = p.stateXml (true);
    EXPECT_FALSE (undo->hasAttribute ("hits"));
    EXPECT_FALSE (undo->hasAttribute ("chops"));
    EXPECT_FALSE (undo->hasAttribute ("midiMap"));
    EXPECT_FALSE (undo->hasAttribute ("theme"));
}

TEST (StateReader, MidiMapKeepsOnlyKnownControllersAndParameters)
{
    LofterisAudioProcessor p;
    // A mapping set before the load must be cleared, so a load replaces the whole map.
    p.ccMap[20].store (3);
    // 300 and -1 are not controllers, and nosuchid is not a parameter. CC 7 appears twice, and the
    // later hp entry wins.
    restore (p, *editedState (p, [] (juce::XmlElement& x) { x.setAttribute ("midiMap", "7:lp;300:hp;-1:hp;5:nosuchid;7:hp"); }));

    EXPECT_EQ (p.ccMap[7].load(), p.indexOfParameterId ("hp"));
    for (int cc = 0; cc < 128; ++cc)
        EXPECT_EQ (p.ccMap[cc].load(), cc == 7 ? p.indexOfParameterId ("hp") : -1) << cc;
}

// A state names its preset entry by the entry's own name and category (a user file's and its
// folder's, as on disk), the last match winning; with no match, by its index. A rescan that
// moves the entries keeps the same one selected.
TEST (StateReader, PresetIsFoundByItsOwnNameAndCategoryTheLastMatchWinning)
{
    using Processor = LofterisAudioProcessor;
    const auto folder = userFolder ("Presets");
    // A preset path inside the user folder, with the preset extension added.
    const auto fileOf = [&] (const juce::String& path) { return folder.getChildFile (path + ".trvpreset"); };
    // Builds a state that names a preset index, name and category; a null name removes presetName.
    const auto edited = [] (Processor& p, int preset, const char* name, const char* category)
    {
        return editedState (p, [=] (juce::XmlElement& x) {
            x.setAttribute ("preset", preset);
            if (name == nullptr)
                x.removeAttribute ("presetName");
            else
                x.setAttribute ("presetName", name);
            x.setAttribute ("presetCategory", category);
        });
    };
    // The state that the processor writes with the entry of that file selected.
    const auto savedWith = [&] (Processor& p, const juce::String& path)
    {
        // Selects the entry of that file, checks it was found, and writes the state as the
        // processor would save it.
        for (int i = 0; i < (int) p.presets.size(); ++i)
            if (p.presets[(size_t) i].file == fileOf (path))
                p.currentPreset = i;
        EXPECT_EQ (p.presets[(size_t) p.currentPreset].file, fileOf (path));
        return p.stateXml (false);
    };
    // Two files whose names differ only in control characters, which are shown as spaces.
    const juce::String alike[] = { "Night\nDr\tive", "Night Dr ive" };

    struct Row
    {
        const char* what;
        std::vector<juce::String> files;  // preset files, as paths in the presets folder
        std::function<std::unique_ptr<juce::XmlElement> (Processor&)> state;
        juce::String expectedFile;        // the file of the entry selected after the reload, or
        int expectedIndex;                // without one, its index (-1: the last)
    };
    // The first row shows a user file winning over a factory entry of the same name. Index 100000
    // with no match ends on the last entry, and no name falls back to the index. The two alike
    // files are told apart by the saved state, and names stored as shown still match files with
    // control characters.
    const Row rows[] = {
        { "a user folder named like a factory category, holding a preset of a factory name",
          { "Snare Rolls/Big Room Snare" },
          [&] (Processor& p) { return edited (p, 9, "Big Room Snare", "Snare Rolls"); }, "Snare Rolls/Big Room Snare", 0 },
        { "a name that no entry has", {}, [&] (Processor& p) { return edited (p, 100000, "No Such Preset", "User"); }, {}, -1 },
        { "no name", {}, [&] (Processor& p) { return edited (p, 4, nullptr, "User"); }, {}, 4 },
        { "two files shown alike, the first saved", { alike[0], alike[1] },
          [&] (Processor& p) { return savedWith (p, alike[0]); }, alike[0], 0 },
        { "two files shown alike, the second saved", { alike[0], alike[1] },
          [&] (Processor& p) { return savedWith (p, alike[1]); }, alike[1], 0 },
        { "a chunk that stored the names as shown", { "Odd\nOnes/Night\nDrive" },
          [&] (Processor& p) { return edited (p, 0, "Night Drive", "Odd Ones"); }, "Odd\nOnes/Night\nDrive", 0 },
    };

    for (const auto& row : rows)
    {
        // Emptied for each row, so only that row's files exist.
        folder.deleteRecursively();
        for (const auto& path : row.files)
        {
            ASSERT_TRUE (fileOf (path).getParentDirectory().createDirectory()) << row.what;
            ASSERT_TRUE (fileOf (path).replaceWithText ("<Lofteris/>")) << row.what;
        }

        // Separate instances, so the selection must come from the state and not from memory.
        Processor saving, reopened;
        restore (reopened, *row.state (saving));
        const auto selected = reopened.presets[(size_t) reopened.currentPreset];
        if (row.expectedFile.isNotEmpty())
            EXPECT_EQ (selected.file.getFullPathName(), fileOf (row.expectedFile).getFullPathName()) << row.what;
        else
            EXPECT_EQ (reopened.currentPreset, row.expectedIndex < 0 ? (int) reopened.presets.size() - 1 : row.expectedIndex)
                << row.what;

        // A file sorting first moves every index, so the rescan must follow the file rather than
        // the number.
        ASSERT_TRUE (fileOf ("0 Sorts First").replaceWithText ("<Lofteris/>"));
        reopened.rebuildPresetList();
        const auto& rescanned = reopened.presets[(size_t) reopened.currentPreset];
        EXPECT_EQ (rescanned.file.getFullPathName(), selected.file.getFullPathName()) << row.what << ", after a rescan";
        EXPECT_EQ (rescanned.source, selected.source) << row.what << " after a rescan";
    }
    folder.deleteRecursively();
}

// A state that leaves a parameter out keeps the parameter's current value, whichever way the
// state comes in: a host chunk of a layout without it, a user preset file written without it,
// an undo step. A child without a value gives the default. Either way the next chunk holds a
// value for every parameter.
TEST (StateReader, AParameterTheStateLeavesOutKeepsItsValue)
{
    using Processor = LofterisAudioProcessor;
    constexpr float current = 0.35f;  // of "swing", whose default is 0
    constexpr float stored = 0.25f;   // of "hp", which every state here names

    struct Route { const char* what; std::function<void (Processor&, const juce::XmlElement&)> apply; };
    const Route routes[] = {
        { "host chunk", [] (Processor& p, const juce::XmlElement& state) { restore (p, state); } },
        { "user preset", [] (Processor& p, const juce::XmlElement& state)
          {
              // Writes the state as a user preset, rescans, loads the entry found by its file, and
              // deletes the file again.
              const auto file = userFolder ("Presets").getChildFile ("Left Out.trvpreset");
              ASSERT_TRUE (state.writeTo (file));
              p.rebuildPresetList();
              const auto entry = std::find_if (p.presets.begin(), p.presets.end(), [&] (const PresetEntry& e) { return e.file == file; });
              ASSERT_NE (entry, p.presets.end());
              EXPECT_TRUE (p.loadPreset ((int) (entry - p.presets.begin())));
              file.deleteFile();
          } },
        { "undo step", [] (Processor& p, const juce::XmlElement& state)
          { p.restoreSnapshot ("1|" + state.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine())); } },
    };
    // The parameter's value before the load, and after it.
    struct Child { const char* what; std::function<void (juce::XmlElement&)> edit; float before, expected; };
    const auto noChild = [] (juce::XmlElement& x) { removeParam (x, "swing"); };
    const auto noValue = [] (juce::XmlElement& x) { paramChild (x, "swing").removeAttribute ("value"); };
    // Each row gives swing's value before the load and the value expected after it.
    const Child children[] = {
        { "no child", noChild, current, current },
        { "no child, at the default", noChild, 0.0f, 0.0f },
        { "a child without a value", noValue, current, 0.0f },
        { "a child without a value, at the default", noValue, 0.0f, 0.0f },
    };

    Processor source;
    source.setParam ("hp", stored);
    for (const auto& route : routes)
        for (const auto& child : children)
        {
            const auto where = juce::String (route.what) + ", " + child.what;
            // A fresh copy of the source state for every route and child, so edits never stack.
            auto state = source.stateXml (false);
            child.edit (*state);

            Processor p;
            p.setParam ("swing", child.before);
            route.apply (p, *state);
            EXPECT_NEAR (plain (p, "hp"), stored, 1e-6f) << where;
            EXPECT_NEAR (plain (p, "swing"), child.expected, 1e-6f) << where;

            const auto chunk = chunkOf (p);
            const auto saved = xmlOf (chunk);
            juce::StringArray withoutValue;
            // Every parameter must have a PARAM child with a value in the next chunk; the cast
            // assumes each parameter has an id.
            for (const auto* param : p.getParameters())
            {
                const auto id = dynamic_cast<const juce::AudioProcessorParameterWithID*> (param)->paramID;
                if (const auto* written = saved->getChildByAttribute ("id", id); written == nullptr || ! written->hasAttribute ("value"))
                    withoutValue.add (id);
            }
            EXPECT_TRUE (withoutValue.isEmpty()) << where << ": " << withoutValue.joinIntoString (", ");
            Processor reopened;
            // Reopening that chunk must keep swing where the load left it.
            restore (reopened, chunk);
            EXPECT_NEAR (plain (reopened, "swing"), child.expected, 1e-6f) << where;
        }
}

TEST (StateReader, PresetAndUndoLoadsKeepThemeAndLocks)
{
    LofterisAudioProcessor p;
    p.themeIndex = 2;
    p.locks[4] = true;
    const auto xml = editedState (p, [] (juce::XmlElement& x) {
        x.setAttribute ("theme", 5);
        // locks 1 sets lock 0 and clears lock 4 when taken, so the whole set is replaced.
        x.setAttribute ("locks", 1);
        x.setAttribute ("hits", "0;8;0,2");
    });
    const auto clean = p.cleanState;
    const int version = p.stateVersion.load();
    // true loads as a preset or undo does: the hits are taken, but theme, locks, cleanState and
    // stateVersion stay.
    p.applyStateXml (*xml, true);

    EXPECT_EQ (p.themeIndex, 2);
    EXPECT_TRUE (p.locks[4]);
    EXPECT_FALSE (p.locks[0]);
    ASSERT_NE (p.hits, nullptr);
    EXPECT_EQ (p.cleanState, clean);
    EXPECT_EQ (p.stateVersion.load(), version);

    // false loads as a host chunk does, so theme and locks are taken.
    p.applyStateXml (*xml, false);
    EXPECT_EQ (p.themeIndex, 5);
    EXPECT_TRUE (p.locks[0]);
    EXPECT_FALSE (p.locks[4]);
}

TEST (StateReader, RestoringTheStateTextReproducesIt)
{
    // Undo and redo restore the state text and then compare the state with it.
    RichState rich;
    LofterisAudioProcessor p;
    rich.applyTo (p);
    // Passing through the reader first makes the text the reader's own normal form.
    restore (p, chunkOf (p));

    const auto text = p.stateText();
    p.setParam ("hp", 0.9f);
    p.setHits (nullptr);
    // After unrelated changes, applying the text must reproduce it character for character.
    p.applyStateXml (*juce::parseXML (text), true);
    EXPECT_EQ (p.stateText(), text);
}

// The Chop lane's LFO has no parameters: the host chunk alone carries it, and a state that
// does not name it gives the LFO a new instance starts with, not the one held before.
TEST (StateReader, TheLaneLfoWithoutParametersTravelsInTheChunk)
{
    constexpr int chopLane = 12;
    LofterisAudioProcessor a, b;
    // Fields in order: on, sync, shape, rate, depth, ramp, rateTo and curve.
    a.setLaneLfo (chopLane, { true, false, 3, 0.75f, 0.4f, true, 0.2f, 0.0f, {} });
    b.setLaneLfo (chopLane, { true, true, 5, 0.9f, 0.9f, false, 0.5f, 0.0f, {} });
    restore (b, chunkOf (a));
    const auto lfo = b.getLaneLfo (chopLane);
    EXPECT_TRUE (lfo.on);
    EXPECT_FALSE (lfo.sync);
    EXPECT_EQ (lfo.shape, 3);
    EXPECT_NEAR (lfo.rate, 0.75f, 1e-4);
    EXPECT_NEAR (lfo.depth, 0.4f, 1e-4);
    EXPECT_TRUE (lfo.ramp);
    EXPECT_NEAR (lfo.rateTo, 0.2f, 1e-4);
    // The chunk b writes must match a's byte for byte.
    EXPECT_TRUE (chunkOf (b) == chunkOf (a));

    const LofterisAudioProcessor fresh;
    // The laneLfos here names only the pitch lane, so the Chop LFO must reset to a fresh
    // instance's values, not keep b's.
    restore (b, *editedState (a, [] (juce::XmlElement& x) { x.setAttribute ("laneLfos", "pitch:1:1:2:0.2222:0.6000"); }));
    const auto reset = b.getLaneLfo (chopLane), start = fresh.getLaneLfo (chopLane);
    EXPECT_EQ (reset.on, start.on);
    EXPECT_EQ (reset.sync, start.sync);
    EXPECT_EQ (reset.rate, start.rate);
    EXPECT_EQ (reset.depth, start.depth);
    // The lanes with parameters take theirs from the parameters, not from the attribute.
    EXPECT_EQ (b.getLaneLfo (1).on, a.getLaneLfo (1).on);
}

// The Chop lane's LFO has no curve parameter either: its curve travels in an attribute of its
// own, so the laneLfos entries keep the fields their readers count.
TEST (StateReader, TheChopLfoCurveSurvivesTheChunkUndoAndAUserPreset)
{
    constexpr int chopLane = 12;
    constexpr float bentCurve = 0.5f;
    const LaneLfo bent { true, false, 3, 0.75f, 0.4f, true, 0.2f, bentCurve, {} };
    // Sets the curve to 0 and keeps the other fields, so a route must bring the 0.5 back.
    const auto straighten = [] (LofterisAudioProcessor& p)
    {
        auto lfo = p.getLaneLfo (chopLane);
        lfo.curve = 0.0f;
        p.setLaneLfo (chopLane, lfo);
    };

    struct Route
    {
        const char* what;
        // Takes a processor holding the bent LFO and gives back the curve that comes home.
        std::function<float (LofterisAudioProcessor&)> roundTrip;
    };
    const Route routes[] = {
        { "host chunk", [] (LofterisAudioProcessor& p)
          {
              LofterisAudioProcessor reopened;
              restore (reopened, chunkOf (p));
              return reopened.getLaneLfo (chopLane).curve;
          } },
        { "undo", [&] (LofterisAudioProcessor& p)
          {
              // Snapshots the bent state, straightens it, snapshots again and undoes back to the
              // bent one.
              p.pushUndo();
              straighten (p);
              p.pushUndo();
              EXPECT_TRUE (p.undo());
              return p.getLaneLfo (chopLane).curve;
          } },
        { "user preset", [&] (LofterisAudioProcessor& p)
          {
              EXPECT_TRUE (p.saveUserPreset ("Bent Chop", "User"));
              // saveUserPreset selects the new entry, so its index is what loadPreset takes.
              const int saved = p.currentPreset;
              straighten (p);
              EXPECT_TRUE (p.loadPreset (saved));
              return p.getLaneLfo (chopLane).curve;
          } },
    };
    for (const auto& route : routes)
    {
        LofterisAudioProcessor p;
        p.pushUndo();
        p.setLaneLfo (chopLane, bent);
        EXPECT_NEAR (route.roundTrip (p), bentCurve, 1e-4f) << route.what;
    }

    LofterisAudioProcessor p;
    p.setLaneLfo (chopLane, bent);
    // Entries are in lane order, so the Chop lane's entry is item 12.
    const auto entry = juce::StringArray::fromTokens (p.stateXml (false)->getStringAttribute ("laneLfos"), ",", "")[chopLane];
    // The name and seven fields, with no curve field.
    EXPECT_EQ (juce::StringArray::fromTokens (entry, ":", "").size(), 8) << entry;

    // From outside: absent or not a number reads 0, and a number is held to -1..1.
    constexpr std::pair<const char*, float> stored[] = { { nullptr, 0.0f }, { "-0.25", -0.25f }, { "7", 1.0f },
                                                         { "-7", -1.0f }, { "nan", 0.0f }, { "inf", 0.0f },
                                                         { "late", 0.0f } };
    for (const auto& [text, curve] : stored)
    {
        LofterisAudioProcessor target;
        // The target starts with the bent curve, so an absent attribute is seen to give 0 and not
        // to keep 0.5.
        target.setLaneLfo (chopLane, bent);
        restore (target, *editedState (p, [text] (juce::XmlElement& x)
                                       {
                                           x.removeAttribute ("glitchLfoCurve");
                                           if (text != nullptr)
                                               x.setAttribute ("glitchLfoCurve", text);
                                       }));
        EXPECT_EQ (target.getLaneLfo (chopLane).curve, curve) << (text != nullptr ? text : "absent");
    }
}
