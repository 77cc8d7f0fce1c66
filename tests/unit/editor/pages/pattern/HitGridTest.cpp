/*
 * Drives a HitGrid bound to a real processor with synthetic mouse events, then checks the hit list
 * the processor ends up with. It also checks the grid's cursor, hit-end lookup, beat mapping and a
 * rendered snapshot. The fixture sizes the grid so its cells start 50 px in and 20 px down, in 8
 * rows of 40 px, each row one bar of 4 beats at 160 px a beat. It clears the hits before every
 * test. Tests either use the shared click and gesture helpers or call mouseDown, mouseDrag and
 * mouseUp in that order themselves, then read the beats back in the processor's order.
 */
#include "../../EditorMouse.h"
#include "BigEditorTestKit.h"

#include "editor/Theme.h"
#include "editor/pages/pattern/HitGrid.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
// Left button with Alt held; the drag test uses it to erase what a drag sweeps instead of
// painting.
const juce::ModifierKeys altLeft = left.withFlags (juce::ModifierKeys::altModifier);

// A grid 640 px wide and 320 px high: 160 px a beat, 40 px a row.
struct HitGridFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    HitGrid grid { processor };
    // Counts onMenu calls, so a right click that opens the menu can be told from one that erases.
    int menus = 0;

    static constexpr float beatPx = 160.0f, rowPx = 40.0f;

    HitGridFixture()
    {
        // The extra 50 + 6 px across and 20 + 4 px down surround the 640 x 320 cells; the margin
        // tests press inside this border.
        grid.setSize (50 + 640 + 6, 20 + 320 + 4);
        grid.onMenu = [this] { ++menus; };
        setBars (3);  // 8 bars
        // Clears after the length change so every test starts from an empty hit list.
        processor.clearHits();
    }

    // The length parameter takes a choice index; 1 gives 2 bars and 3 gives 8, as the tests' own
    // notes read.
    void setBars (int lengthIndex) { processor.setParam ("length", (float) lengthIndex); }

    // The middle of row `row` at `beat` beats into its bar.
    static juce::Point<float> at (int row, double beat)
    {
        // Example: at (2, 1.5) gives x = 50 + 1.5 * 160 = 290 and y = 20 + 80 + 20 = 120.
        return { 50.0f + (float) beat * beatPx, 20.0f + (float) row * rowPx + rowPx / 2 };
    }

    // Beats of the processor's current hits, in the order it returns them; holds and the other
    // fields are dropped.
    std::vector<double> beats() const
    {
        std::vector<double> b;
        for (const auto& hit : processor.currentHitEvents())
            b.push_back (hit.beat);
        return b;
    }

    void hitsAt (std::initializer_list<double> list)
    {
        std::vector<lft::Hit> hits;
        for (double b : list)
            hits.push_back ({ b, 0.0, 1.0f, 0.0 });
        processor.setHitEvents (hits);
    }
};

void expectBeats (const std::vector<double>& actual, std::vector<double> expected, const char* what)
{
    // Size is checked first and fatally, so the loop below never reads past the end of actual.
    ASSERT_EQ (actual.size(), expected.size()) << what;
    // A 1e-9 tolerance absorbs floating error from snapping, for example to steps of 1/3 beat.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-9) << what << " #" << i;
}
} // namespace

