/*
 * Tests ShaperEditor, the plot that edits the processor's sidechain shapes, by sending it mouse
 * events and menu ids and reading the stored bands back through the ShaperTestKit helpers. The
 * fixture sizes the editor so one plot pixel is one of the 256 samples and one percent of value.
 * It also fills every band with 0.5 and sets preset index 4, so any write shows up as a changed
 * sample and a preset index of -1. The tests cover the draw, line, step and points tools, which
 * band takes edits with multiband on or off, the shape overlay and menu, plots too small to edit,
 * the playhead phase and the painted colours.
 */
#include "content/CurveShapes.h"
#include "editor/Theme.h"
#include "editor/pages/sidechain/ShaperEditor.h"
#include "processor/LofterisAudioProcessor.h"

#include "../../EditorMouse.h"
#include "../../MenuProbe.h"
#include "../../MessagePump.h"
#include "ShaperTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace shapertest;

namespace
{
// 280 x 120 gives a plot of 256 x 100 px from (12, 10): one pixel per sample, 1 % per pixel.
constexpr int shaperTestWidth = 280, shaperTestHeight = 120;

// Gives the pixel centre of a sample at a value: for example at (40, 0.9f) is (52.5, 20), and at
// (255, 1.0f) is (267.5, 10).
juce::Point<float> at (int index, float value) { return { 12.5f + (float) index, 110.0f - value * 100.0f }; }

struct ShaperEditorFixture : ::testing::Test
{
    LofterisAudioProcessor p;
    ShaperEditor editor { p };
    // Counts onChange calls, so a test can require exactly one report per gesture.
    int changes = 0;

    ShaperEditorFixture()
    {
        editor.setSize (shaperTestWidth, shaperTestHeight);
        editor.onChange = [this] { ++changes; };
        for (int b = 0; b < numBands; ++b)
            fill (p, b, [] (int) { return 0.5f; });
        // Edits are expected to reset this preset index to -1, so keeping 4 shows that nothing was
        // written.
        p.shaperPresetIndex = 4;
    }
    // Closes any alert window still open, so none outlives the editor.
    ~ShaperEditorFixture() override { testpump::closeAlerts(); }

    // Sets scMulti the way a host would, so the editor sees multiband switch like an automated
    // change.
    void multiband (bool on) { pagekit::hostSets (p.parameters, "scMulti", on ? 1.0f : 0.0f); }

    // The overlay's cell centre of menu position k (7 columns of (236 - 8) / 7, rows of 18 px).
    static juce::Point<float> cellCentre (int k)
    {
        // For example, cw is 228 / 7 ≈ 32.57 and chh is 72 / 4 = 18, so position 8 (column 1, row
        // 1) is centred at about (74.9, 51).
        const float cw = (236.0f - 8.0f) / 7.0f, chh = (80.0f - 8.0f) / 4.0f;
        return { 26.0f + ((float) (k % 7) + 0.5f) * cw, 24.0f + ((float) (k / 7) + 0.5f) * chh };
    }

    // Builds the expected band for a shape: curveShapeValue at i / 255 for each of the 256
    // samples.
    std::vector<float> shapeValues (int shape) const
    {
        std::vector<float> v;
        for (int i = 0; i < shapeSize; ++i)
            v.push_back (curveShapeValue (shape, (float) i / 255.0f, 1));
        return v;
    }
};
} // namespace

TEST_F (ShaperEditorFixture, ARightClickWithDrawLineOrStepChangesNothing)
{
    // A right-button press and drag with any of the three tools must leave both the band and the
    // preset index untouched.
    for (const int tool : { ShaperEditor::drawTool, ShaperEditor::lineTool, ShaperEditor::stepTool })
    {
        editor.tool = tool;
        editortest::gesture (editor, at (40, 0.9f), { at (80, 0.1f), at (120, 0.2f) }, editortest::right);
        EXPECT_EQ (band (p, 0), std::vector<float> (shapeSize, 0.5f)) << tool;
        EXPECT_EQ (p.shaperPresetIndex, 4) << tool;
    }
}

