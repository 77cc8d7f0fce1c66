/*
 * Tests CurvePointEditor through a fixture that plays the host: it owns the point list, lends it
 * to the editor through getPoints, takes every write back through setPoints, and counts writes and
 * menu calls. Every mouse event is forwarded together with a fixed area, and the at helper maps
 * 0..1 point coordinates to pixels in that area, with y growing upward. The tests feed presses,
 * drags, releases and double clicks in the order the framework sends them. They check the hit
 * margins, grid and value snapping, clamping between neighbours, bending by handle drags,
 * deletion, the menu and painting.
 */
#include "../../EditorMouse.h"

#include "editor/Theme.h"
#include "editor/pages/common/CurvePointEditor.h"
#include "processor/CurvePoints.h"

#include <gtest/gtest.h>

using namespace editortest;
using Point = LofterisAudioProcessor::CurvePoint;

namespace
{
// The command flag is the one that keeps the exact mouse x instead of snapping it to the grid, as
// the Ctrl cases below expect.
const juce::ModifierKeys ctrlLeft = left.withFlags (juce::ModifierKeys::commandModifier);

// The point editor in a host of the simplest kind: the list lives in the host, and the host
// forwards its own mouse events together with the area the line is shown in.
struct PointEditorFixture : ::testing::Test
{
    juce::Component surface;
    CurvePointEditor editor;
    // Each point is x, y and the segment's curve. Many tests replace this two-point rising list
    // before they act.
    std::vector<Point> list { { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.8f, 0.0f } };
    // writes counts setPoints calls, so a zero proves that a refused gesture changed nothing.
    // menus counts onMenu calls.
    int writes = 0, menus = 0;
    // 400 by 200 pixels, so one unit of x is 400 px and one unit of y is 200 px. The bottom edge
    // is at 220.
    juce::Rectangle<float> area { 10.0f, 20.0f, 400.0f, 200.0f };

    PointEditorFixture()
    {
        surface.setSize (500, 300);
        editor.getPoints = [this] { return list; };
        // Every write replaces the whole list, so the fixture's list is always the editor's latest
        // result.
        editor.setPoints = [this] (std::vector<Point> p) { list = std::move (p); ++writes; };
        editor.onMenu = [this] { ++menus; };
        // With 16 steps, a snapped x of 0.3037 becomes 5/16, because 0.3037 × 16 = 4.86 rounds to
        // 5.
        editor.gridSteps = 16;
    }

    // For example, at (0.5, 0.5) gives (10 + 200, 220 − 100) = (210, 120).
    juce::Point<float> at (float x, float y) const { return { area.getX() + x * area.getWidth(), area.getBottom() - y * area.getHeight() }; }
    juce::Point<float> on (const Point& p) const { return at (p.x, p.y); }

    bool press (juce::Point<float> p, juce::ModifierKeys mods = left) { return editor.mouseDown (mouseAt (surface, p, p, mods, false), area); }
    void dragTo (juce::Point<float> down, juce::Point<float> p, juce::ModifierKeys mods = left) { editor.mouseDrag (mouseAt (surface, p, down, mods, true), area); }
    void release (juce::Point<float> down, juce::Point<float> p, juce::ModifierKeys mods = left)
    {
        // A mouse-up carries no buttons, so they are stripped from the modifiers.
        editor.mouseUp (mouseAt (surface, p, down, mods.withoutMouseButtons(), p != down), area);
    }
    bool doubleClick (juce::Point<float> p) { return editor.mouseDoubleClick (mouseAt (surface, p, p, left, false, 2), area); }

    // A whole gesture as the host forwards it: the drags and release only when the press was taken.
    bool gesture (juce::Point<float> down, std::initializer_list<juce::Point<float>> path, juce::ModifierKeys mods = left)
    {
        // A host forwards the rest of a gesture only after the editor takes the press, so a
        // refused press ends it here.
        if (! press (down, mods))
            return false;
        auto last = down;
        for (auto p : path)
            dragTo (down, last = p, mods);
        release (down, last, mods);
        return true;
    }
    bool click (juce::Point<float> p, juce::ModifierKeys mods = left) { return gesture (p, {}, mods); }
};
} // namespace

