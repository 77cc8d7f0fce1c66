/*
 * Tests listing, loading, saving, stepping and random choice of presets on the processor, against
 * a user Presets folder that the fixture wipes before and after each test. Each test builds a
 * processor, drives saveUserPreset, loadPreset, stepPreset or loadRandomPreset, then checks the
 * state text, the selected index, the dirty mark and the version counters. indexOfFile finds a
 * preset file's place in the list, and observe takes one snapshot of everything a load could
 * change, so a single comparison shows that a refused load left it all alone. A file written
 * outside the processor shows up in the list only after rebuildPresetList.
 */
#include "ContentFixtures.h"
#include "content/UserFolders.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace content_fixtures;

namespace
{
juce::File presetsFolder() { return userFolder ("Presets"); }

// Linear search by File equality; -1 means the file is not listed, which the tests assert against
// before loading by index.
int indexOfFile (const LofterisAudioProcessor& p, const juce::File& file)
{
    for (int i = 0; i < (int) p.presets.size(); ++i)
        if (p.presets[(size_t) i].file == file)
            return i;
    return -1;
}

// Holds every outward effect of a load: state text, selected index, dirty mark and the five
// version counters; the defaulted == compares all of them at once.
struct Observed
{
    juce::String state;
    int preset;
    bool dirty;
    int stateVersion, hitsVersion, chopsVersion, laneParamsVersion, slotsVersion;
    bool operator== (const Observed&) const = default;
};

// Loads each atomic counter once, so the snapshot is what the processor held at this moment.
Observed observe (const LofterisAudioProcessor& p)
{
    return { p.stateText(), p.currentPreset, p.isDirty(), p.stateVersion.load(), p.hitsVersion.load(),
             p.chopsVersion.load(), p.laneParamsVersion.load(), p.slotsVersion.load() };
}

// A fresh Presets folder for each test.
struct PresetsFixture : ::testing::Test
{
    // Deleting in both the constructor and the destructor keeps leftovers from an earlier run, and
    // this test's saves, out of the next test's list.
    PresetsFixture() { presetsFolder().deleteRecursively(); }
    ~PresetsFixture() override { presetsFolder().deleteRecursively(); }
};
} // namespace

TEST_F (PresetsFixture, ListHoldsInitTheFactoryPresetsAndTheCategoriesEndWithUser)
{
    LofterisAudioProcessor p;
    // With an empty Presets folder the list is INIT at index 0 followed by the factory presets,
    // 139 entries in all.
    ASSERT_EQ (p.presets.size(), 139u);
    EXPECT_EQ (p.presets[0].name, "INIT");
    const auto categories = p.presetCategories();
    EXPECT_FALSE (categories.contains ("Init"));
    // Categories follow list order, so the first is that of the first factory preset, and INIT
    // adds none.
    EXPECT_EQ (categories[0], p.presets[1].category);
    EXPECT_EQ (categories[categories.size() - 1], "User");
    EXPECT_EQ (categories.size(), 19) << categories.joinIntoString (", ");

    ASSERT_TRUE (p.saveUserPreset ("Lift", "Mine"));
    const auto withMine = p.presetCategories();
    EXPECT_EQ (withMine.size(), 20);
    // A category first seen in a user preset goes after the factory ones but ahead of "User",
    // which stays last.
    EXPECT_EQ (withMine[withMine.size() - 2], "Mine"); // first seen after the factory ones
    EXPECT_EQ (withMine[withMine.size() - 1], "User");
}

TEST_F (PresetsFixture, InitKeepsTransportLengthAndSlotsAndResetsTheBuild)
{
    LofterisAudioProcessor p;
    p.setParam ("tempo", 140.0f);
    p.setParam ("length", 4.0f);
    p.setParam (slotParamId (0, "Level"), 0.4f);
    p.setParam (slotParamId (2, "Pitch"), 5.0f);
    p.setParam ("pattern", 3.0f);
    p.setOneLongHit();
    p.randomizeChops (3);
    ASSERT_TRUE (p.hasCustomHits());
    // Kept to check that loading INIT leaves the slot's sample as it was.
    const auto slot0 = p.slotSamples[0];

    // INIT keeps tempo, length and slot parameters but sets pattern to 24, drops custom hits and
    // chops, and leaves the processor clean.
    ASSERT_TRUE (p.loadPreset (0));
    EXPECT_EQ (p.currentPreset, 0);
    EXPECT_EQ (p.currentPresetName(), "INIT");
    EXPECT_FLOAT_EQ (plainFromNormalised (p, "tempo"), 140.0f);
    EXPECT_FLOAT_EQ (plainFromNormalised (p, "length"), 4.0f);
    EXPECT_NEAR (plainFromNormalised (p, slotParamId (0, "Level")), 0.4f, 1e-6);
    EXPECT_FLOAT_EQ (plainFromNormalised (p, slotParamId (2, "Pitch")), 5.0f);
    EXPECT_FLOAT_EQ (plainFromNormalised (p, "pattern"), 24.0f);
    EXPECT_FALSE (p.hasCustomHits());
    EXPECT_EQ (p.chops, nullptr);
    EXPECT_EQ (p.slotSamples[0], slot0);
    EXPECT_FALSE (p.isDirty());

    // One expected value per lane, checked at points 0 and 1023 so each lane is flat end to end;
    // only lane 12 is expected not to be marked custom.
    const float initValues[] = { 1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f / 3.0f, 1.0f, 2.0f / 9.0f, 0.0f };
    for (int lane = 0; lane < LofterisAudioProcessor::numLanes; ++lane)
    {
        EXPECT_EQ (p.laneCustom[lane].load(), lane != 12) << lane;
        EXPECT_FLOAT_EQ (p.lanes[lane][0].load(), initValues[lane]) << lane;
        EXPECT_FLOAT_EQ (p.lanes[lane][1023].load(), initValues[lane]) << lane;
        EXPECT_FALSE (p.getLaneLfo (lane).on) << lane;
    }
    EXPECT_FLOAT_EQ (p.sidechainShapes[1][7].load(), 1.0f);
}