TEST_F (HitGridFixture, PressesInTheMarginActOnTheNearestRowAndBarEnd)
{
    struct Case
    {
        const char* what;
        juce::Point<float> position;
        std::vector<double> expected;
    };
    // Cells span x 50..690 and y 20..340. A press just outside is pulled onto the nearest row,
    // clamped into its bar and snapped down to its quarter-beat step. Example: (100, 18) is 50 px
    // in, 0.3125 beats, snapping to 0.25 in row 0. (691.9, 40) clamps to the end of bar 1 and
    // lands on its last step, 3.75. x = 690 at y = 60 is already row 1, giving 4 + 3.75.
    const Case cases[] = {
        { "2 px left of the grid: the bar's start", { 48.0f, 40.0f }, { 0.0 } },
        { "past the margin: nothing", { 47.9f, 40.0f }, {} },
        { "right margin: the bar's last step", { 50.0f + 640.0f + 1.9f, 40.0f }, { 3.75 } },
        { "at the right edge: the bar's last step", { 50.0f + 640.0f, 60.0f }, { 7.75 } },
        { "top margin: the first row", { 100.0f, 18.0f }, { 0.25 } },
        { "bottom margin: the last row", { 60.0f, 20.0f + 320.0f + 1.0f }, { 28.0 } },
        { "past the bottom margin: nothing", { 60.0f, 20.0f + 320.0f + 2.0f }, {} },
    };
    for (const auto& c : cases)
    {
        // Each case starts empty so only its own press is counted.
        processor.clearHits();
        click (grid, c.position);
        expectBeats (beats(), c.expected, c.what);
    }

    // A right click in the margin finds no hit and never opens the menu there.
    click (grid, { 48.5f, 40.0f }, right);
    EXPECT_EQ (menus, 0);
}

TEST_F (HitGridFixture, RowsPastTheBuildActOnItsLastBar)
{
    setBars (1);  // 2 bars
    processor.clearHits();
    // Row 5 lies past the second and last bar, so the press maps into bar 2: 4 + 1 = 5 beats.
    click (grid, at (5, 1.0));
    expectBeats (beats(), { 5.0 }, "row 6 of a 2-bar build: bar 2");

    // A page beyond the build lands past its end, where nothing is added.
    grid.page = 1;
    // A page after the first starts beyond a 2-bar build, so the list still holds only the earlier
    // hit.
    click (grid, at (0, 1.0));
    expectBeats (beats(), { 5.0 }, "page 2 of 2 bars");
}

TEST_F (HitGridFixture, RightClicksEraseHitsOrOpenTheMenu)
{
    struct Case
    {
        const char* what;
        double beat;            // into bar 1
        juce::Point<float> move;  // before the release
        std::vector<double> expected;
        int expectedMenus;
    };
    // Each case starts from hits at 1 and 2 in bar 1. A right press on a hit, or within 0.02 beats
    // of one, erases it. On empty space the menu opens on release unless the pointer moved 5 px or
    // more: (4, 0) is 4 px away, (3, 4) is 5 px.
    const Case cases[] = {
        { "on a hit: erased, no menu", 1.0, {}, { 2.0 }, 0 },
        { "within 0.02 beats of a hit: erased", 2.015, {}, { 1.0 }, 0 },
        { "empty space: the menu", 3.0, {}, { 1.0, 2.0 }, 1 },
        { "empty space, 4 px of movement: the menu", 3.0, { 4.0f, 0.0f }, { 1.0, 2.0 }, 1 },
        { "empty space, 5 px of movement: no menu", 3.0, { 3.0f, 4.0f }, { 1.0, 2.0 }, 0 },
    };
    for (const auto& c : cases)
    {
        // Hits and the menu counter are reset per case so each expectation stands alone.
        hitsAt ({ 1.0, 2.0 });
        menus = 0;
        const auto down = at (0, c.beat);
        // One right-button press at down, one move to down + move, then the release.
        gesture (grid, down, { down + c.move }, right);
        expectBeats (beats(), c.expected, c.what);
        EXPECT_EQ (menus, c.expectedMenus) << c.what;
    }

    // Inside a hold counts as on the hit.
    processor.setHitEvents ({ { 1.0, 0.0, 1.0f, 2.0 } });
    // The 2-beat hold stretches the hit at 1 to beat 3, so 2.5 falls inside it and the hit goes.
    click (grid, at (0, 2.5), right);
    EXPECT_TRUE (beats().empty());
}

