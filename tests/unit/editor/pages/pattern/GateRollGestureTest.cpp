/*
 * Drives the gate roll with synthetic mouse events against a real processor and checks the hit
 * events it leaves behind. A fixture fixes an 8-bar build over 1280 px and counts change reports.
 * A table of gestures, each a press, drag steps and release, is replayed from a reset state and
 * compared as text. Further tests probe hitAt, beatAt, double clicks, the zero-width case and
 * hover with its cursor.
 */
#include "../../EditorMouse.h"
#include "BigEditorTestKit.h"

#include "editor/pages/pattern/GateRoll.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

using namespace editortest;

// The gate roll driven by synthetic mouse events against a real processor: an 8-bar build
// (32 beats) over 1280 px, so one beat is 40 px and a sixteenth 10 px.
namespace
{
using bigeditortest::lengthIndexOf8Bars;
// 1280 px over 32 beats.
constexpr float pxPerBeat = 40.0f;
// Every event uses this height; hit finding ignores y, which one hitAt case checks.
constexpr float rollY = 100.0f;
constexpr double endOfBuild = 32.0;
// Both the shortest hold and the gap a moved hit keeps before the build end.
constexpr double sixtyFourth = 1.0 / 64.0;

struct BeatHold
{
    double beat, hold;
};

// Beat 2.24 maps to 89.6 px, the x the beatAt test feeds back.
float xAt (double beat) { return (float) beat * pxPerBeat; }
juce::Point<float> at (double beat) { return { xAt (beat), rollY }; }

// Ctrl with the left button takes the raw mouse beat instead of snapping to the grid.
const auto ctrl = left.withFlags (juce::ModifierKeys::ctrlModifier);

struct GateRollFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    GateRoll roll { processor };
    int changes = 0;

    GateRollFixture()
    {
        // The length parameter takes an index, not a bar count.
        processor.setParam ("length", (float) lengthIndexOf8Bars);
        roll.setSize (1280, 200);
        roll.onChange = [this] { ++changes; };
    }

    void setHits (const std::vector<BeatHold>& hits)
    {
        std::vector<lft::Hit> events;
        for (const auto& h : hits)
            events.push_back ({ h.beat, 0.0, 1.0f, h.hold });
        processor.setHitEvents (events);
    }

    juce::String hitsText() const
    {
        juce::StringArray out;
        for (const auto& h : processor.currentHitEvents())
            out.add (juce::String (h.beat, 6) + "/" + juce::String (h.hold, 6));
        return out.joinIntoString (" ");
    }

    static juce::String text (const std::vector<BeatHold>& hits)
    {
        juce::StringArray out;
        for (const auto& h : hits)
            out.add (juce::String (h.beat, 6) + "/" + juce::String (h.hold, 6));
        return out.joinIntoString (" ");
    }
};

// One gesture on the roll: press at a beat, drag through beats, release; with the hits before
// and after it.
struct GestureCase
{
    // The label printed with a failing expectation, so a broken row names itself.
    const char* what;
    std::vector<BeatHold> before;
    // The grid is in beats: 0.25 is a sixteenth and 1.0 / 3.0 a triplet eighth. Both snapping and
    // the length of a newly added hit follow it.
    double grid;
    double press;
    std::vector<double> drags;
    juce::ModifierKeys mods;
    // The expected hits, compared in the order currentHitEvents returns them. In the move-across
    // case the moved hit is listed second, after the untouched one at 6.0.
    std::vector<BeatHold> after;
};

