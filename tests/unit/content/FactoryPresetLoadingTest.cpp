/*
 * Checks how the processor builds, loads and steps through its preset list. Every entry is loaded,
 * written to a host chunk and restored into a second instance, and each factory entry is compared
 * with what the conversion chain computes from its record. The one embedded file is checked on its
 * own for its layout and for keeping global settings. Other tests cover chop seeds, the Sounds
 * lock on slot 0, wrapping and skipping in stepPreset, and how files in the user Presets folder
 * are listed and stay selected.
 */
#include "ContentFixtures.h"
#include "../processor/StateFixtures.h"
#include "content/FactoryPresetConversion.h"
#include "content/UserFolders.h"
#include "processor/LaneStore.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/StateMigrations.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

using namespace content_fixtures;

namespace
{
// Position of the Sounds lock in the processor's locks array.
constexpr int soundsLock = 2;
// Category and name of the entry that loads from an embedded file rather than from the factory
// table.
constexpr const char* embeddedCategory = "Melodic";
constexpr const char* embeddedName = "3-3-2 Octave Hook Rise";

// The attributes and parameters on which two state chunks differ, for a readable failure.
juce::String differences (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto xa = state_fixtures::xmlOf (a);
    const auto xb = state_fixtures::xmlOf (b);
    if (xa == nullptr || xb == nullptr)
        return "unreadable chunk";

    juce::StringArray out;
    for (int i = 0; i < xa->getNumAttributes(); ++i)
        if (xa->getAttributeValue (i) != xb->getStringAttribute (xa->getAttributeName (i)))
            out.add (xa->getAttributeName (i));
    for (const auto* child : xa->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        const auto* other = xb->getChildByAttribute ("id", id);
        if (other == nullptr || other->getStringAttribute ("value") != child->getStringAttribute ("value"))
            out.add (id + " " + child->getStringAttribute ("value") + " vs "
                     + (other != nullptr ? other->getStringAttribute ("value") : "-"));
    }
    return out.joinIntoString (", ");
}

// A value as its parameter holds it: clamped to the range and snapped to the step.
float snapped (const LofterisAudioProcessor& p, const juce::String& id, float value)
{
    const auto* param = p.parameters.getParameter (id);
    return param != nullptr ? param->convertFrom0to1 (param->convertTo0to1 (value)) : -2000.0f;
}

float flag (bool on) { return on ? 1.0f : 0.0f; }

struct ExpectedParam
{
    const char* id;
    std::function<float (const FactoryPreset&, const EngineParams&)> value;
};

// Maps parameter ids to the value each should show once a factory entry is loaded, read from the
// record or from the converted settings. dropGap counts only with dropGapOn, scOn follows whether
// shaper is 0 or more, and seqMode, pitchAmt and chopRow3 are fixed for every factory entry.
const std::vector<ExpectedParam>& expectedParams()
{
    static const std::vector<ExpectedParam> table {
        { "pattern", [] (const FactoryPreset& p, const EngineParams&) { return (float) p.pattern; } },
        { "length", [] (const FactoryPreset& p, const EngineParams&) { return (float) p.length; } },
        { "pitch", [] (const FactoryPreset&, const EngineParams& e) { return e.bendRange; } },
        { "glide", [] (const FactoryPreset&, const EngineParams& e) { return flag (e.glide); } },
        { "hp", [] (const FactoryPreset&, const EngineParams& e) { return e.hp; } },
        { "lp", [] (const FactoryPreset&, const EngineParams& e) { return e.lp; } },
        { "reverb", [] (const FactoryPreset&, const EngineParams& e) { return e.reverb; } },
        { "delay", [] (const FactoryPreset&, const EngineParams& e) { return e.delay; } },
        { "volStart", [] (const FactoryPreset&, const EngineParams& e) { return e.volStart; } },
        { "gate", [] (const FactoryPreset&, const EngineParams& e) { return e.gate; } },
        { "width", [] (const FactoryPreset&, const EngineParams& e) { return e.width; } },
        { "pan", [] (const FactoryPreset&, const EngineParams& e) { return e.pan; } },
        { "dropGap", [] (const FactoryPreset& p, const EngineParams&) { return p.dropGapOn ? (float) p.dropGap : 0.0f; } },
        { "endFill", [] (const FactoryPreset& p, const EngineParams&) { return (float) p.endFill; } },
        { "lfoDepth", [] (const FactoryPreset&, const EngineParams& e) { return e.lfoDepth; } },
        { "lfoFrom", [] (const FactoryPreset&, const EngineParams& e) { return e.lfoFrom; } },
        { "lfoTo", [] (const FactoryPreset&, const EngineParams& e) { return e.lfoTo; } },
        { "lfoSync", [] (const FactoryPreset&, const EngineParams& e) { return flag (e.lfoSync); } },
        { "lfoShape", [] (const FactoryPreset&, const EngineParams& e) { return (float) e.lfoShape; } },
        { "lfoTarget", [] (const FactoryPreset&, const EngineParams& e) { return (float) e.lfoTarget; } },
        { "glitch", [] (const FactoryPreset&, const EngineParams& e) { return e.glitch; } },
        { "tapeStop", [] (const FactoryPreset& p, const EngineParams&) { return (float) p.tapeStop; } },
        { "tk_on_lp", [] (const FactoryPreset&, const EngineParams& e) { return flag (e.bomber[2].on); } },
        { "tk_hi_hp", [] (const FactoryPreset&, const EngineParams& e) { return e.bomber[1].hi; } },
        { "tk_hi_glitch", [] (const FactoryPreset&, const EngineParams& e) { return e.bomber[7].hi; } },
        { "hitFrom", [] (const FactoryPreset&, const EngineParams& e) { return e.hitFrom; } },
        { "hitTo", [] (const FactoryPreset&, const EngineParams& e) { return e.hitTo; } },
        { "hitSync", [] (const FactoryPreset&, const EngineParams& e) { return flag (e.hitSync); } },
        { "revType", [] (const FactoryPreset&, const EngineParams& e) { return (float) e.revType; } },
        { "echoType", [] (const FactoryPreset&, const EngineParams& e) { return (float) e.echoType; } },
        { "echoTime", [] (const FactoryPreset&, const EngineParams& e) { return (float) e.echoTime; } },
        { "scOn", [] (const FactoryPreset& p, const EngineParams&) { return flag (p.shaper >= 0); } },
        { "seqMode", [] (const FactoryPreset&, const EngineParams&) { return 0.0f; } },
        { "pitchAmt", [] (const FactoryPreset&, const EngineParams&) { return 1.0f; } },
        { "chopRow3", [] (const FactoryPreset&, const EngineParams&) { return 1.0f; } },
    };
    return table;
}

// The settings and lanes the conversion chain gives for a factory entry.
struct Converted
{
    EngineParams params;
    std::unique_ptr<LaneCurves> lanes = std::make_unique<LaneCurves>();
};

// Runs the conversion steps in the same order as the chain test: settings first, then the drawn
// lanes, then finalising and baking, both of which take the settings.
Converted convert (const FactoryPreset& preset)
{
    Converted c;
    c.params = presetToSettings (preset);
    renderPresetLanes (preset, *c.lanes);
    finaliseLaneCurves (c.params, *c.lanes);
    bakeBuildIntoLanes (c.params, *c.lanes);
    return c;
}

// Returns the first entry with this category and name, or -1 when none matches.
int loadedPresetIndex (const LofterisAudioProcessor& p, const juce::String& category, const juce::String& name)
{
    for (int i = 0; i < (int) p.presets.size(); ++i)
        if (p.presets[(size_t) i].category == category && p.presets[(size_t) i].name == name)
            return i;
    return -1;
}

bool isEmbedded (const PresetEntry& entry) { return entry.category == embeddedCategory && entry.name == embeddedName; }

// The Presets folder is deleted before each test, so the list starts with only the built-in
// entries and files written by one test do not reach the next.
struct EmptyPresetsFolder : ::testing::Test
{
    EmptyPresetsFolder() { userFolder ("Presets").deleteRecursively(); }
};
} // namespace