TEST_F (ShaperEditorFixture, DrawLineAndStepWriteTheirValuesAndMarkTheShapeAsHandMade)
{
    struct Case
    {
        const char* what;
        int tool, gridSteps;
        juce::Point<float> down;
        std::vector<juce::Point<float>> path;
        int first, last;  // indices written, both included
    };
    // A single leftward move fills every sample between its ends. The step tool writes a whole
    // grid cell: 32 steps give cells of 8 samples, so index 17 fills 16..23, and 4 steps give
    // cells of 64, so 200 fills 192..255. A press at x 0, left of the plot, lands in the first
    // cell. No case writes 0.5, so every written sample differs from the fill.
    const Case cases[] = {
        { "draw a dot", ShaperEditor::drawTool, 16, at (100, 0.25f), {}, 100, 100 },
        { "draw leftwards in one step", ShaperEditor::drawTool, 16, at (150, 0.6f), { at (50, 1.0f) }, 50, 150 },
        { "line released at its press", ShaperEditor::lineTool, 16, at (70, 0.8f), {}, 70, 70 },
        { "line drawn at the release", ShaperEditor::lineTool, 16, at (20, 1.0f), { at (90, 0.3f), at (60, 0.8f) }, 20, 60 },
        { "step of 32", ShaperEditor::stepTool, 32, at (17, 0.3f), {}, 16, 23 },
        { "step of 4", ShaperEditor::stepTool, 4, at (200, 0.3f), {}, 192, 255 },
        { "step of 16 at the left edge", ShaperEditor::stepTool, 16, { 0.0f, 50.0f }, {}, 0, 15 },
    };
    for (const auto& c : cases)
    {
        fill (p, 0, [] (int) { return 0.5f; });
        p.shaperPresetIndex = 4;
        changes = 0;
        editor.tool = c.tool;
        editor.gridSteps = c.gridSteps;
        // The events are built by hand so that an empty path gives a press and a release at the
        // same spot; the last flag is true once the mouse has been dragged.
        editor.mouseDown (editortest::mouseAt (editor, c.down, c.down, editortest::left, false));
        for (auto step : c.path)
            editor.mouseDrag (editortest::mouseAt (editor, step, c.down, editortest::left, true));
        const auto end = c.path.empty() ? c.down : c.path.back();
        editor.mouseUp (editortest::mouseAt (editor, end, c.down, {}, ! c.path.empty()));

        const auto v = band (p, 0);
        // Every sample outside first..last must still be exactly 0.5, and every sample inside must
        // have changed.
        for (int i = 0; i < shapeSize; ++i)
        {
            if (i < c.first || i > c.last)
            {
                ASSERT_EQ (v[(size_t) i], 0.5f) << c.what << " index " << i;
            }
            else
            {
                ASSERT_NE (v[(size_t) i], 0.5f) << c.what << " index " << i;
            }
        }
        EXPECT_EQ (p.shaperPresetIndex, -1) << c.what;
        // A gesture reports one change however many drag events it had.
        EXPECT_EQ (changes, 1) << c.what << ": one change report per gesture";
    }
}

TEST_F (ShaperEditorFixture, StrokesInterpolateBetweenTheirEnds)
{
    editor.tool = ShaperEditor::drawTool;
    // One move from sample 150 at 0 to sample 50 at 1 must fill the gap linearly: sample 100
    // becomes 0.5. The 0.011 tolerance is about one pixel of value.
    editortest::gesture (editor, at (150, 0.0f), { at (50, 1.0f) });
    for (int i = 50; i <= 150; ++i)
        ASSERT_NEAR (p.sidechainShapes[0][i].load(), (150.0f - (float) i) / 100.0f, 0.011f) << i;

    // LINE shows a preview while dragging and writes only at the release.
    fill (p, 0, [] (int) { return 0.5f; });
    editor.tool = ShaperEditor::lineTool;
    editor.mouseDown (editortest::mouseAt (editor, at (0, 0.0f), at (0, 0.0f), editortest::left, false));
    editor.mouseDrag (editortest::mouseAt (editor, at (255, 1.0f), at (0, 0.0f), editortest::left, true));
    // Mid-drag the band is still untouched; only the release writes the line, which runs from 0 at
    // sample 0 to 1 at sample 255.
    EXPECT_EQ (band (p, 0), std::vector<float> (shapeSize, 0.5f));
    editor.mouseUp (editortest::mouseAt (editor, at (255, 1.0f), at (0, 0.0f), {}, true));
    for (int i = 0; i < shapeSize; ++i)
        ASSERT_NEAR (p.sidechainShapes[0][i].load(), (float) i / 255.0f, 0.011f) << i;
}