TEST_F (HitGridFixture, PressesAddOneHitAndNoneWithinHalfAStep)
{
    struct Case
    {
        const char* what;
        double beat;
        std::vector<double> expected;
    };
    // One hit off the step grid at 1.1 probes the half-step rule: with quarter-beat steps, 0.1
    // beats away is refused and 0.15 is added, either side of 0.125.
    hitsAt ({ 1.1 });
    // Presses snap down to their step's start, so 2.1 and 2.2 both give 2.0 and the second adds
    // nothing; the cases run in order on the same list.
    const Case cases[] = {
        { "an empty step: one hit at its start", 2.1, { 1.1, 2.0 } },
        { "the same step again: none", 2.2, { 1.1, 2.0 } },
        { "a step 0.1 beat from a hit: none", 1.0, { 1.1, 2.0 } },
        { "a step 0.15 beat from a hit: one", 1.25, { 1.1, 1.25, 2.0 } },
    };
    for (const auto& c : cases)
    {
        click (grid, at (0, c.beat));
        expectBeats (beats(), c.expected, c.what);
    }
}

TEST_F (HitGridFixture, DragsPaintEveryStepBetweenPressAndMouseEitherWay)
{
    struct Case
    {
        const char* what;
        juce::Point<float> from, to;
        juce::ModifierKeys mods;
        std::vector<double> expected;
    };
    // Every quarter-beat step between the two points gets a hit, whichever way the drag goes; 3.1
    // snaps down to 3.0, the last one. Across rows the steps carry on through the bar line: row 0
    // beat 3.5 to row 1 beat 0.5 is beats 3.5 to 4.5.
    const Case cases[] = {
        { "rightwards", at (0, 2.0), at (0, 3.1), left, { 2.0, 2.25, 2.5, 2.75, 3.0 } },
        { "leftwards", at (0, 3.1), at (0, 2.0), left, { 2.0, 2.25, 2.5, 2.75, 3.0 } },
        { "into the next bar", at (0, 3.5), at (1, 0.5), left, { 3.5, 3.75, 4.0, 4.25, 4.5 } },
    };
    for (const auto& c : cases)
    {
        processor.clearHits();
        gesture (grid, c.from, { c.to }, c.mods);
        expectBeats (beats(), c.expected, c.what);
    }

    // Alt erases what the drag sweeps once it has moved.
    hitsAt ({ 0.0, 1.0, 2.0, 3.0 });
    // Sweeping 0.9 to 2.2 covers the hits at 1 and 2 and leaves those at 0 and 3.
    gesture (grid, at (0, 0.9), { at (0, 2.2) }, altLeft);
    expectBeats (beats(), { 0.0, 3.0 }, "Alt drag");
}