// Every list entry loads into a state that a second instance takes back byte for byte, and a
// factory entry sets its parameters, lanes and lane LFOs to what the conversion chain gives.
TEST_F (EmptyPresetsFolder, EveryEntryLoadsAndTravelsThroughTheHostChunk)
{
    // b only ever restores a's chunks, and writing b's state back out must give the same bytes.
    LofterisAudioProcessor a, b;
    ASSERT_EQ (a.presets.size(), 139u);

    for (int index = 0; index < (int) a.presets.size(); ++index)
    {
        const auto& entry = a.presets[(size_t) index];
        ASSERT_TRUE (a.loadPreset (index)) << entry.name;
        EXPECT_EQ (a.currentPreset, index);
        EXPECT_FALSE (a.isDirty()) << entry.name;

        const auto chunk = state_fixtures::chunkOf (a);
        state_fixtures::restore (b, chunk);
        const auto back = state_fixtures::chunkOf (b);
        EXPECT_TRUE (back == chunk) << entry.category << " - " << entry.name << ": " << differences (chunk, back);

        // User entries have no record to compare with, and the embedded entry loads from its file;
        // a separate test checks its lanes within a tolerance.
        if (entry.source < 0 || isEmbedded (entry))
            continue;

        const auto& preset = factoryPresets()[(size_t) entry.source];
        const auto c = convert (preset);
        for (const auto& expected : expectedParams())
            EXPECT_FLOAT_EQ (plainFromNormalised (a, expected.id), snapped (a, expected.id, expected.value (preset, c.params)))
                << entry.name << " " << expected.id;

        // Each lane is compared at point 511 only; its lane LFO must carry the converted on flag,
        // rate and depth.
        for (int lane = 0; lane < LofterisAudioProcessor::numLanes; ++lane)
        {
            EXPECT_EQ (a.laneCustom[lane].load(), c.lanes->custom[lane]) << entry.name << " lane " << lane;
            EXPECT_EQ (a.laneOn[lane].isOn(), c.lanes->enabled[lane]) << entry.name << " lane " << lane;
            EXPECT_EQ (a.lanes[lane][511].load(), c.lanes->values[lane][511]) << entry.name << " lane " << lane;
            const auto lfo = a.getLaneLfo (lane);
            const auto& want = c.params.laneLfo[lane];
            EXPECT_EQ (lfo.on, want.on) << entry.name << " lane " << lane;
            EXPECT_NEAR (lfo.rate, want.rate, 1e-6) << entry.name << " lane " << lane;
            EXPECT_NEAR (lfo.depth, want.depth, 1e-6) << entry.name << " lane " << lane;
        }
        EXPECT_EQ (a.masterOn.isOn(), c.lanes->masterOn) << entry.name;
        EXPECT_EQ (a.buildShape, preset.buildShape) << entry.name;
        EXPECT_EQ (a.seqPatternIndex, std::clamp (preset.seqRow, 0, 32)) << entry.name;
        // The slot 0 reference is checked only when the record yields a one-shot through its own
        // sound or its category.
        if (const int sound = categoryHitIndex (preset, entry.source); sound >= 0)
        {
            EXPECT_EQ (a.slotRefs[0], "builtin:" + juce::String (sound)) << entry.name;
        }
        // A chop set exists exactly when the record names a chop preset, and its seed follows from
        // the entry's table position.
        EXPECT_EQ (a.chops != nullptr, preset.chopPreset != 0) << entry.name;
        if (a.chops != nullptr)
        {
            EXPECT_EQ (a.chops->seed, factoryChopSeed (entry.source)) << entry.name;
        }
    }
}