TEST_F (ShaperEditorFixture, WithMultibandOffEveryEditGoesToBandZero)
{
    struct Case
    {
        bool multi;
        int selected, expectedBand;
    };
    // Each case is the multiband setting, the selected tab and the band expected to change.
    for (const Case c : { Case { false, 2, 0 }, Case { false, 1, 0 }, Case { true, 2, 2 }, Case { true, 1, 1 } })
        for (const int tool : { ShaperEditor::drawTool, ShaperEditor::lineTool, ShaperEditor::stepTool })
        {
            for (int b = 0; b < numBands; ++b)
                fill (p, b, [] (int) { return 0.5f; });
            multiband (c.multi);
            editor.selectedBand = c.selected;
            editor.tool = tool;
            // activeBand must name the band before the gesture, and afterwards that band alone
            // must differ from 0.5.
            EXPECT_EQ (editor.activeBand(), c.expectedBand);
            editortest::gesture (editor, at (30, 0.9f), { at (40, 0.9f) });
            for (int b = 0; b < numBands; ++b)
                EXPECT_EQ (band (p, b) != std::vector<float> (shapeSize, 0.5f), b == c.expectedBand)
                    << "multi " << c.multi << " tab " << c.selected << " tool " << tool << " band " << b;
        }

    // The menu and the overlay follow the same band.
    multiband (false);
    editor.selectedBand = 2;
    // With multiband off, shape 2 from the menu lands in band 0 even though tab 2 is selected.
    editor.applyMenuItem (shaperMenuIds::firstShape + 2);
    EXPECT_EQ (band (p, 0), shapeValues (2));
    EXPECT_NE (band (p, 2), shapeValues (2));
}

TEST_F (ShaperEditorFixture, AClickInTheOpenOverlayAppliesItsTileAndClosesIt)
{
    const auto& order = shapeMenuOrder();
    // The 28 entries fill the 7 x 4 grid that cellCentre assumes.
    ASSERT_EQ (order.size(), 28u);
    struct Case
    {
        const char* what;
        juce::Point<float> pos;
        int entry;  // -1: nothing applied
    };
    // (23, 21) lies 3 px left of and above the first cell's corner at (26, 24) and still counts as
    // entry 0, while points past the last column or below the last row hit nothing.
    const Case cases[] = {
        { "first tile", cellCentre (0), 0 },
        { "last tile", cellCentre (27), 27 },
        { "a middle tile", cellCentre (16), 16 },
        { "left and top margins count as the first cell", { 23.0f, 21.0f }, 0 },
        { "4 px margin right of the seventh column", { 256.0f, cellCentre (6).y }, -1 },
        { "4 px margin below the fourth row", { cellCentre (3).x, 98.0f }, -1 },
        { "outside the overlay", { 5.0f, 5.0f }, -1 },
    };
    for (const auto& c : cases)
    {
        fill (p, 0, [] (int) { return 0.5f; });
        p.shaperPresetIndex = 4;
        changes = 0;
        editor.shapesOpen = true;
        editor.tool = ShaperEditor::drawTool;
        EXPECT_EQ (editor.overlayEntryAt (c.pos), c.entry) << c.what;
        // The click is followed by a drag. Any click must close the overlay, and after a tile is
        // applied the drag must not draw over it.
        editortest::gesture (editor, c.pos, { c.pos + juce::Point<float> (30.0f, 10.0f) });
        EXPECT_FALSE (editor.shapesOpen) << c.what;
        // At least one change is reported even when no tile is hit, since the overlay still
        // closes.
        EXPECT_GE (changes, 1) << c.what;
        if (c.entry < 0)
        {
            EXPECT_EQ (band (p, 0), std::vector<float> (shapeSize, 0.5f)) << c.what << ": nothing applied, nothing drawn";
            EXPECT_EQ (p.shaperPresetIndex, 4) << c.what;
        }
        else
        {
            EXPECT_EQ (band (p, 0), shapeValues (order[(size_t) c.entry])) << c.what << ": the drag after it draws nothing";
            EXPECT_EQ (p.shaperPresetIndex, -1) << c.what;
        }
    }
}