// Worked through at 40 px a beat. A hit at 4 held 1 beat ends at 200 px, and a press at 4.875 (195
// px) lies in its handle, so a drag to 7.0 gives length 3.0. A drag to 40.0 clamps at beat 32,
// giving length 28. Grabbed at 4.3, a move to 5.45 keeps the 0.3 offset: 5.15 rounds to 5.25.
// Pinning shows an unheld hit up to the next one: 4 to 5 gives 0.55. At 31.96 it reaches the build
// end: 0.04 x 0.55 = 0.022, raised to 0.03.
const std::vector<GestureCase> gestureCases = {
    // Adding: floor to the grid line at or left of the mouse; Ctrl takes the mouse's beat.
    { "press on empty space adds one grid step, floored", {}, 0.25, 2.24, {}, left, { { 2.0, 0.25 } } },
    { "Ctrl adds off the grid", {}, 0.25, 2.24, {}, ctrl, { { 2.24, 0.25 } } },
    { "a new hit lies at least one grid step before the end", {}, 0.25, 31.99, {}, left, { { 31.75, 0.25 } } },
    { "a triplet grid floors to its own lines", {}, 1.0 / 3.0, 1.3, {}, left, { { 1.0, 1.0 / 3.0 } } },
    // Stretching a new hit: the length rounds to the nearest grid line.
    { "dragging a new hit rounds its end", {}, 0.25, 4.0, { 5.0, 6.6 }, left, { { 4.0, 2.5 } } },
    { "past the half step it rounds up", {}, 0.25, 4.0, { 6.7 }, left, { { 4.0, 2.75 } } },
    { "Ctrl stretches off the grid", {}, 0.25, 4.0, { 6.7 }, ctrl, { { 4.0, 2.7 } } },
    // The length handle: 6 px left to 4 px right of the end; 1/64 at least, the build end at most.
    { "6 px left of the end drags the length", { { 4.0, 1.0 } }, 0.25, 4.0 + 35.0 / 40.0, { 7.0 }, left, { { 4.0, 3.0 } } },
    { "4 px right of the end drags the length", { { 4.0, 1.0 } }, 0.25, 5.0 + 3.5 / 40.0, { 2.0 }, left,
      { { 4.0, sixtyFourth } } },
    { "a length reaches the build end and no further", { { 4.0, 1.0 } }, 0.25, 5.0, { 40.0 }, left, { { 4.0, 28.0 } } },
    // Moving: the start rounds to the nearest grid line keeping the grab offset.
    { "a body drag moves the hit", { { 4.0, 1.0 } }, 0.25, 4.3, { 5.3 }, left, { { 5.0, 1.0 } } },
    { "a move rounds to the nearest line", { { 4.0, 1.0 } }, 0.25, 4.3, { 5.45 }, left, { { 5.25, 1.0 } } },
    { "Ctrl moves off the grid", { { 4.0, 1.0 } }, 0.25, 4.3, { 5.45 }, ctrl, { { 5.15, 1.0 } } },
    { "a move stops 1/64 before the end and shortens the hold", { { 4.0, 1.0 } }, 0.25, 4.0, { 40.0 }, left,
      { { endOfBuild - sixtyFourth, sixtyFourth } } },
    { "a move never starts before the build", { { 4.0, 1.0 } }, 0.25, 4.5, { 0.0 }, left, { { 0.0, 1.0 } } },
    // Each step starts from the press: a hit passed over comes back.
    { "a move across another hit leaves it as it was", { { 4.0, 0.5 }, { 6.0, 0.5 } }, 0.25, 4.1, { 6.1, 8.1 }, left,
      { { 6.0, 0.5 }, { 8.0, 0.5 } } },
    // A press on a hit that plays out pins its shown length: 55 %, at least 0.03 beat.
    { "a click pins an unheld hit at 55 % of its length", { { 4.0, 0.0 }, { 5.0, 0.0 } }, 0.25, 4.1, {}, left,
      { { 4.0, 0.55 }, { 5.0, 0.0 } } },
    { "a pinned hold is at least 0.03 beat", { { 31.96, 0.0 } }, 0.25, 31.97, {}, left, { { 31.96, 0.03 } } },
    // The right button erases; on empty space it does nothing.
    { "a right press on empty space erases nothing", { { 4.0, 0.5 } }, 0.25, 10.0, {}, right, { { 4.0, 0.5 } } },
    { "a right drag erases every hit it passes", { { 4.0, 0.5 }, { 6.0, 0.5 }, { 8.0, 0.5 }, { 12.0, 0.5 } }, 0.25, 2.0,
      { 4.2, 6.2, 8.2, 10.0 }, right, { { 12.0, 0.5 } } },
};
} // namespace