// factoryChopSeed(i) is 12345 + i x 2654435761 kept in signed 32 bits. That multiplier is above
// the signed maximum, so index 1 already wraps: 2654435761 - 4294967296 = -1640531535, and adding
// 12345 gives a negative seed.
TEST (FactoryPresetLoading, ChopSeedsWrapIn32Bits)
{
    EXPECT_EQ (factoryChopSeed (0), 12345);
    EXPECT_EQ (factoryChopSeed (1), 12345 - 1640531535);
    EXPECT_LT (factoryChopSeed (1), 0);
    for (const int index : { 2, 3, 77, 137 })
    {
        // The same value worked out in 64 bits and brought into the signed 32-bit range.
        auto wide = (int64_t) (12345 + (int64_t) index * 2654435761LL) % (int64_t) 4294967296LL;
        if (wide >= 2147483648LL)
            wide -= 4294967296LL;
        EXPECT_EQ (factoryChopSeed (index), (int32_t) wide) << index;
    }
}

// The embedded file stands in for its factory entry; the transport and output settings
// survive it while the build's own settings (the length) come from the file.
TEST_F (EmptyPresetsFolder, TheEmbeddedPresetKeepsTheGlobalSettings)
{
    LofterisAudioProcessor p;
    const int index = loadedPresetIndex (p, embeddedCategory, embeddedName);
    ASSERT_GT (index, 0);

    struct Kept { const char* id; float value; };
    const Kept kept[] = { { "trigMode", 1 }, { "trigThresh", -20 }, { "offset", 13 }, { "macroMode", 1 },
                          { "preview", 1 }, { "midiOnly", 1 }, { "tempo", 140 }, { "input", 1 },
                          { "fxMode", 1 }, { "startBar", 3 }, { "buildOn", 0 }, { "out", -3 },
                          { "build", 0.7f }, { "limOn", 0 }, { "ceiling", -2.5f } };
    for (const auto& k : kept)
        p.setParam (k.id, k.value);
    // Values are read back after setting, as the parameters may clamp or snap them.
    std::vector<float> before;
    for (const auto& k : kept)
        before.push_back (plainFromNormalised (p, k.id));
    // Length is moved away from the file's value, so the load has to set it.
    p.setParam ("length", 0.0f);

    ASSERT_TRUE (p.loadPreset (index));
    for (size_t i = 0; i < std::size (kept); ++i)
        EXPECT_FLOAT_EQ (plainFromNormalised (p, kept[i].id), before[i]) << kept[i].id;
    EXPECT_EQ (plainFromNormalised (p, "length"), 3.0f); // the file's eight bars
    // Slot 0, the pattern index, the name and the category also come from the embedded entry, and
    // the freshly loaded state is not dirty.
    EXPECT_EQ (p.slotRefs[0], "builtin:13");
    EXPECT_EQ (p.seqPatternIndex, 4);
    EXPECT_EQ (p.currentPresetName(), embeddedName);
    EXPECT_EQ (p.currentPresetCategory(), embeddedCategory);
    EXPECT_FALSE (p.isDirty());
}