TEST_F (ShaperEditorFixture, TheShapeMenuListsTheShapesAndTransforms)
{
    // Menu ids for shapes are the shape number plus 1, listed in shapeMenuOrder. The top level
    // lists the Shape submenu first, then one item per transform with ids from 300.
    const auto menu = buildShaperMenu();
    const auto shapes = menuprobe::subMenu (menu, "Shape");
    ASSERT_TRUE (shapes.has_value());
    juce::Array<int> expectedIds;
    juce::StringArray expectedTexts;
    for (const int s : shapeMenuOrder())
    {
        expectedIds.add (s + 1);
        expectedTexts.add (shapeNames()[s]);
    }
    EXPECT_EQ (menuprobe::ids (*shapes), expectedIds);
    EXPECT_EQ (menuprobe::texts (*shapes), expectedTexts);
    // Id 26, which would be shape 25, is not offered in the menu.
    EXPECT_FALSE (menuprobe::item (menu, 26).has_value()) << "shape 25 is for factory presets only";

    juce::Array<int> topIds;
    for (int i = 0; i < numCurveTransforms; ++i)
        topIds.add (300 + i);
    EXPECT_EQ (menuprobe::ids (menu), topIds);
    auto topTexts = transformNames();
    topTexts.insert (0, "Shape");
    EXPECT_EQ (menuprobe::texts (menu), topTexts);
}

TEST_F (ShaperEditorFixture, EveryMenuIdActsOnTheActiveBandAndReportsAChange)
{
    multiband (true);
    editor.selectedBand = 1;
    LofterisAudioProcessor reference;
    // Ids 31..298 are skipped; the loop covers the shape ids 1..29, the transform ids 300..307,
    // and the neighbours 0, 30, 299 and 308..310.
    for (int id = 0; id <= 310; ++id)
    {
        if (id > 30 && id < 299)
            continue;
        // Distinct values make any write visible, and preset 7 plus the version counter show
        // whether an id touched the processor state.
        fillDistinct (p);
        p.shaperPresetIndex = 7;
        const int version = p.laneParamsVersion.load();

        // The same transform straight on the processor of a second instance: the menu must
        // route the id to that transform on the active band and touch nothing else.
        fillDistinct (reference);
        // The reference gets the same starting data with the transform applied directly on band 1,
        // so the two results can be compared sample for sample.
        if (id >= 300 && id <= 307)
            reference.transformSidechain (1, id - 300);
        const auto before = allBands (p);

        changes = 0;
        editor.applyMenuItem (id);
        EXPECT_EQ (changes, 1) << id;
        EXPECT_EQ (band (p, 0), before[0]) << id;
        EXPECT_EQ (band (p, 2), before[2]) << id;
        // Shape ids write shape id - 1 to band 1 and clear the preset without bumping
        // laneParamsVersion. Transform ids match the reference and bump the counter. Any other id
        // changes nothing but still reports a change.
        if (id >= 1 && id <= 29)
        {
            EXPECT_EQ (band (p, 1), shapeValues (id - 1)) << id;
            EXPECT_EQ (p.shaperPresetIndex, -1) << id;
            EXPECT_EQ (p.laneParamsVersion.load(), version) << id << ": a shape bumps no counter";
        }
        else if (id >= 300 && id <= 307)
        {
            EXPECT_EQ (band (p, 1), band (reference, 1)) << id;
            EXPECT_NE (band (p, 1), before[1]) << id;
            EXPECT_EQ (p.shaperPresetIndex, -1) << id;
            EXPECT_GT (p.laneParamsVersion.load(), version) << id;
        }
        else
        {
            EXPECT_EQ (band (p, 1), before[1]) << id;
            EXPECT_EQ (p.shaperPresetIndex, 7) << id;
        }
    }
    // Flip Vertical, checked by value.
    fill (p, 1, [] (int i) { return (float) i / 255.0f; });
    editor.applyMenuItem (300);
    EXPECT_NEAR (p.sidechainShapes[1][0].load(), 1.0f, 1e-6f);
    EXPECT_NEAR (p.sidechainShapes[1][255].load(), 0.0f, 1e-6f);
}