TEST_F (PointEditorFixture, PressesAreTakenWithinSixPixelsOfTheArea)
{
    struct Case
    {
        const char* what;
        juce::Point<float> position;
        bool taken;
    };
    // The margin is 6 px on every side, but only the left and top edges include it. The right edge
    // is 410 + 6 = 416, which is refused, while 415.9 is taken.
    const Case cases[] = {
        { "left margin edge", { area.getX() - 6.0f, 100.0f }, true },
        { "past the left margin", { area.getX() - 6.1f, 100.0f }, false },
        { "top margin edge", { 100.0f, area.getY() - 6.0f }, true },
        { "right margin edge is outside", { area.getRight() + 6.0f, 100.0f }, false },
        { "just inside the right margin", { area.getRight() + 5.9f, 100.0f }, true },
        { "bottom margin edge is outside", { 100.0f, area.getBottom() + 6.0f }, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (press (c.position), c.taken) << c.what;
        // Releasing after every press returns the editor to rest before the next case.
        release (c.position, c.position);
    }

    // Without a getter there is nothing to edit, so the press is refused.
    editor.getPoints = nullptr;
    EXPECT_FALSE (press (at (0.5f, 0.5f))) << "no list to edit";
}

TEST_F (PointEditorFixture, AreasWithoutWidthOrHeightTakeNothing)
{
    // Zero width, zero height and negative width.
    const juce::Rectangle<float> empties[] = { { 10.0f, 20.0f, 0.0f, 200.0f }, { 10.0f, 20.0f, 400.0f, 0.0f },
                                               { 10.0f, 20.0f, -5.0f, 200.0f } };
    // Three points give an inner point that a refused drag or double click could otherwise move or
    // delete.
    list = { { 0.0f, 0.2f, 0.0f }, { 0.5f, 0.5f, 0.0f }, { 1.0f, 0.8f, 0.0f } };
    const auto before = list;
    for (const auto& empty : empties)
    {
        area = empty;
        const juce::Point<float> p { 10.0f, 20.0f };
        EXPECT_FALSE (press (p));
        dragTo (p, { 50.0f, 60.0f });
        release (p, p);
        EXPECT_FALSE (doubleClick (p));
    }
    EXPECT_EQ (writes, 0);
    ASSERT_EQ (list.size(), before.size());
    // A zero-width area must not turn into NaN coordinates written into the points.
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_TRUE (std::isfinite (list[i].x) && std::isfinite (list[i].y));
}

TEST_F (PointEditorFixture, PointAtTakesTheNearestWithinEightPixels)
{
    list = { { 0.0f, 0.5f, 0.0f }, { 0.03f, 0.5f, 0.0f }, { 1.0f, 0.5f, 0.0f } };  // 12 px apart
    // pointAt reads editor.points directly rather than going through the getter.
    editor.points = list;
    const float x0 = at (0.0f, 0.5f).x, y = at (0.0f, 0.5f).y;
    struct Case
    {
        float dx, dy;
        int expected;
    };
    // The points lie at 0 px and 12 px. A distance of 6 px is a tie, and the tie goes to index 0.
    // At 6.1 px point 1 is nearer, and at 7.9 px it is 4.1 px away. A vertical distance of 8 px
    // finds nothing, so the radius is strictly below 8.
    const Case cases[] = { { 0.0f, 0.0f, 0 }, { 7.9f, 0.0f, 1 }, { 6.0f, 0.0f, 0 }, { 5.9f, 0.0f, 0 },
                           { 6.1f, 0.0f, 1 }, { 0.0f, 8.0f, -1 }, { 0.0f, 7.9f, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (editor.pointAt (area, { x0 + c.dx, y + c.dy }), c.expected) << c.dx << "," << c.dy;
}

TEST_F (PointEditorFixture, BendHandlesNeedAWideRisingOrFallingSegment)
{
    struct Case
    {
        const char* what;
        std::vector<Point> points;
        int expectedHandles;
    };
    // 400 px wide: 22 px is 0.055 of the width.
    const Case cases[] = {
        { "one point", { { 0.0f, 0.5f, 0.0f } }, 0 },
        { "two points rising", { { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.8f, 0.0f } }, 1 },
        { "flat segment", { { 0.0f, 0.5f, 0.0f }, { 1.0f, 0.5005f, 0.0f } }, 0 },
        { "narrow then wide", { { 0.0f, 0.2f, 0.0f }, { 0.05f, 0.8f, 0.0f }, { 1.0f, 0.1f, 0.0f } }, 1 },
        { "23 px wide", { { 0.0f, 0.2f, 0.0f }, { 0.0575f, 0.8f, 0.0f } }, 1 },
    };
    for (const auto& c : cases)
    {
        editor.points = c.points;
        int handles = 0;
        for (size_t i = 0; i + 1 < c.points.size(); ++i)
        {
            const auto& a = c.points[i];
            const auto& b = c.points[i + 1];
            // A handle sits at the segment's horizontal middle, at the curve's value halfway
            // along.
            const auto centre = at ((a.x + b.x) / 2.0f, curveValue (a.y, b.y, a.curve, 0.5f));
            if (editor.bendHandleAt (area, centre) == (int) i)
                ++handles;
        }
        EXPECT_EQ (handles, c.expectedHandles) << c.what;
    }

    // A press where a flat segment's handle would be starts an insert instead.
    list = { { 0.0f, 0.5f, 0.0f }, { 1.0f, 0.5f, 0.0f } };
    // With no handle on the flat segment, the press counts as empty space, and its release inserts
    // a point.
    ASSERT_TRUE (press (at (0.5f, 0.5f)));
    EXPECT_EQ (editor.mode, CurvePointEditor::pressOnEmptySpace);
    release (at (0.5f, 0.5f), at (0.5f, 0.5f));
    EXPECT_EQ (list.size(), 3u);
}

TEST_F (PointEditorFixture, ClicksInsertOnTheGridOrAtTheMouseWithCtrl)
{
    struct Case
    {
        const char* what;
        juce::Point<float> offset;  // release minus press, in px
        juce::ModifierKeys mods;
        float x;                    // where the press lands, 0..1
        size_t expectedCount;
        float expectedX;
    };
    // The offset's length is rounded before it is compared. (2, 2.8) is 3.44 long and rounds to 3,
    // which is still a click. 3.6 rounds to 4, which cancels. A cancelled click leaves list[1] as
    // the end point at x 1. At x 0.01, 0.16 snaps to 0, which is the first point's x, so nothing
    // is added.
    const Case cases[] = {
        { "snapped to sixteenths", {}, left, 0.3037f, 3, 5.0f / 16.0f },
        { "Ctrl keeps x", {}, ctrlLeft, 0.3037f, 3, 0.3037f },
        { "3 px of movement is still a click", { 3.0f, 0.0f }, left, 0.3037f, 3, 5.0f / 16.0f },
        { "3.4 px rounds to 3", { 2.0f, 2.8f }, left, 0.3037f, 3, 5.0f / 16.0f },
        { "4 px cancels", { 0.0f, 4.0f }, left, 0.3037f, 2, 1.0f },
        { "3.6 px rounds to 4 and cancels", { 3.6f, 0.0f }, left, 0.3037f, 2, 1.0f },
        { "snapped onto the first point: nothing", {}, left, 0.01f, 2, 1.0f },
    };
    for (const auto& c : cases)
    {
        list = { { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.8f, 0.0f } };
        const auto down = at (c.x, 0.5f);
        ASSERT_TRUE (press (down, c.mods)) << c.what;
        release (down, down + c.offset, c.mods);
        ASSERT_EQ (list.size(), c.expectedCount) << c.what;
        EXPECT_NEAR (list[1].x, c.expectedX, 1.0e-5f) << c.what;
        if (c.expectedCount == 3)
        {
            // The inserted y comes from the release position, 0.5 minus the offset in units of
            // height, held to 0..1.
            EXPECT_NEAR (list[1].y, juce::jlimit (0.0f, 1.0f, 0.5f - c.offset.y / area.getHeight()), 1.0e-5f) << c.what;
            EXPECT_EQ (list[1].curve, 0.0f) << c.what;
        }
        // After every release the editor is back at rest, with no mode and no selected index.
        EXPECT_EQ (editor.mode, CurvePointEditor::none);
        EXPECT_EQ (editor.index, -1);
    }
}

TEST_F (PointEditorFixture, ClicksOutsideTheFirstAndLastPointAddNothing)
{
    list = { { 0.25f, 0.2f, 0.0f }, { 0.75f, 0.8f, 0.0f } };
    // 0.1 lies before the first point at 0.25, and 0.9 and 1.0 lie past the last point at 0.75.
    for (float x : { 0.1f, 0.9f, 1.0f })
        click (at (x, 0.3f));
    EXPECT_EQ (list.size(), 2u);
    EXPECT_EQ (writes, 0);
}

TEST_F (PointEditorFixture, DraggingMovesInnerPointsBetweenTheirNeighboursAndEndsInYOnly)
{
    struct Case
    {
        const char* what;
        int index;
        juce::Point<float> to;  // 0..1 coordinates; may lie outside
        juce::ModifierKeys mods;
        Point expected;
    };
    // 0.33 snaps to 5/16 because 0.33 × 16 = 5.28. A point is kept 0.0001 inside its neighbours.
    // End points keep their x. A drag never changes a point's curve.
    const Case cases[] = {
        { "inner point snaps to the grid", 1, { 0.33f, 0.7f }, left, { 5.0f / 16.0f, 0.7f, 0.25f } },
        { "Ctrl keeps the exact x", 1, { 0.33f, 0.7f }, ctrlLeft, { 0.33f, 0.7f, 0.25f } },
        { "never past the next point", 1, { 0.9f, 0.4f }, left, { 0.75f - 0.0001f, 0.4f, 0.25f } },
        { "never before the previous point", 1, { -0.3f, 0.4f }, left, { 0.0001f, 0.4f, 0.25f } },
        { "y is held to 0..1", 1, { 0.5f, 1.4f }, left, { 0.5f, 1.0f, 0.25f } },
        { "first point: y only", 0, { 0.4f, 0.9f }, left, { 0.0f, 0.9f, 0.0f } },
        { "last point: y only", 3, { 0.2f, -0.5f }, left, { 1.0f, 0.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        list = { { 0.0f, 0.1f, 0.0f }, { 0.5f, 0.3f, 0.25f }, { 0.75f, 0.6f, 0.0f }, { 1.0f, 0.9f, 0.0f } };
        const auto down = on (list[(size_t) c.index]);
        ASSERT_TRUE (press (down, c.mods)) << c.what;
        ASSERT_EQ (editor.mode, CurvePointEditor::draggingPoint) << c.what;
        // An intermediate step first: each step starts again from the list at the press.
        dragTo (down, at (0.6f, 0.5f), c.mods);
        dragTo (down, at (c.to.x, c.to.y), c.mods);
        release (down, at (c.to.x, c.to.y), c.mods);
        ASSERT_EQ (list.size(), 4u) << c.what;
        const auto& p = list[(size_t) c.index];
        EXPECT_NEAR (p.x, c.expected.x, 1.0e-5f) << c.what;
        EXPECT_NEAR (p.y, c.expected.y, 1.0e-5f) << c.what;
        EXPECT_EQ (p.curve, c.expected.curve) << c.what;
        // No case drags index 2, so this always checks that the third point stays at 0.75.
        EXPECT_NEAR (list[2].x, c.index == 2 ? list[2].x : 0.75f, 1.0e-6f) << c.what << ": neighbours stay";
    }
}

TEST_F (PointEditorFixture, ValuesGoThroughTheSnapCallback)
{
    // Rounds to ninths. 0.52 × 9 = 4.68 gives 5/9, and the later drag to 0.3 gives 2.7, which
    // rounds to 3/9.
    editor.snapValue = [] (float v) { return (float) juce::roundToInt (v * 9.0f) / 9.0f; };
    click (at (0.3f, 0.52f));
    ASSERT_EQ (list.size(), 3u);
    EXPECT_NEAR (list[1].y, 5.0f / 9.0f, 1.0e-6f);

    const auto down = on (list[1]);
    gesture (down, { at (0.3f, 0.3f) });
    EXPECT_NEAR (list[1].y, 3.0f / 9.0f, 1.0e-6f);
}

TEST_F (PointEditorFixture, NinetyPixelsOfHandleDragBendBySegmentOne)
{
    struct Case
    {
        const char* what;
        float fromY, toY, startCurve, dragUpPx, expectedCurve;
    };
    // Each 90 px of vertical drag changes the curve by 1. The sign flips for a falling segment.
    // The curve is held to −1..1: 0.8 + 0.5 would be 1.3, and 900 px down would be 10.
    const Case cases[] = {
        { "rising, up 90", 0.2f, 0.8f, 0.0f, 90.0f, -1.0f },
        { "rising, down 45", 0.2f, 0.8f, 0.0f, -45.0f, 0.5f },
        { "falling, up 90", 0.8f, 0.2f, 0.0f, 90.0f, 1.0f },
        { "falling, up 45 from 0.8: held at 1", 0.8f, 0.2f, 0.8f, 45.0f, 1.0f },
        { "rising, down 900: held at 1", 0.2f, 0.8f, 0.0f, -900.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        list = { { 0.0f, c.fromY, c.startCurve }, { 1.0f, c.toY, 0.0f } };
        const auto handle = at (0.5f, curveValue (c.fromY, c.toY, c.startCurve, 0.5f));
        const float middleBefore = curveValue (c.fromY, c.toY, c.startCurve, 0.5f);
        ASSERT_TRUE (press (handle)) << c.what;
        ASSERT_EQ (editor.mode, CurvePointEditor::bendingSegment) << c.what;
        // Sideways movement does not count.
        dragTo (handle, handle + juce::Point<float> (35.0f, -c.dragUpPx));
        release (handle, handle + juce::Point<float> (35.0f, -c.dragUpPx));
        EXPECT_NEAR (list[0].curve, c.expectedCurve, 1.0e-5f) << c.what;
        EXPECT_EQ (list[0].x, 0.0f) << c.what;
        EXPECT_EQ (list[0].y, c.fromY) << c.what;
        EXPECT_EQ (list.size(), 2u) << c.what << ": a handle drag adds no point";
        // The middle of the segment follows the mouse.
        const float middleAfter = curveValue (c.fromY, c.toY, list[0].curve, 0.5f);
        // When the curve is held at its starting value, the middle does not move, so there is
        // nothing to compare.
        if (c.expectedCurve != c.startCurve)
        {
            EXPECT_EQ (middleAfter > middleBefore, c.dragUpPx > 0.0f) << c.what;
        }
    }
}

TEST_F (PointEditorFixture, RightClicksDeleteInnerPointsOrOpenTheMenu)
{
    list = { { 0.0f, 0.2f, 0.0f }, { 0.5f, 0.5f, 0.0f }, { 1.0f, 0.8f, 0.0f } };
    struct Case
    {
        const char* what;
        juce::Point<float> where;
        size_t expectedCount;
        int expectedMenus;
    };
    // The cases share one list and one menu count, so they run in order. After the inner point is
    // deleted, only the two ends remain, and they cannot be removed.
    const Case cases[] = {
        { "first point: nothing", at (0.0f, 0.2f), 3, 0 },
        { "last point: nothing", at (1.0f, 0.8f), 3, 0 },
        { "empty space: the menu", at (0.2f, 0.9f), 3, 1 },
        { "inner point: deleted", at (0.5f, 0.5f), 2, 1 },
        { "two points left: never shortened", at (1.0f, 0.8f), 2, 1 },
    };
    for (const auto& c : cases)
    {
        // A right press is always taken, even when it changes nothing.
        EXPECT_TRUE (click (c.where, right)) << c.what;
        EXPECT_EQ (list.size(), c.expectedCount) << c.what;
        EXPECT_EQ (menus, c.expectedMenus) << c.what;
    }
}

TEST_F (PointEditorFixture, ClickThenDoubleClickOnEmptySpaceLeavesTheListAsItWas)
{
    const auto before = list;
    const auto where = at (0.5f, 0.3f);
    // The framework's order: click, click, then the double click.
    click (where);
    // The first click inserts a point at x 0.5, which is already on the grid.
    ASSERT_EQ (list.size(), 3u);
    click (where);
    EXPECT_EQ (list.size(), 3u) << "the second press grabs the new point";
    EXPECT_TRUE (doubleClick (where));
    ASSERT_EQ (list.size(), before.size());
    // The double click removes the point the two clicks made, so the second point is the end point
    // again.
    EXPECT_EQ (list[1].x, before[1].x);

    // On an end point the double click deletes nothing.
    EXPECT_FALSE (doubleClick (at (0.0f, 0.2f)));
    // A double click on empty space, now between the two end points, is refused as well.
    EXPECT_FALSE (doubleClick (at (0.6f, 0.9f)));
    EXPECT_EQ (list.size(), 2u);
}

TEST_F (PointEditorFixture, PaintDrawsHandlesAndPointsInThePanelColour)
{
    // The theme's second colour is the panel colour that handles and point fills are expected in.
    const auto panel = ui::currentTheme()[1];
    const auto lineColour = juce::Colour (0xff60a5fa);
    list = { { 0.0f, 0.2f, 0.0f }, { 0.5f, 0.5f, 0.0f }, { 1.0f, 0.5f, 0.0f } };
    juce::Image image (juce::Image::ARGB, surface.getWidth(), surface.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        editor.paint (g, area, lineColour);
    }
    writeSnapshot (image, "point-editor");
    // The first segment is straight from 0.2 to 0.5, so its handle sits at x 0.25, y 0.35.
    const auto handle = at (0.25f, 0.35f).toInt();
    const auto inner = at (0.5f, 0.5f).toInt();
    EXPECT_TRUE (near (image.getPixelAt (handle.x, handle.y), panel)) << "the rising segment's handle";
    EXPECT_TRUE (near (image.getPixelAt (inner.x, inner.y), panel)) << "a point's fill";
    // 4 px right of the centre falls on the point's ring, which is drawn in the line colour within
    // a tolerance of 40.
    EXPECT_TRUE (near (image.getPixelAt (inner.x + 4, inner.y), lineColour, 40)) << "a point's ring";
    const auto flatMiddle = at (0.75f, 0.5f).toInt();
    // The second segment stays at 0.5, so its middle shows the black background.
    EXPECT_TRUE (near (image.getPixelAt (flatMiddle.x, flatMiddle.y), juce::Colours::black)) << "no handle on a flat segment";
}

TEST_F (PointEditorFixture, MoreThanNinetySixPointsAreNotDrawnButStillEdit)
{
    list.clear();
    // 97 points, alternating y between 0 and 1, spaced 1/96 apart in x.
    for (int i = 0; i < 97; ++i)
        list.push_back ({ (float) i / 96.0f, (float) (i % 2), 0.0f });
    juce::Image image (juce::Image::ARGB, surface.getWidth(), surface.getHeight(), true);
    {
        juce::Graphics g (image);
        editor.paint (g, area, juce::Colours::white);
    }
    int drawn = 0;
    // The image starts fully transparent, so any pixel with alpha shows that something was drawn.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            drawn += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_EQ (drawn, 0);

    // Deleting inner point 10 still works while nothing is drawn, leaving 96 points.
    EXPECT_TRUE (click (on (list[10]), right));
    EXPECT_EQ (list.size(), 96u);
}