// Under the Sounds lock a preset leaves slot 0's sound, from the factory table and from the
// embedded file alike.
TEST_F (EmptyPresetsFolder, TheSoundsLockKeepsSlotZero)
{
    // Slot 0 gets built-in sound 5 before the lock goes on, so every later load can be compared
    // with it.
    LofterisAudioProcessor p;
    p.selectBuiltinSample (0, 5);
    const auto sample = p.slotSamples[0];
    p.locks[soundsLock] = true;

    // Indices 1, 40 and 100 are factory table entries; the last one is the embedded file.
    for (const int index : { 1, 40, 100, loadedPresetIndex (p, embeddedCategory, embeddedName) })
    {
        ASSERT_TRUE (p.loadPreset (index)) << index;
        EXPECT_EQ (p.slotSamples[0], sample) << index;
        EXPECT_EQ (p.slotRefs[0], "builtin:5") << index;
    }

    // With the lock released, the embedded preset's own sound 13 reaches slot 0 again.
    p.locks[soundsLock] = false;
    ASSERT_TRUE (p.loadPreset (loadedPresetIndex (p, embeddedCategory, embeddedName)));
    EXPECT_EQ (p.slotRefs[0], "builtin:13");
}

// The embedded file is found by its original name, states today's layout (so no migration runs
// on lanes already in that layout) and plays the sound and lanes of the factory entry it stands
// in for.
TEST_F (EmptyPresetsFolder, TheEmbeddedPresetIsInTodaysLayout)
{
    // The resource is looked up by the file name it was embedded from: category and name joined by
    // " - ".
    const auto fileName = juce::String (embeddedCategory) + " - " + embeddedName + ".trvpreset";
    const char* resource = nullptr;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (fileName == BinaryData::getNamedResourceOriginalFilename (BinaryData::namedResourceList[i]))
            resource = BinaryData::namedResourceList[i];
    ASSERT_NE (resource, nullptr);

    int size = 0;
    const auto* data = BinaryData::getNamedResource (resource, size);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
    ASSERT_NE (xml, nullptr);
    // The file states lane model 6, has one child element per processor parameter, needs no
    // migration for its layout, and carries neither a theme nor a locks attribute.
    EXPECT_EQ (xml->getStringAttribute ("laneModel"), "6");
    LofterisAudioProcessor p;
    EXPECT_EQ (xml->getNumChildElements(), p.getParameters().size());
    EXPECT_TRUE (migrationsFor (stateLayoutOf (*xml)).isEmpty()) << migrationsFor (stateLayoutOf (*xml)).joinIntoString (", ");
    EXPECT_FALSE (xml->hasAttribute ("theme"));
    EXPECT_FALSE (xml->hasAttribute ("locks"));

    // The embedded entry keeps its table source, so the record's sound and converted lanes serve
    // as the reference at four points per lane.
    const int index = loadedPresetIndex (p, embeddedCategory, embeddedName);
    const auto& record = factoryPresets()[(size_t) p.presets[(size_t) index].source];
    EXPECT_EQ (xml->getStringAttribute ("slot0"), "builtin:" + juce::String (record.sound)) << "the table names the file's sound";
    ASSERT_TRUE (p.loadPreset (index));
    const auto c = convert (record);
    for (int lane = 0; lane < LofterisAudioProcessor::numLanes; ++lane)
        for (const int i : { 0, 300, 700, 1023 })
            EXPECT_NEAR (p.lanes[lane][i].load(), c.lanes->values[lane][i], 0.0006f) << "lane " << lane << " at " << i;
}