TEST_F (ShaperEditorFixture, APlotOfNoSizeTakesNoEditAndStoresNoNan)
{
    for (const auto size : { juce::Point<int> (20, 10), juce::Point<int> (24, 200), juce::Point<int> (300, 20),
                             juce::Point<int> (0, 0), juce::Point<int> (40, 30) })
    {
        editor.setSize (size.x, size.y);
        fillDistinct (p);
        const auto before = allBands (p);
        // The margins take 24 px of width and 20 px of height (280 x 120 leaves 256 x 100), so at
        // or below those sizes the plot has no pixels. Only 40 x 30 is large enough, and there
        // only finiteness is checked.
        const bool tooSmall = size.x <= 24 || size.y <= 20;
        for (const int tool : { ShaperEditor::pointsTool, ShaperEditor::drawTool, ShaperEditor::lineTool, ShaperEditor::stepTool })
        {
            editor.tool = tool;
            for (const auto pos : { juce::Point<float> (5.0f, 5.0f), juce::Point<float> (12.0f, 10.0f),
                                    juce::Point<float> (-3.0f, 50.0f), juce::Point<float> (15.0f, 4.0f) })
            {
                editortest::gesture (editor, pos, { pos + juce::Point<float> (3.0f, 2.0f) });
                // The overlay is reopened before each click, so clicks on the open overlay are
                // tried at every size too.
                editor.shapesOpen = true;
                editortest::click (editor, pos);
            }
        }
        EXPECT_FALSE (anyNotFinite (p)) << size.x << " x " << size.y;
        if (tooSmall)
        {
            EXPECT_EQ (allBands (p), before) << size.x << " x " << size.y;
        }
    }
    editor.setSize (20, 10);
    // At 20 x 10, a point that is inside the first cell at the usual size maps to no entry.
    EXPECT_EQ (editor.overlayEntryAt ({ 22.0f, 20.0f }), -1);
}

TEST_F (ShaperEditorFixture, ThePlayheadStandsAtTheCycleFraction)
{
    struct Case
    {
        double beat;
        int lengthIndex;
        float phase;
    };
    // Phases wrap into [0, 1), including negative beats: at index 2, beat -0.25 gives 0.75. An
    // index of 99 reads like index 7, -1e-18 must give 0 rather than round to 1, and NaN gives 0.
    const Case cases[] = {
        { 0.0, 2, 0.0f },    { 0.25, 2, 0.25f },  { 5.5, 2, 0.5f },    { 3.0, 4, 0.75f },   { -0.25, 2, 0.75f },
        { -1.0, 4, 0.75f },  { -1e-18, 2, 0.0f }, { 1.0, 6, 0.0f },    { 0.5, 7, 0.75f },   { 0.1, 0, 0.4f },
        { 0.5, 99, 0.75f },  { 2.0, -3, 0.0f },   { std::numeric_limits<double>::quiet_NaN(), 2, 0.0f },
    };
    for (const auto& c : cases)
    {
        const float phase = ShaperEditor::cyclePhase (c.beat, c.lengthIndex);
        EXPECT_NEAR (phase, c.phase, 1e-4f) << c.beat << " at length " << c.lengthIndex;
        EXPECT_TRUE (phase >= 0.0f && phase < 1.0f) << c.beat;
    }

    // Drawn: a count-in beat of -0.5 on a 1/4 cycle puts the line half way.
    fill (p, 0, [] (int) { return 0.0f; });
    pagekit::hostSets (p.parameters, "scLen", 2.0f);
    p.hostBeat.store (-0.5);
    p.isPlaying.store (true);
    juce::Image image (juce::Image::ARGB, shaperTestWidth, shaperTestHeight, true);
    {
        juce::Graphics g (image);
        editor.paint (g);
    }
    // Column 12 + 128 is the middle of the plot, where phase 0.5 falls. The band is filled with 0
    // so its curve lies along the bottom, away from row 50, leaving the playhead line as the only
    // bright pixel there.
    const int x = 12 + 128;
    EXPECT_GT (image.getPixelAt (x, 50).getBrightness(), 0.7f);
    EXPECT_LT (image.getPixelAt (x + 3, 50).getBrightness(), 0.5f);
    p.isPlaying.store (false);
}