TEST_F (HitGridFixture, HoldsFollowTheEndNeverUnderAStepAndSwallowedHitsReturn)
{
    // Four hits with no hold; each one's end handle sits one quarter beat after its start.
    hitsAt ({ 0.0, 1.0, 2.0, 3.0 });
    // The first hit's end: a sixteenth after its start.
    const auto end = at (0, 0.25);
    // hitEndAt gives index 0 up to 6 px right of the first hit's end and -1 at 6.5 px.
    ASSERT_EQ (grid.hitEndAt (end), 0);
    ASSERT_EQ (grid.hitEndAt (end + juce::Point<float> (6.0f, 0.0f)), 0);
    ASSERT_EQ (grid.hitEndAt (end + juce::Point<float> (6.5f, 0.0f)), -1);
    // Over an end the pointer becomes the left-right resize cursor.
    grid.mouseMove (mouseAt (grid, end, end, {}, false));
    EXPECT_EQ (grid.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    grid.mouseMove (mouseAt (grid, at (0, 0.6), at (0, 0.6), {}, false));
    EXPECT_EQ (grid.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    struct Step
    {
        double toBeat;
        double expectedHold;
        std::vector<double> expected;
    };
    // The drags run in order within one hold gesture. The end snaps to the nearest quarter beat
    // (1.4 gives 1.5, 0.6 gives 0.5) and never below 0.25. Hits inside the hold leave the list
    // while it covers them and return when it shrinks: at 2.5 the hits at 1 and 2 are gone, at 1.5
    // only the one at 1.
    const Step steps[] = {
        { 2.55, 2.5, { 0.0, 3.0 } },        // covers the hits at 1 and 2
        { 1.4, 1.5, { 0.0, 2.0, 3.0 } },    // the hit at 2 is back
        { -1.0, 0.25, { 0.0, 1.0, 2.0, 3.0 } },  // never under a step; every hit is back
        { 0.6, 0.5, { 0.0, 1.0, 2.0, 3.0 } },
    };
    // The press lands on the first hit's end, which starts a hold drag rather than painting.
    grid.mouseDown (mouseAt (grid, end, end, left, false));
    for (const auto& s : steps)
    {
        // Each drag keeps end as its press position, as a real drag does.
        grid.mouseDrag (mouseAt (grid, at (0, s.toBeat), end, left, true));
        const auto hits = processor.currentHitEvents();
        expectBeats (beats(), s.expected, "hold step");
        // Stops before hits[0] is read from an empty list.
        ASSERT_FALSE (hits.empty());
        EXPECT_NEAR (hits[0].hold, s.expectedHold, 1.0e-9) << s.toBeat;
    }
    grid.mouseUp (mouseAt (grid, at (0, 0.6), end, {}, true));
    // The release keeps the last dragged hold of 0.5.
    EXPECT_NEAR (processor.currentHitEvents()[0].hold, 0.5, 1.0e-9);
}

TEST_F (HitGridFixture, ARefusedPressStartsNoGesture)
{
    click (grid, at (0, 1.0));  // a painting press before
    // x = 10 is 40 px left of the cells, far past the margin, so this press is refused.
    const juce::Point<float> outside { 10.0f, 200.0f };
    grid.mouseDown (mouseAt (grid, outside, outside, left, false));
    grid.mouseDrag (mouseAt (grid, at (0, 3.0), outside, left, true));
    grid.mouseUp (mouseAt (grid, at (0, 3.0), outside, {}, true));
    // The drag and release still reach the grid; the list must hold only the earlier press's hit.
    expectBeats (beats(), { 1.0 }, "nothing painted from the earlier press");

    // A refused right press opens no menu either.
    grid.mouseDown (mouseAt (grid, outside, outside, right, false));
    grid.mouseUp (mouseAt (grid, at (0, 3.0), outside, {}, false));
    EXPECT_EQ (menus, 0);
}

TEST_F (HitGridFixture, AGridWithoutRoomTakesNothing)
{
    // Each size leaves no cell area: 56 - 50 - 6 = 0 px across, 24 - 20 - 4 = 0 px down, and 10 x
    // 10 is negative both ways.
    for (auto size : { juce::Point<int> (56, 300), juce::Point<int> (600, 24), juce::Point<int> (10, 10) })
    {
        grid.setSize (size.x, size.y);
        processor.clearHits();
        // A left drag, a right click and a hover at the cells' corner must add nothing and open no
        // menu.
        gesture (grid, { 50.0f, 20.0f }, { { 52.0f, 21.0f } });
        gesture (grid, { 49.0f, 19.0f }, {}, right);
        grid.mouseMove (mouseAt (grid, { 50.0f, 20.0f }, { 50.0f, 20.0f }, {}, false));
        EXPECT_TRUE (beats().empty()) << size.x << " x " << size.y;
        EXPECT_EQ (menus, 0);
        // With zero or negative room, beatAt must still return a finite beat, not an infinity or
        // NaN.
        EXPECT_TRUE (std::isfinite (grid.beatAt ({ 50.0f, 20.0f }, true)));
    }
}

TEST_F (HitGridFixture, BeatAtClampsRowsAndBarFraction)
{
    struct Case
    {
        juce::Point<float> position;
        bool snap;
        double expected;
    };
    // Steps of one third of a beat, so snapped and raw beats differ.
    grid.grid = 1.0 / 3.0;
    // Row r starts at beat 4r. Unsnapped, row 2 at 1.9 is 9.9; snapped down to thirds, floor(9.9 *
    // 3) / 3 = 29/3. Past the right edge the bar fraction is held at 0.9999, so the beat stays in
    // bar 1. Above and left of the cells both row and fraction clamp to 0. Far below, the row
    // clamps to 7 and 10 px in adds 4 * 10/640.
    const Case cases[] = {
        { at (2, 1.9), false, 9.9 },
        { at (2, 1.9), true, 29.0 / 3.0 },
        { { 50.0f + 700.0f, 30.0f }, false, 4.0 * 0.9999 },
        { { 20.0f, -50.0f }, false, 0.0 },
        { { 60.0f, 1000.0f }, false, 28.0 + 4.0 * 10.0 / 640.0 },
        { at (1, 2.0), true, 6.0 },  // on a grid line: the line itself
    };
    for (const auto& c : cases)
        EXPECT_NEAR (grid.beatAt (c.position, c.snap), c.expected, 1.0e-5) << c.position.toString();
}

TEST_F (HitGridFixture, SnapshotShowsEndGapCellsHeldHitsAndThePlayhead)
{
    setBars (1);          // 2 bars: rows 3..8 past the build
    processor.setParam ("dropGap", 4.0f);  // 2 beats
    // A hit at 0 held 2.5 beats and a plain hit at 3.
    processor.setHitEvents ({ { 0.0, 0.0, 1.0f, 2.5 }, { 3.0, 0.0, 1.0f, 0.0 } });
    processor.buildBeat = 5.0;
    processor.isPlaying = true;
    // With playback on at build beat 5, this places the head before painting.
    grid.movePlayhead();  // the editor's tick

    const auto& theme = ui::currentTheme();
    const auto image = bigeditortest::render (grid);
    writeSnapshot (image, "hit-grid");

    const auto pixel = [&] (juce::Point<float> p) { return image.getPixelAt ((int) p.x, (int) p.y); };
    // Cell colours over black: the theme's first colour at alpha 0xbf inside the build and 0x40
    // past it.
    const auto cellColour = [&] (int alpha) { return juce::Colours::black.overlaidWith (theme[0].withAlpha ((juce::uint8) alpha)); };
    const auto endGap = juce::Colours::black.overlaidWith (juce::Colour (0x1fff0000));

    // Row 2 (beats 4..8): cells from beat 6 on lie in the end gap.
    EXPECT_TRUE (near (pixel (at (1, 2.6) + juce::Point<float> (0.0f, -12.0f)), endGap)) << "an end-gap cell";
    EXPECT_TRUE (near (pixel (at (1, 0.6) + juce::Point<float> (0.0f, -12.0f)), cellColour (0xbf))) << "a cell before it";
    // Row 4 of a 2-bar build is bar 5, past the build, so it takes the alpha 0x40 cell colour.
    EXPECT_TRUE (near (pixel (at (4, 2.0)), cellColour (0x40))) << "a row past the build";

    // The held hit: its body at alpha A6, its end handle darkened, where the hold ends.
    const auto heldBody = pixel (at (0, 1.2) + juce::Point<float> (0.0f, 10.0f));
    EXPECT_TRUE (near (heldBody, juce::Colours::black.overlaidWith (theme[3].withAlpha ((juce::uint8) 0xa6)), 8));
    // 3 px left of x for beat 2.5, where the 0..2.5 hold ends, is the handle; 4 px right of it is
    // an ordinary cell.
    const auto handle = pixel (at (0, 2.5) + juce::Point<float> (-3.0f, 10.0f));
    EXPECT_LT (handle.getBrightness(), heldBody.getBrightness()) << "the end handle";
    EXPECT_TRUE (near (pixel (at (0, 2.5) + juce::Point<float> (4.0f, 10.0f)), cellColour (0xbf), 8)) << "nothing past the hold";

    // The play head at beat 5: row 2, one beat in, the full row height.
    const auto head = at (1, 1.0);
    // Beat 5 is row 1 at x = 50 + 160 = 210; brightness at the row's top, y 60.5, and at its
    // middle shows the head spans the row.
    EXPECT_GT (pixel ({ head.x + 0.5f, 20.0f + rowPx + 0.5f }).getBrightness(), 0.8f);
    EXPECT_GT (pixel ({ head.x + 0.5f, head.y }).getBrightness(), 0.8f);
}