TEST_F (GateRollFixture, GesturesEditTheHitsInForce)
{
    for (const auto& c : gestureCases)
    {
        // Every row starts from known hits. An empty before list clears them, so the adding rows
        // start on an empty roll.
        processor.resetHits();
        if (! c.before.empty())
            setHits (c.before);
        else
            processor.clearHits();
        roll.grid = c.grid;

        std::vector<juce::Point<float>> path;
        for (double b : c.drags)
            path.push_back (at (b));
        const auto down = at (c.press);
        roll.mouseDown (mouseAt (roll, down, down, c.mods, false));
        for (auto p : path)
            roll.mouseDrag (mouseAt (roll, p, down, c.mods, true));
        // The release carries no buttons. Its last flag is true only when some drag step came
        // before it.
        roll.mouseUp (mouseAt (roll, path.empty() ? down : path.back(), down, c.mods.withoutMouseButtons(), ! path.empty()));

        EXPECT_EQ (hitsText(), text (c.after)) << c.what;
        // After the release the roll must hold no gesture mode and no hit index, or the next row
        // would continue a stale edit.
        EXPECT_EQ (roll.getMode(), GateRoll::none) << c.what;
        EXPECT_EQ (roll.getIndex(), -1) << c.what;
    }
}

// Which hit a point finds: only x counts; the handle wins, hits are tried from the last.
TEST_F (GateRollFixture, HitAtFindsBodiesAndHandles)
{
    struct Case
    {
        const char* what;
        std::vector<BeatHold> hits;
        float x;
        int index;
        bool onEdge;
        float y = rollY;
    };
    // The hit at 4 held 1 covers 160 to 200 px. That puts 194 px 6 px before its end, 204 px 4 px
    // after it, and 204.5 px past the handle. A 0.05 beat hit is 2 px wide, yet its handle still
    // reaches 168 px. The overlapping rows put 205 px inside the later hit at 5 (200 to 220 px).
    // They put 236 px 4 px before the first hit's end at 240 px.
    const Case cases[] = {
        { "left of every hit", { { 4.0, 1.0 } }, 150.0f, -1, false },
        { "inside the body", { { 4.0, 1.0 } }, 170.0f, 0, false },
        { "6 px left of the end", { { 4.0, 1.0 } }, 194.0f, 0, true },
        { "4 px right of the end", { { 4.0, 1.0 } }, 204.0f, 0, true },
        { "beyond the handle", { { 4.0, 1.0 } }, 204.5f, -1, false },
        { "a 2 px hit offers 4 px: its handle reaches 8 px on", { { 4.0, 0.05 } }, 167.5f, 0, true },
        { "a 2 px hit offers 4 px: nothing after", { { 4.0, 0.05 } }, 168.5f, -1, false },
        { "overlapping: the later hit wins its body", { { 4.0, 2.0 }, { 5.0, 0.5 } }, 205.0f, 1, false },
        { "the length handle uses the full length under the next hit", { { 4.0, 2.0 }, { 5.0, 0.5 } }, 236.0f, 0, true },
        { "the y coordinate does not count", { { 4.0, 1.0 } }, 170.0f, 0, false, 2.0f },
    };
    for (const auto& c : cases)
    {
        setHits (c.hits);
        // onEdge starts as the opposite of the expected value, so the check proves hitAt writes it
        // in every case.
        bool onEdge = ! c.onEdge;
        EXPECT_EQ (roll.hitAt ({ c.x, c.y }, onEdge), c.index) << c.what;
        EXPECT_EQ (onEdge, c.onEdge) << c.what;
    }
}