TEST_F (ShaperEditorFixture, PaintsTheActiveBandInItsColourAndTheOverlayOverIt)
{
    const auto paintNow = [this]
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paint (g);
        return image;
    };
    // Full volume in every band: the line runs along the top of the plot (y 10).
    for (int b = 0; b < numBands; ++b)
        fill (p, b, [] (int) { return 1.0f; });
    struct Case
    {
        bool multi;
        int selected;
        juce::uint32 colour;
    };
    // With multiband off, both tabs paint in the same colour; with it on, each tab paints its
    // band's own colour.
    for (const Case c : { Case { false, 0, 0xff3fd1ff }, Case { true, 0, 0xffff6b6b }, Case { true, 1, 0xffffd23f },
                          Case { false, 1, 0xff3fd1ff } })
    {
        multiband (c.multi);
        editor.selectedBand = c.selected;
        const auto image = paintNow();
        EXPECT_TRUE (editortest::near (image.getPixelAt (200, 10), juce::Colour (c.colour), 12))
            << c.multi << " " << c.selected << ": " << image.getPixelAt (200, 10).toDisplayString (true);
    }

    // The open overlay covers the plot with its tiles.
    multiband (false);
    // The editor is enlarged before painting with the overlay closed and open, so the tiles are
    // big enough to sample a pixel beside their preview.
    editor.setSize (600, 300);
    const auto closed = paintNow();
    editor.shapesOpen = true;
    const auto open = paintNow();
    // Left of the tile's preview, above its name.
    const auto tile = editor.overlayTile (0);
    const juce::Point<int> tileCorner { (int) tile.getX() + 3, (int) tile.getCentreY() - 5 };
    EXPECT_NE (closed.getPixelAt (tileCorner.x, tileCorner.y), open.getPixelAt (tileCorner.x, tileCorner.y));
    // The sampled point inside the open tile shows theme colour 1.
    EXPECT_TRUE (editortest::near (open.getPixelAt (tileCorner.x, tileCorner.y), ui::currentTheme()[1], 6));
}

namespace
{
struct ShaperPointsFixture : ShaperEditorFixture
{
    ShaperPointsFixture() { editor.tool = ShaperEditor::pointsTool; }

    // The screen position of a point at curve x (0..1) and value v.
    static juce::Point<float> pointAt (float x, float v) { return { 12.0f + x * 256.0f, 110.0f - v * 100.0f }; }

    // Returns the first index of the band's largest value.
    int peakIndex() const
    {
        const auto v = band (p, 0);
        return (int) (std::max_element (v.begin(), v.end()) - v.begin());
    }
};
} // namespace

TEST_F (ShaperPointsFixture, AClickInsertsAPointOnTheGridOrExactlyWithCtrl)
{
    struct Case
    {
        int gridSteps;
        juce::ModifierKeys mods;
        float expectedX;
    };
    // The click sits at about 0.3926. On a 16-step grid that is 6.28 steps, which snaps to 6/16.
    // On 4 steps it is 1.57, which snaps to 0.5. On 32 steps it is 12.56, which snaps to 13/32.
    // With the command modifier it stays unsnapped.
    const float clickX = 100.5f / 256.0f;
    const Case cases[] = {
        { 16, editortest::left, 6.0f / 16.0f },
        { 4, editortest::left, 0.5f },
        { 32, editortest::left, 13.0f / 32.0f },
        { 16, editortest::left.withFlags (juce::ModifierKeys::commandModifier), clickX },
    };
    for (const auto& c : cases)
    {
        fill (p, 0, [] (int) { return 0.5f; });
        p.shaperPresetIndex = 4;
        changes = 0;
        editor.gridSteps = c.gridSteps;
        editortest::click (editor, pointAt (clickX, 0.9f), c.mods);
        EXPECT_NEAR ((float) peakIndex(), c.expectedX * 255.0f, 1.0f) << c.gridSteps;
        EXPECT_NEAR (p.sidechainShapes[0][peakIndex()].load(), 0.9f, 0.02f) << c.gridSteps;
        // Inserting a point raises the curve only around the point; both ends stay at 0.5.
        EXPECT_NEAR (p.sidechainShapes[0][0].load(), 0.5f, 0.01f);
        EXPECT_NEAR (p.sidechainShapes[0][255].load(), 0.5f, 0.01f);
        EXPECT_EQ (p.shaperPresetIndex, -1);
        EXPECT_GE (changes, 1);
        EXPECT_FALSE (anyNotFinite (p));
    }
}

