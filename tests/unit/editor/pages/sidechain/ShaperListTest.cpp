/*
 * Tests ShaperList, the scrolling list of classic shaper presets followed by the user's saved
 * shapes, against a real processor. The fixture deletes the user Sidechain folder before and after
 * each test, so there are 22 rows unless a test saves shapes, which appear from row 22 on. The
 * tests drive scrolling with the wheel, check which row a release hits, and check what applying a
 * classic row or loading a saved file changes. The highlight is read from the alpha of each row's
 * painted fill.
 */
#include "content/ShaperPresets.h"
#include "content/UserFolders.h"
#include "editor/pages/sidechain/ShaperList.h"
#include "processor/LofterisAudioProcessor.h"

#include "../../EditorMouse.h"
#include "ShaperTestKit.h"

#include <gtest/gtest.h>

#include <limits>

using namespace shapertest;

namespace
{
constexpr int listTestWidth = 260;

struct ShaperListFixture : ::testing::Test
{
    LofterisAudioProcessor p;
    ShaperList list { p };
    int changes = 0;

    ShaperListFixture()
    {
        userFolder ("Sidechain").deleteRecursively();
        list.setSize (listTestWidth, 300);
        list.onChange = [this] { ++changes; };
        list.refresh();
    }
    ~ShaperListFixture() override { userFolder ("Sidechain").deleteRecursively(); }

    // Sends one wheel event at a fixed point; a delta of -1 scrolls down by 120 px.
    void wheel (float deltaY)
    {
        juce::MouseWheelDetails w {};
        w.deltaY = deltaY;
        list.mouseWheelMove (editortest::mouseAt (list, { 50.0f, 50.0f }, { 50.0f, 50.0f }, {}, false), w);
    }

    void release (juce::Point<float> at)
    {
        // The press may be anywhere: only the release counts.
        list.mouseUp (editortest::mouseAt (list, at, { 3.0f, 3.0f }, {}, true));
    }

    // Releases at the centre of the row's current bounds, so it follows the scroll.
    void releaseOnRow (int row) { release (list.rowBounds (row).getCentre()); }