// With 139 entries, stepping back from 0 lands on 138 and stepping forward returns to 0; 279 is
// two full turns plus one, landing on entry 1, the first factory preset.
TEST_F (EmptyPresetsFolder, SteppingWrapsAroundTheWholeList)
{
    LofterisAudioProcessor p;
    ASSERT_TRUE (p.loadPreset (0));
    p.stepPreset (-1);
    EXPECT_EQ (p.currentPreset, 138);
    p.stepPreset (1);
    EXPECT_EQ (p.currentPreset, 0);
    p.stepPreset (279);
    EXPECT_EQ (p.currentPreset, 1);
    EXPECT_EQ (p.currentPresetName(), factoryPresets().front().name);
}

// An entry that no longer loads (its file damaged or deleted since the list was built) is
// stepped over in the direction of the step; with nothing else that loads, nothing changes.
TEST_F (EmptyPresetsFolder, SteppingPassesEntriesThatDoNotLoad)
{
    // Four user presets are saved under "Mine", and only A has HP 0.1, so reading HP after a step
    // shows whether A's state was loaded.
    LofterisAudioProcessor p;
    for (const auto* name : { "A", "B", "C", "D" })
    {
        p.setParam ("hp", name[0] == 'A' ? 0.1f : 0.6f);
        ASSERT_TRUE (p.saveUserPreset (name, "Mine"));
    }
    // The saved names sort A to D, so the four entries are consecutive.
    const int a = loadedPresetIndex (p, "Mine", "A"), b = a + 1, c = a + 2, d = a + 3;
    ASSERT_EQ (loadedPresetIndex (p, "Mine", "D"), d);
    // B is made unreadable and C removed after the list was built, so both stay in the list but
    // fail to load.
    ASSERT_TRUE (p.presets[(size_t) b].file.replaceWithText ("<Lofteris hp=\"0.3\""));  // cut short: not XML
    ASSERT_TRUE (p.presets[(size_t) c].file.deleteFile());

    ASSERT_TRUE (p.loadPreset (a));
    p.stepPreset (1);
    EXPECT_EQ (p.currentPreset, d) << "past the damaged and the deleted file";
    p.stepPreset (-1);
    EXPECT_EQ (p.currentPreset, a);
    EXPECT_EQ (p.currentPresetName(), "A");
    EXPECT_NEAR (plainFromNormalised (p, "hp"), 0.1f, 1.0e-4f);
    // From A, a step of 2 aims at the deleted C and carries on in the same direction to D.
    p.stepPreset (2);
    EXPECT_EQ (p.currentPreset, d) << "from the damaged one on";

    // Only the current entry loads: the state, its edits and the selection stay.
    std::vector<PresetEntry> onlyOneLoads { p.presets[(size_t) a], p.presets[(size_t) b], p.presets[(size_t) c] };
    p.presets = onlyOneLoads;
    ASSERT_TRUE (p.loadPreset (0));
    p.setParam ("lp", 0.77f);
    const auto text = p.stateText();
    const int version = p.stateVersion;
    for (const int delta : { 1, -1, 2, 5 })
    {
        p.stepPreset (delta);
        EXPECT_EQ (p.currentPreset, 0) << delta;
        EXPECT_EQ (p.stateText(), text) << delta;
        EXPECT_EQ (p.stateVersion.load(), version) << delta;
    }
}