TEST_F (ShaperPointsFixture, ADragMovesAPointAndARightOrDoubleClickDeletesIt)
{
    fill (p, 0, [] (int) { return 0.5f; });
    editortest::click (editor, pointAt (0.375f, 0.9f));
    ASSERT_NEAR ((float) peakIndex(), 0.375f * 255.0f, 1.0f);

    // Drag the new point down and to the right: the curve dips there instead.
    editortest::gesture (editor, pointAt (0.375f, 0.9f), { pointAt (0.5f, 0.5f), pointAt (0.625f, 0.2f) });
    const auto moved = band (p, 0);
    // After the drag, the lowest sample is at 0.625 with value 0.2 and no sample is left near 0.9,
    // so the point moved rather than being copied.
    const auto lowest = std::min_element (moved.begin(), moved.end()) - moved.begin();
    EXPECT_NEAR ((float) lowest, 0.625f * 255.0f, 1.0f);
    EXPECT_NEAR (moved[(size_t) lowest], 0.2f, 0.02f);
    EXPECT_LT (*std::max_element (moved.begin(), moved.end()), 0.52f) << "the peak went with the point";

    // A right click on the point deletes it; so does a double click on another.
    editortest::click (editor, pointAt (0.625f, 0.2f), editortest::right);
    for (int i = 0; i < shapeSize; ++i)
        ASSERT_NEAR (p.sidechainShapes[0][i].load(), 0.5f, 0.01f) << i;

    editortest::click (editor, pointAt (0.25f, 0.1f));
    // Sample 64 is about 0.25 * 255, where the new low point sits.
    ASSERT_LT (p.sidechainShapes[0][64].load(), 0.15f);
    const auto dot = pointAt (0.25f, 0.1f);
    // A click count of 2 makes this a double click on the point.
    editor.mouseDoubleClick (editortest::mouseAt (editor, dot, dot, editortest::left, false, 2));
    for (int i = 0; i < shapeSize; ++i)
        ASSERT_NEAR (p.sidechainShapes[0][i].load(), 0.5f, 0.01f) << i;

    // The other tools pass no double click on.
    editortest::click (editor, pointAt (0.25f, 0.1f));
    editor.tool = ShaperEditor::drawTool;
    // With the draw tool the same double click must leave the point, and its dip, in place.
    editor.mouseDoubleClick (editortest::mouseAt (editor, dot, dot, editortest::left, false, 2));
    EXPECT_LT (p.sidechainShapes[0][64].load(), 0.15f);
}

TEST_F (ShaperPointsFixture, ARightClickOnEmptySpaceOpensTheShapeMenuAndItsDismissalReportsAChange)
{
    fill (p, 0, [] (int) { return 0.5f; });
    // The editor goes on the desktop with focus so that a popup menu can open over it.
    editor.setTopLeftPosition (100, 100);
    ASSERT_TRUE (testpump::showFocused (editor));
    auto* modal = juce::ModalComponentManager::getInstance();
    ASSERT_EQ (modal->getNumModalComponents(), 0);

    editortest::click (editor, pointAt (0.5f, 0.9f), editortest::right);
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr) << "the shape menu is open";
    ASSERT_TRUE (testpump::untilMenusLookedAgain());
    EXPECT_GT (modal->getNumModalComponents(), 0) << "the shape menu stays open";
    EXPECT_EQ (band (p, 0), std::vector<float> (shapeSize, 0.5f)) << "a right click adds no point";

    changes = 0;
    // deletedAfter dismisses every open menu and requires the menu component to be deleted.
    ASSERT_TRUE (testpump::deletedAfter (menu, [] { juce::PopupMenu::dismissAllActiveMenus(); })) << "the menu stayed open";
    EXPECT_EQ (modal->getNumModalComponents(), 0);
    EXPECT_EQ (changes, 1) << "the dismissed menu reports a change";
    EXPECT_EQ (band (p, 0), std::vector<float> (shapeSize, 0.5f));
    // Taken off the desktop before the fixture is destroyed.
    editor.removeFromDesktop();
}