TEST_F (PresetsFixture, SavingCleansNameAndCategoryAndSelectsTheNewFile)
{
    LofterisAudioProcessor p;
    // Surrounding spaces and the ':' and '?' are removed, so "  My:Preset?  " becomes "MyPreset"
    // in both the file name and the presetName attribute.
    ASSERT_TRUE (p.saveUserPreset ("  My:Preset?  ", "User"));
    const auto file = presetsFolder().getChildFile ("MyPreset.trvpreset");
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "MyPreset");
    EXPECT_FALSE (xml->hasAttribute ("theme"));
    EXPECT_FALSE (xml->hasAttribute ("locks"));
    EXPECT_EQ (p.currentPresetName(), "MyPreset");
    EXPECT_EQ (p.currentPresetCategory(), "User");

    ASSERT_TRUE (p.saveUserPreset ("Lift", "Techno"));
    // Any category but "User" becomes a sub-folder named after it, while "User" saves at the top
    // of the Presets folder.
    EXPECT_TRUE (presetsFolder().getChildFile ("Techno/Lift.trvpreset").existsAsFile());
    EXPECT_EQ (p.currentPresetCategory(), "Techno");
    EXPECT_EQ (p.currentPreset, indexOfFile (p, presetsFolder().getChildFile ("Techno/Lift.trvpreset")));

    // Categories that would lead elsewhere stay in the Presets folder or one sub-folder of it.
    for (const auto* category : { "..", "~", "a/../b", "", ".", "   " })
    {
        // Each of these categories must still land inside Presets, at most one folder deep.
        ASSERT_TRUE (p.saveUserPreset ("Escape", category)) << category;
        const auto saved = p.presets[(size_t) p.currentPreset].file;
        EXPECT_TRUE (saved.isAChildOf (presetsFolder())) << category << " " << saved.getFullPathName();
        EXPECT_TRUE (saved.getParentDirectory() == presetsFolder() || saved.getParentDirectory().getParentDirectory() == presetsFolder())
            << category;
    }
    // Shows that ".." did not send a save up into the user root.
    EXPECT_FALSE (userRoot().getChildFile ("Escape.trvpreset").exists());

    // Two names that differ by case are two files, and the one just saved is selected.
    ASSERT_TRUE (p.saveUserPreset ("lift", "Techno"));
    // "lift" and "Lift" are separate files, and the new one is the selection.
    EXPECT_EQ (p.presets[(size_t) p.currentPreset].file.getFileName(), "lift.trvpreset");

    // A name of removed characters only writes nothing and keeps the selection.
    const int selected = p.currentPreset;
    // Counted recursively, since earlier saves went into category sub-folders.
    const auto files = presetsFolder().findChildFiles (juce::File::findFiles, true).size();
    // The name cleans down to nothing, so the save fails before any file is written.
    EXPECT_FALSE (p.saveUserPreset (" :?/ ", "User"));
    EXPECT_EQ (p.currentPreset, selected);
    EXPECT_EQ (presetsFolder().findChildFiles (juce::File::findFiles, true).size(), files);
}

TEST_F (PresetsFixture, AUserPresetLoadsBackItsStateIntoAnotherInstance)
{
    LofterisAudioProcessor a;
    a.setParam ("pattern", 5.0f);
    a.setParam ("swing", 0.3f);
    a.randomizeChops (4);
    ASSERT_TRUE (a.saveUserPreset ("Saved", "User"));
    const auto saved = a.stateText();

    LofterisAudioProcessor b;
    const int index = indexOfFile (b, presetsFolder().getChildFile ("Saved.trvpreset"));
    ASSERT_GE (index, 0);
    b.setParam ("pattern", 9.0f);
    const int version = b.stateVersion.load();
    ASSERT_TRUE (b.loadPreset (index));
    EXPECT_EQ (b.stateText(), saved);
    EXPECT_EQ (b.currentPreset, index);
    EXPECT_FALSE (b.isDirty());
    // A successful load bumps stateVersion by exactly one.
    EXPECT_EQ (b.stateVersion.load(), version + 1);
}