TEST_F (GateRollFixture, BeatAtFloorsUnlessRaw)
{
    roll.grid = 0.25;
    // 89.6 px / 40 = 2.24 raw; floored to the 0.25 grid it becomes 2.0. Out-of-range x clamps raw
    // beats to 0 and 32. The floored form stops at 31.75, the last line with a full step after it.
    EXPECT_NEAR (roll.beatAt (89.6f, true), 2.24, 1e-6);
    EXPECT_DOUBLE_EQ (roll.beatAt (89.6f, false), 2.0);
    EXPECT_DOUBLE_EQ (roll.beatAt (-50.0f, true), 0.0);
    EXPECT_DOUBLE_EQ (roll.beatAt (5000.0f, true), endOfBuild);
    EXPECT_DOUBLE_EQ (roll.beatAt (5000.0f, false), endOfBuild - 0.25);
    roll.grid = 1.0 / 3.0;
    // 80 px is exactly the sixth triplet line, and 2.0 divided by 1/3 in doubles may land a hair
    // under 6. The floor must not drop it to 5/3.
    EXPECT_NEAR (roll.beatAt (xAt (2.0), false), 2.0, 1e-9) << "a triplet line is not floored to the one before";
}

TEST_F (GateRollFixture, APressTellsTheOwnerOnceAndDragStepsEachTime)
{
    setHits ({ { 4.0, 0.0 }, { 8.0, 0.0 } });
    // The click lands inside the unheld hit at 4, so it pins that hit with no drag at all.
    click (roll, at (4.2));
    EXPECT_EQ (changes, 1) << "pinning without a drag still reports";
    changes = 0;
    // One report for the press and one for each of the two drag steps gives 3.
    gesture (roll, at (8.2), { at (9.2), at (10.2) });
    EXPECT_EQ (changes, 3);
}

TEST_F (GateRollFixture, ADoubleClickDeletesTheHitUnderIt)
{
    setHits ({ { 4.0, 1.0 }, { 8.0, 1.0 } });
    // 8.5 lies inside the hit at 8, which spans 320 to 360 px.
    roll.mouseDoubleClick (mouseAt (roll, at (8.5), at (8.5), left, false, 2));
    EXPECT_EQ (hitsText(), text ({ { 4.0, 1.0 } }));
    roll.mouseDoubleClick (mouseAt (roll, at (20.0), at (20.0), left, false, 2));
    EXPECT_EQ (hitsText(), text ({ { 4.0, 1.0 } })) << "a double click on empty space deletes nothing";
}

TEST_F (GateRollFixture, WithoutAWidthTheMouseIsIgnored)
{
    setHits ({ { 4.0, 1.0 } });
    const auto before = hitsText();
    // At width 0 no x maps to a beat. Every kind of event below must leave both the hits and the
    // change count untouched.
    roll.setSize (0, 200);
    gesture (roll, { 0.0f, rollY }, { { 0.0f, rollY } });
    gesture (roll, { 0.0f, rollY }, { { 0.0f, rollY } }, right);
    roll.mouseMove (mouseAt (roll, { 0.0f, rollY }, { 0.0f, rollY }, {}, false));
    roll.mouseDoubleClick (mouseAt (roll, { 0.0f, rollY }, { 0.0f, rollY }, left, false, 2));
    EXPECT_EQ (hitsText(), before);
    EXPECT_EQ (changes, 0);
}

TEST_F (GateRollFixture, HoverAndCursorFollowTheMouse)
{
    setHits ({ { 4.0, 1.0 } });
    struct Case
    {
        double beat;
        double hover;
        juce::MouseCursor::StandardCursorType cursor;
    };
    // On empty space the hover beat floors to the grid: 2.3 gives 2.25. Over a hit the hover is
    // -1. 4.95 is 198 px, inside the handle of the hit ending at 200 px.
    const Case cases[] = {
        { 2.3, 2.25, juce::MouseCursor::NormalCursor },
        { 4.3, -1.0, juce::MouseCursor::DraggingHandCursor },
        { 4.95, -1.0, juce::MouseCursor::LeftRightResizeCursor },
    };
    for (const auto& c : cases)
    {
        roll.mouseMove (mouseAt (roll, at (c.beat), at (c.beat), {}, false));
        EXPECT_DOUBLE_EQ (roll.getHoverBeat(), c.hover) << c.beat;
        EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor (c.cursor)) << c.beat;
    }
}