    // The alpha of a row's fill, read beside its texts: 64 highlighted, 153 otherwise.
    int rowFillAlpha (int row)
    {
        juce::Image image (juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
        {
            juce::Graphics g (image);
            list.paint (g);
        }
        const auto r = list.rowBounds (row);
        // The pixel is taken 4 px in from the row's right edge at mid-height.
        return image.getPixelAt ((int) r.getRight() - 4, (int) r.getCentreY()).getAlpha();
    }

    static juce::File shapeFile (const juce::String& name) { return userFolder ("Sidechain").getChildFile (name + ".xml"); }
};
} // namespace

TEST_F (ShaperListFixture, TheWheelScrollsWithinTheRows)
{
    // 22 rows of 34 px plus 30 px make 778 px of content, so the scroll runs from 0 to 478. A
    // delta of -1 gives 120, -10 clamps at 478, +0.5 goes back up 60, NaN is ignored and +100
    // clamps at 0.
    ASSERT_EQ (list.numRows(), 22);
    wheel (1.0f);
    EXPECT_EQ (list.getScroll(), 0.0f) << "up at the top stays at the top";
    wheel (-1.0f);
    EXPECT_EQ (list.getScroll(), 120.0f);
    wheel (-10.0f);
    EXPECT_EQ (list.getScroll(), 778.0f - 300.0f);
    wheel (0.5f);
    EXPECT_EQ (list.getScroll(), 778.0f - 300.0f - 60.0f);
    wheel (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (list.getScroll(), 778.0f - 300.0f - 60.0f);
    wheel (100.0f);
    EXPECT_EQ (list.getScroll(), 0.0f);

    // At 900 px the list is taller than its 778 px of rows.
    list.setSize (listTestWidth, 900);
    wheel (-3.0f);
    EXPECT_EQ (list.getScroll(), 0.0f) << "a list taller than its rows does not scroll";

    // A saved shape adds a row and so room to scroll.
    ASSERT_TRUE (p.saveShaper ("Mine"));
    list.refresh();
    list.setSize (listTestWidth, 300);
    wheel (-10.0f);
    // One saved row gives 23 * 34 + 30 = 812 px, so the maximum scroll is 512.
    EXPECT_EQ (list.getScroll(), 23.0f * 34.0f + 30.0f - 300.0f);
}

TEST_F (ShaperListFixture, AReleaseHitsARowOnlyInsideItAndBelowTheHeading)
{
    // A delta of -1/12 scrolls 10 px and moves row 0 from y 30 up to 20.
    wheel (-10.0f / 120.0f);  // row 0 now starts at y 20, partly under the heading
    ASSERT_FLOAT_EQ (list.rowBounds (0).getY(), 20.0f);
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        int row;
    };
    const float w = (float) listTestWidth;
    // Row k starts at 20 + 34k and its last pixel line is 33 px down: y 53 is the gap and row 1
    // starts at 54. Points from x 254 rightwards, or at 5.5, miss; row 8 starts at 292 and is cut
    // by the 300 px edge.
    const Case cases[] = {
        { "on the heading's last line", { 40.0f, 26.0f }, -1 },
        { "just below the heading", { 40.0f, 27.0f }, 0 },
        { "at the right inset", { w - 6.0f, 40.0f }, -1 },
        { "beyond the right inset", { w - 2.0f, 40.0f }, -1 },
        { "just inside the right inset", { w - 6.5f, 40.0f }, 0 },
        { "left of the rows", { 5.5f, 40.0f }, -1 },
        { "in the gap between rows 0 and 1", { 40.0f, 53.0f }, -1 },
        { "row 1", { 40.0f, 54.0f }, 1 },
        { "row 7", { 40.0f, 7.0f * 34.0f + 20.0f + 31.5f }, 7 },
        { "a row cut by the bottom edge", { 40.0f, 299.0f }, 8 },
    };
    for (const auto& c : cases)
    {
        p.shaperPresetIndex = -1;
        changes = 0;
        // rowAt and an actual release must agree. A hit sets the preset index to the row number
        // and reports one change; a miss keeps -1 and reports none.
        EXPECT_EQ (list.rowAt (c.at), c.row) << c.what;
        release (c.at);
        EXPECT_EQ (p.shaperPresetIndex, c.row) << c.what;
        EXPECT_EQ (changes, c.row >= 0 ? 1 : 0) << c.what;
    }
}

TEST_F (ShaperListFixture, AClassicRowAppliesItsPresetAndTheHighlightMovesToASavedRowAndBack)
{
    list.setSize (listTestWidth, 900);
    ASSERT_TRUE (p.saveShaper ("Mine"));
    list.refresh();
    ASSERT_EQ (list.numRows(), 23);

    // Row 5 must apply classic preset 5: its multiband flag, cycle length, first depth and the
    // curves from makeShaperCurves (5).
    releaseOnRow (5);
    const auto& preset = shaperPresets()[5];
    EXPECT_EQ (p.shaperPresetIndex, 5);
    EXPECT_EQ (pagekit::plainValue (p.parameters, "scMulti") > 0.5f, preset.multiband);
    EXPECT_EQ ((int) pagekit::plainValue (p.parameters, "scLen"), preset.cycleLength);
    EXPECT_NEAR (pagekit::plainValue (p.parameters, "scDepth0"), preset.depths[0], 1e-4f);
    ShaperCurves curves;
    makeShaperCurves (5, curves);
    for (int i = 0; i < shapeSize; ++i)
        ASSERT_EQ (p.sidechainShapes[0][i].load(), curves[0][i]) << i;
    // The applied row is painted with alpha 64 and every other row with 153.
    EXPECT_EQ (rowFillAlpha (5), 64);
    EXPECT_EQ (rowFillAlpha (22), 153);

    // Row 22 is the first saved shape. Loading it records its file, clears the preset index and
    // moves the highlight to it.
    releaseOnRow (22);
    EXPECT_EQ (list.getLastLoaded(), shapeFile ("Mine"));
    EXPECT_EQ (p.shaperPresetIndex, -1);
    EXPECT_EQ (rowFillAlpha (22), 64);
    EXPECT_EQ (rowFillAlpha (5), 153);

    // A hand edit keeps the saved row highlighted; a classic row takes the highlight back.
    p.shaperPresetIndex = -1;
    EXPECT_EQ (rowFillAlpha (22), 64);
    releaseOnRow (2);
    EXPECT_EQ (rowFillAlpha (2), 64);
    EXPECT_EQ (rowFillAlpha (22), 153);
}

TEST_F (ShaperListFixture, ASavedShapeComesBackFromItsRow)
{
    fillDistinct (p);
    pagekit::hostSets (p.parameters, "scMulti", 1.0f);
    pagekit::hostSets (p.parameters, "scLen", 6.0f);
    pagekit::hostSets (p.parameters, "scDepth0", 0.3f);
    pagekit::hostSets (p.parameters, "scDepth1", 0.6f);
    pagekit::hostSets (p.parameters, "scDepth2", 0.9f);
    pagekit::hostSets (p.parameters, "bandLow", 180.0f);
    pagekit::hostSets (p.parameters, "bandHigh", 4000.0f);
    // scOn is off when the shape is saved, yet after the load it is expected to be on.
    pagekit::hostSets (p.parameters, "scOn", 0.0f);
    const auto saved = allBands (p);
    // The band edges are read back after the host writes them, so the comparison uses the values
    // the parameters actually hold, within 0.5.
    const float low = pagekit::plainValue (p.parameters, "bandLow"), high = pagekit::plainValue (p.parameters, "bandHigh");
    ASSERT_TRUE (p.saveShaper ("Round trip"));
    list.refresh();
    ASSERT_EQ (list.getUserShapes().size(), 1);

    // Everything changes, then the row brings it back.
    p.applySidechainPreset (0);
    // Every saved setting is moved away, including scOn switched off, before the row is released.
    pagekit::hostSets (p.parameters, "scMulti", 0.0f);
    pagekit::hostSets (p.parameters, "scLen", 1.0f);
    pagekit::hostSets (p.parameters, "bandLow", 300.0f);
    pagekit::hostSets (p.parameters, "scOn", 0.0f);
    releaseOnRow (22);

    // The 0.0005 tolerance allows a small difference in the samples after saving and loading.
    for (int b = 0; b < numBands; ++b)
        for (int i = 0; i < shapeSize; ++i)
            ASSERT_NEAR (p.sidechainShapes[b][i].load(), saved[(size_t) b][(size_t) i], 0.0005f) << b << " " << i;
    EXPECT_GT (pagekit::plainValue (p.parameters, "scMulti"), 0.5f);
    EXPECT_EQ ((int) pagekit::plainValue (p.parameters, "scLen"), 6);
    EXPECT_NEAR (pagekit::plainValue (p.parameters, "scDepth1"), 0.6f, 1e-3f);
    EXPECT_NEAR (pagekit::plainValue (p.parameters, "bandLow"), low, 0.5f);
    EXPECT_NEAR (pagekit::plainValue (p.parameters, "bandHigh"), high, 0.5f);
    EXPECT_GT (pagekit::plainValue (p.parameters, "scOn"), 0.5f);
    EXPECT_EQ (p.shaperPresetIndex, -1);
    EXPECT_EQ (changes, 1);
}

TEST_F (ShaperListFixture, ASavedRowWhoseFileNoLongerLoadsChangesNothing)
{
    list.setSize (listTestWidth, 900);
    ASSERT_TRUE (p.saveShaper ("A good one"));
    ASSERT_TRUE (p.saveShaper ("Deleted later"));
    // A truncated file and a file with another root element sit next to the good saves.
    ASSERT_TRUE (shapeFile ("Damaged").replaceWithText ("<TrevantiShape sc0=\"0.1,0.2"));
    ASSERT_TRUE (shapeFile ("Other kind").replaceWithText ("<TrevantiChops chops=\"\" tapeStop=\"0\"/>"));
    list.refresh();
    // The 22 classic rows plus 4 files make 26.
    ASSERT_EQ (list.numRows(), 26);
    // The file is deleted after the refresh, so its row stays listed but the file is gone.
    ASSERT_TRUE (shapeFile ("Deleted later").deleteFile());

    releaseOnRow (22);  // "A good one" loads and is highlighted
    ASSERT_EQ (list.getLastLoaded(), shapeFile ("A good one"));
    fillDistinct (p);
    p.shaperPresetIndex = -1;

    for (const auto* name : { "Damaged", "Deleted later", "Other kind" })
    {
        // A user row's number is 22 plus the file's position in getUserShapes.
        const int row = 22 + list.getUserShapes().indexOf (shapeFile (name));
        ASSERT_GE (row, 22) << name;
        const auto before = allBands (p);
        const float depth = pagekit::plainValue (p.parameters, "scDepth0");
        releaseOnRow (row);
        // A row whose file fails to load leaves the bands and depth as they were, keeps the good
        // file as the last loaded, and leaves the highlight on row 22.
        EXPECT_EQ (allBands (p), before) << name;
        EXPECT_EQ (pagekit::plainValue (p.parameters, "scDepth0"), depth) << name;
        EXPECT_EQ (list.getLastLoaded(), shapeFile ("A good one")) << name;
        EXPECT_EQ (rowFillAlpha (row), 153) << name << " is not highlighted";
        EXPECT_EQ (rowFillAlpha (22), 64) << name;
    }
}