TEST_F (PresetsFixture, StepWrapsAroundTheList)
{
    LofterisAudioProcessor p;
    ASSERT_TRUE (p.saveUserPreset ("Last", "User"));
    const int n = (int) p.presets.size();
    // The saved preset sorts last, so it is index n - 1.
    ASSERT_EQ (p.currentPreset, n - 1);

    p.stepPreset (1); // from the last entry to Init
    EXPECT_EQ (p.currentPreset, 0);
    p.stepPreset (-1); // and back to the last
    EXPECT_EQ (p.currentPreset, n - 1);
    // From n - 1, stepping 2n + 1 lands on (n - 1 + 2n + 1) mod n = 0.
    p.stepPreset (2 * n + 1); // whole turns count for nothing
    EXPECT_EQ (p.currentPreset, 0);
    // Unlike stepPreset, loadPreset does not wrap: an out-of-range index fails and keeps the
    // selection.
    EXPECT_FALSE (p.loadPreset (n));
    EXPECT_FALSE (p.loadPreset (-1));
    EXPECT_EQ (p.currentPreset, 0);
}

TEST_F (PresetsFixture, RandomPresetIsNeitherTheCurrentOneNorInit)
{
    LofterisAudioProcessor p;
    for (const auto* name : { "One", "Two", "Three" })
        ASSERT_TRUE (p.saveUserPreset (name, "User"));
    // A list of Init and the three user presets, so that every draw can load.
    p.presets.erase (p.presets.begin() + 1, p.presets.end() - 3);
    // The list now holds four entries with INIT at 0; starting on a user preset means each draw
    // must avoid both INIT and the current entry.
    p.currentPreset = 1;
    int moved = 0;
    for (int i = 0; i < 20; ++i)
    {
        const int before = p.currentPreset;
        p.loadRandomPreset();
        EXPECT_NE (p.currentPreset, 0);
        moved += p.currentPreset != before ? 1 : 0;
    }
    // With the current entry excluded every draw should move; the test asks only that at least one
    // did.
    EXPECT_GT (moved, 0);
}

// A user preset that cannot be read as a state changes nothing: not the state, the selection,
// the dirty mark or any counter.
TEST_F (PresetsFixture, CorruptUserPresetsAreRefusedAndChangeNothing)
{
    LofterisAudioProcessor p;
    ASSERT_TRUE (p.saveUserPreset ("Good", "User"));
    // Text of a valid preset, the base for the truncated, other-root and oversized cases.
    const auto good = presetsFolder().getChildFile ("Good.trvpreset").loadFileAsString();

    struct Bad { const char* name; std::function<void (const juce::File&)> make; };
    // Each case turns the file into something that is not a readable state; "pipe" makes a named
    // FIFO, and "deleted" writes nothing here because its file is handled below.
    const Bad cases[] = {
        { "empty", [] (const juce::File& f) { f.replaceWithText (""); } },
        { "truncated", [&] (const juce::File& f) { f.replaceWithText (good.substring (0, good.length() / 2)); } },
        { "binary", [] (const juce::File& f) { juce::MemoryBlock b (4096); juce::Random (7).fillBitsRandomly (b.getData(), b.getSize()); f.replaceWithData (b.getData(), b.getSize()); } },
        { "another root", [&] (const juce::File& f) { f.replaceWithText (good.replace ("<Lofteris", "<Other").replace ("</Lofteris>", "</Other>")); } },
        { "too large", [&] (const juce::File& f) { f.replaceWithText (good.replace ("?>", "?>\r\n<!--" + juce::String::repeatedString ("x", 5 * 1024 * 1024) + "-->", false)); } },
        { "pipe", [] (const juce::File& f) { ASSERT_EQ (mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); } },
        { "deleted", [] (const juce::File&) {} },
    };

    for (const auto& c : cases)
    {
        const auto file = presetsFolder().getChildFile (juce::String ("Bad ") + c.name + ".trvpreset");
        c.make (file);
        // The list is rebuilt so the file just made is in it; every case must be listed to be
        // loadable by index.
        p.rebuildPresetList();
        int index = indexOfFile (p, file);
        // A missing file is never listed, so it is listed while holding good text and deleted
        // afterwards, leaving an entry whose file is gone.
        if (juce::String (c.name) == "deleted")
        {
            file.replaceWithText (good);
            p.rebuildPresetList();
            index = indexOfFile (p, file);
            file.deleteFile();
        }
        ASSERT_GE (index, 0) << c.name;

        // Cleaning and then editing makes the snapshot carry a dirty mark, which a refused load
        // must keep rather than clear.
        p.markClean();
        p.setParam ("swing", 0.4f); // an unsaved edit
        const auto before = observe (p);
        ASSERT_TRUE (before.dirty);
        EXPECT_FALSE (p.loadPreset (index)) << c.name;
        EXPECT_TRUE (observe (p) == before) << c.name;
        // Removing the file and resetting swing starts each case from the same list and parameter
        // value.
        file.deleteRecursively();
        p.setParam ("swing", 0.0f);
    }
}