// The host chunk names the selected user preset; a file that sorts before it and appears in
// the meantime does not move the selection to another entry.
TEST_F (EmptyPresetsFolder, AUserPresetStaysSelectedThroughTheHostState)
{
    // Middle is saved and selected; then two files that sort before it are written, one in the
    // same Techno folder and one at the top level.
    LofterisAudioProcessor a;
    ASSERT_TRUE (a.saveUserPreset ("Middle", "Techno"));
    const auto chunk = state_fixtures::chunkOf (a);
    ASSERT_TRUE (userFolder ("Presets").getChildFile ("Techno/Aardvark.trvpreset").replaceWithText ("<Lofteris/>"));
    ASSERT_TRUE (userFolder ("Presets").getChildFile ("Alpha.trvpreset").replaceWithText ("<Lofteris/>"));

    LofterisAudioProcessor b;
    state_fixtures::restore (b, chunk);
    // Both new files come before Middle in b's list, yet b still selects Middle.
    EXPECT_EQ (b.currentPresetName(), "Middle");
    EXPECT_EQ (b.currentPresetCategory(), "Techno");
    EXPECT_EQ (b.presets[(size_t) b.currentPreset].file.getFileName(), "Middle.trvpreset");
}

// User files follow the factory entries: the Presets folder's own files under "User", then each
// sub-folder as a category, everything sorted by path without regard to case.
TEST_F (EmptyPresetsFolder, UserFilesAreListedByFolderAndNameIgnoringCase)
{
    // notes.txt is not a preset file and Hidden lies two folders down; neither shows up, so the
    // list grows by five.
    const auto root = userFolder ("Presets");
    for (const auto* path : { "Beta.trvpreset", "alpha.trvpreset", "Lift.trvpreset", "notes.txt", "Techno/Drive.trvpreset",
                              "ambient/Pad.trvpreset", "ambient/deeper/Hidden.trvpreset" })
    {
        root.getChildFile (path).getParentDirectory().createDirectory();
        ASSERT_TRUE (root.getChildFile (path).replaceWithText ("<Lofteris/>")) << path;
    }

    LofterisAudioProcessor p;
    ASSERT_EQ (p.presets.size(), 139u + 5u);
    // Top-level files come first under User, then the sub-folders, ambient before Techno, with
    // case ignored in the sorting.
    const std::pair<const char*, const char*> expected[] = { { "alpha", "User" }, { "Beta", "User" }, { "Lift", "User" },
                                                             { "Pad", "ambient" }, { "Drive", "Techno" } };
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& entry = p.presets[139 + i];
        EXPECT_EQ (entry.name, expected[i].first) << i;
        EXPECT_EQ (entry.category, expected[i].second) << i;
        EXPECT_EQ (entry.source, PresetEntry::userSource) << i;
    }

    // The selected user file stays selected when a file sorting before it appears; when its
    // file is gone, the index stays, held to the list.
    p.currentPreset = 139 + 4; // Techno/Drive
    ASSERT_TRUE (root.getChildFile ("Techno/Attack.trvpreset").replaceWithText ("<Lofteris/>"));
    p.rebuildPresetList();
    EXPECT_EQ (p.currentPresetName(), "Drive");
    EXPECT_EQ (p.currentPreset, 139 + 5);

    // Deleting Techno removes the selected Drive; the index is then held to the last entry of the
    // shorter list.
    root.getChildFile ("Techno").deleteRecursively();
    p.rebuildPresetList();
    EXPECT_EQ (p.currentPreset, (int) p.presets.size() - 1);
}
