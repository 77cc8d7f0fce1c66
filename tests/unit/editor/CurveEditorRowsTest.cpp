#include "CurvePlot.h"
#include "EditorMouse.h"
#include "MessagePump.h"

#include "editor/build/CurveEditor.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
// A 1248 × 320 editor on an 8-bar build: 128 steps over a plot 1146 px wide.
constexpr int steps = 128;
constexpr float cw = plotWidth / (float) steps;
enum GridId { oneBar = 1, half, quarter, eighth, sixteenth, thirtySecond };

const auto alt = left.withFlags (juce::ModifierKeys::altModifier);

float stepX (float step) { return plotLeft + step * cw; }  // left edge of a step (fractions inside it)
float rowY (int row) { return plotBottom + 4.0f + 12.0f * (float) row + 5.5f; }
juce::Point<float> cell (int row, float step) { return { stepX (step), rowY (row) }; }
float beatX (double beat) { return plotLeft + (float) (beat / 32.0) * plotWidth; }
juce::Point<float> hitAt (double beat, float dx = 0.0f) { return { beatX (beat) + dx, plotBottom + 78.0f }; }

struct RowsFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    CurveEditor editor { processor };
    int changes = 0;

    RowsFixture()
    {
        editor.setSize (1248, 320);
        editor.onChange = [this] { ++changes; };
        processor.setParam ("length", (float) lengthIndexOf8Bars);
        editor.setPatternLayout (0, 8, 0.5);
        processor.setChops (nullptr);
    }

    void setGrid (int id) { editor.controls.grid.setSelectedId (id, juce::dontSendNotification); }

    int code (int row, int step) const
    {
        const auto pattern = processor.chops;
        if (pattern == nullptr || pattern->steps.empty())
            return 0;
        return pattern->steps[(size_t) step % pattern->steps.size()].action[row];
    }

    // The steps of `row` that hold a code, as "first..last" runs, for readable failures.
    juce::String runs (int row) const
    {
        juce::StringArray out;
        for (int s = 0; s < steps;)
        {
            if (code (row, s) == 0)
            {
                ++s;
                continue;
            }
            int e = s;
            while (e + 1 < steps && code (row, e + 1) != 0)
                ++e;
            out.add (juce::String (s) + ".." + juce::String (e));
            s = e + 1;
        }
        return out.joinIntoString (" ");
    }

    std::vector<double> hitBeats() const
    {
        std::vector<double> beats;
        for (const auto& h : processor.currentHitEvents())
            beats.push_back (h.beat);
        return beats;
    }
};

// Rows whose menus open: the editor is on screen, so a popup can appear and be seen.
struct RowsMenuFixture : RowsFixture
{
    RowsMenuFixture()
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
    }
    ~RowsMenuFixture() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (testpump::untilQueueDrained());
        editor.removeFromDesktop();
    }

    // Whether a menu is open right now; it is closed and its dismissal handled. (Asked at once:
    // without a window manager a menu may close itself while the message loop runs.)
    bool closeMenu()
    {
        const bool open = juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (testpump::untilQueueDrained()) << "the dismissal was never handled";
        return open;
    }
};
} // namespace

TEST_F (RowsFixture, PaintingFillsWholeAlignedCells)
{
    struct Case
    {
        const char* what;
        int grid, row, kind;
        float press, drag;  // in steps; drag < 0: a click
        const char* expected;
    };
    const Case cases[] = {
        { "1/4, Repeat 1/16: four steps on a multiple of 4", quarter, 0, 2, 6.5f, -1.0f, "4..7" },
        { "1/32, Repeat 1/8: still four steps", thirtySecond, 0, 1, 6.5f, -1.0f, "4..7" },
        { "1/16, Repeat 1/16: two steps", sixteenth, 0, 2, 7.5f, -1.0f, "6..7" },
        { "1/16, Pitch -12: one step", sixteenth, 1, 5, 7.5f, -1.0f, "7..7" },
        { "1 bar, Reverse: a bar", oneBar, 2, 7, 20.5f, -1.0f, "16..31" },
        { "a drag to the left keeps the first cell", quarter, 0, 2, 6.5f, 1.5f, "1..7" },
        { "a drag to the right reaches the mouse", quarter, 3, 9, 6.5f, 12.5f, "4..12" },
        { "a drag past the build stops at its end", quarter, 4, 10, 120.5f, 140.0f, "120..127" },
    };
    for (const auto& c : cases)
    {
        processor.setChops (nullptr);
        setGrid (c.grid);
        processor.chopRowKind[c.row] = c.kind;
        const int before = changes;
        if (c.drag < 0.0f)
            click (editor, cell (c.row, c.press));
        else
            gesture (editor, cell (c.row, c.press), { cell (c.row, c.drag) });
        EXPECT_EQ (runs (c.row), juce::String (c.expected)) << c.what;
        const auto firstStep = juce::String (c.expected).upToFirstOccurrenceOf ("..", false, false).getIntValue();
        EXPECT_EQ (code (c.row, firstStep), c.kind) << c.what;
        EXPECT_EQ (changes, before + (c.drag < 0.0f ? 1 : 2)) << c.what;
        ASSERT_NE (processor.chops, nullptr);
        EXPECT_EQ (processor.chops->steps.size(), (size_t) steps) << c.what;
    }

    // A press inside a segment, away from its right edge, changes nothing.
    setGrid (sixteenth);
    processor.editChops (40, 47, 3, 0);
    const auto before = processor.chops;
    click (editor, cell (0, 42.5f));
    EXPECT_EQ (processor.chops, before);
}

TEST_F (RowsFixture, AltErasesOnChopCellsAtOnce)
{
    processor.editChops (8, 11, 2, 0);
    processor.editChops (9, 9, 5, 1);
    // Alt on a filled cell erases its whole segment, in its row only.
    click (editor, cell (0, 10.5f), alt);
    EXPECT_EQ (runs (0), "");
    EXPECT_EQ (code (1, 9), 5);

    // Alt on an empty cell starts an erase drag at once: no 4 px wait.
    processor.editChops (20, 40, 2, 0);
    gesture (editor, cell (0, 16.5f), { cell (0, 16.5f).translated (2.0f, 0.0f), cell (0, 30.5f) }, alt);
    EXPECT_EQ (runs (0), "31..40");
    EXPECT_EQ (editor.getDragMode(), CurveEditor::DragMode::none);
}

TEST_F (RowsFixture, EdgesAreGrabbedFromBothSidesAndKeepOneStep)
{
    setGrid (sixteenth);
    processor.editChops (8, 11, 5, 1);
    processor.editChops (13, 14, 6, 1);
    const float edge = stepX (12.0f);

    // The resize cursor shows near the edge only, in the row under the mouse.
    editor.mouseMove (mouseAt (editor, { edge + 4.0f, rowY (1) }, {}, {}, false));
    EXPECT_TRUE (editor.getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor);
    editor.mouseMove (mouseAt (editor, { edge + 4.0f, rowY (2) }, {}, {}, false));
    EXPECT_TRUE (editor.getMouseCursor() == juce::MouseCursor::NormalCursor);
    editor.mouseMove (mouseAt (editor, cell (1, 9.5f), {}, {}, false));
    EXPECT_TRUE (editor.getMouseCursor() == juce::MouseCursor::NormalCursor);

    // Grabbed 4 px right of the edge, inside the next cell: lengthening over the neighbour and
    // coming back within one drag gives the neighbour back.
    const juce::Point<float> grab { edge + 4.0f, rowY (1) };
    editor.mouseDown (mouseAt (editor, grab, grab, left, false));
    EXPECT_EQ (editor.getDragMode(), CurveEditor::DragMode::resizeChop);
    editor.mouseDrag (mouseAt (editor, { stepX (16.4f), rowY (1) }, grab, left, true));
    EXPECT_EQ (runs (1), "8..15");
    EXPECT_EQ (code (1, 14), 5);
    editor.mouseDrag (mouseAt (editor, { stepX (9.6f), rowY (1) }, grab, left, true));
    EXPECT_EQ (runs (1), "8..9 13..14");
    EXPECT_EQ (code (1, 13), 6);
    editor.mouseUp (mouseAt (editor, { stepX (9.6f), rowY (1) }, grab, {}, true));

    // Dragged left of its first step, the segment keeps that step.
    gesture (editor, { stepX (10.0f) - 3.0f, rowY (1) }, { cell (1, 2.0f) });
    EXPECT_EQ (runs (1), "8..8 13..14");
    EXPECT_EQ (code (1, 8), 5);
}

TEST_F (RowsFixture, ResizeWritesTheKindAndClearsThresholds)
{
    std::vector<lft::ChopStep> cells ((size_t) steps);
    for (int s = 4; s <= 5; ++s)
        cells[(size_t) s].action[3] = 9;
    for (auto& c : cells)
        c.threshold = 0.7f;
    processor.setChopCells (cells);
    gesture (editor, { stepX (6.0f) + 1.0f, rowY (3) }, { { stepX (8.2f), rowY (3) } });
    EXPECT_EQ (runs (3), "4..7");
    for (int s = 4; s <= 7; ++s)
    {
        EXPECT_EQ (code (3, s), 9) << s;
        EXPECT_EQ (processor.chops->steps[(size_t) s].threshold, 0.0f) << s;
    }
    EXPECT_EQ (processor.chops->steps[8].threshold, 0.7f);
}

TEST_F (RowsFixture, ShortDecayStepsAreSegmentsOfTheirOwn)
{
    processor.editChops (4, 5, 8, 3);
    processor.editChops (20, 22, 9, 3);
    const auto first = editor.chopSegmentAt (3, 4), second = editor.chopSegmentAt (3, 5);
    EXPECT_EQ (std::tie (first.first, first.last, first.kind), std::make_tuple (4, 4, 8));
    EXPECT_EQ (std::tie (second.first, second.last, second.kind), std::make_tuple (5, 5, 8));
    const auto mute = editor.chopSegmentAt (3, 21);
    EXPECT_EQ (std::tie (mute.first, mute.last, mute.kind), std::make_tuple (20, 22, 9));
    EXPECT_EQ (editor.chopSegmentAt (3, 6).row, -1);
    EXPECT_EQ (editor.chopSegmentAt (3, steps).row, -1) << "past the build";
    EXPECT_EQ (editor.chopSegmentAt (3, -1).row, -1);
    EXPECT_EQ (editor.chopSegmentAt (5, 4).row, -1);

    // Each has its own edge: the first one's edge is grabbed from inside the second.
    gesture (editor, { stepX (5.0f) + 2.0f, rowY (3) }, { { stepX (7.1f), rowY (3) } });
    EXPECT_EQ (editor.chopSegmentAt (3, 6).first, 6);
    EXPECT_EQ (runs (3), "4..6 20..22");

    // A right click erases one of them only.
    click (editor, cell (3, 5.5f), right);
    EXPECT_EQ (runs (3), "4..4 6..6 20..22");
}

TEST_F (RowsFixture, ShortPatternsRepeatOverTheBuild)
{
    // One bar of chops on an 8-bar build: its steps repeat, and edits work on the build's steps.
    std::vector<lft::ChopStep> bar (16);
    bar[2].action[0] = 3;
    auto pattern = std::make_shared<lft::ChopPattern>();
    pattern->bars = 1;
    pattern->steps = bar;
    processor.setChops (pattern);
    const auto repeated = editor.chopSegmentAt (0, 16 * 7 + 2);
    EXPECT_EQ (std::tie (repeated.first, repeated.last), std::make_tuple (114, 114));

    click (editor, cell (0, 114.5f), right);
    ASSERT_EQ (processor.chops->steps.size(), (size_t) steps);
    EXPECT_EQ (code (0, 114), 0);
    EXPECT_EQ (code (0, 98), 3);
}

TEST_F (RowsFixture, ChopWidthsFollowTheGrid)
{
    struct Case { int grid, kind, width; };
    const Case cases[] = {
        { sixteenth, 5, 1 }, { quarter, 2, 4 }, { oneBar, 8, 16 }, { thirtySecond, 1, 4 },
        { thirtySecond, 2, 2 }, { thirtySecond, 3, 1 }, { eighth, 1, 4 }, { half, 1, 8 },
    };
    for (const auto& c : cases)
    {
        setGrid (c.grid);
        EXPECT_EQ (editor.chopCellWidth (c.kind), c.width) << c.grid << " " << c.kind;
    }
}

TEST_F (RowsFixture, RowDotsSwitchRowsAndNamesCycleKinds)
{
    // A click on the dot is one host gesture and reports a change.
    for (int row = 0; row < 5; ++row)
    {
        auto& param = *processor.parameters.getParameter ("chopRow" + juce::String (row));
        const bool wasOn = param.getValue() > 0.5f;
        GestureRecorder recorder (param);
        const int before = changes;
        click (editor, { 20.0f, rowY (row) });
        EXPECT_NE (param.getValue() > 0.5f, wasOn) << row;
        EXPECT_TRUE (recorder.isOneCompleteGesture()) << row << ": " << recorder.events.joinIntoString (", ");
        EXPECT_EQ (changes, before + 1) << row;
    }

    // A click on the name steps the kind on and reports nothing: the pattern does not change.
    struct Case { int row, from, to; };
    const Case cases[] = {
        { 0, 2, 3 }, { 0, 3, 4 }, { 0, 4, 1 }, { 0, 1, 2 }, { 0, 9, 2 },
        { 1, 5, 6 }, { 1, 6, 5 }, { 2, 7, 7 },
        { 3, 8, 9 }, { 3, 9, 11 }, { 3, 11, 12 }, { 3, 12, 8 }, { 3, 10, 8 }, { 4, 10, 10 },
    };
    processor.editChops (0, 3, 2, 0);
    const auto pattern = processor.chops;
    const int before = changes;
    for (const auto& c : cases)
    {
        processor.chopRowKind[c.row] = c.from;
        click (editor, { 50.0f, rowY (c.row) });
        EXPECT_EQ (processor.chopRowKind[c.row], c.to) << c.row << " from " << c.from;
    }
    EXPECT_EQ (changes, before);
    EXPECT_EQ (processor.chops, pattern);
}

TEST_F (RowsFixture, HitsArePaintedAndErasedOnTheGrid)
{
    processor.setHitEvents ({});
    setGrid (quarter);
    // A click a little after beat 2 adds one hit, on the grid line at or left of the mouse.
    click (editor, hitAt (2.0, 3.0f));
    EXPECT_EQ (hitBeats(), std::vector<double> { 2.0 });
    EXPECT_EQ (editor.getHits().size(), 1u);
    EXPECT_EQ (changes, 1);

    // A drag paints every grid step from the press to the mouse; Alt changes nothing here.
    gesture (editor, hitAt (0.1), { hitAt (1.0), hitAt (3.9) }, alt);
    EXPECT_EQ (hitBeats(), (std::vector<double> { 0.0, 1.0, 2.0, 3.0 }));

    // A right drag from an empty spot erases the range it covers.
    processor.paintHits (10.0, 10.0, 1.0, true);
    gesture (editor, hitAt (5.2), { hitAt (5.2, -3.0f), hitAt (1.5) }, right);
    EXPECT_EQ (hitBeats(), (std::vector<double> { 0.0, 10.0 }));
    EXPECT_EQ (editor.getHits().size(), 2u);
}

TEST_F (RowsMenuFixture, RightClicksOnHitsDeleteWithinFivePixelsElseOpenTheMenu)
{
    processor.setHitEvents ({ { 2.0, 0.0, 1.0f, 0.0 }, { 10.0, 0.0, 1.0f, 0.0 } });
    click (editor, hitAt (2.0, 4.5f), right);
    EXPECT_EQ (hitBeats(), std::vector<double> { 10.0 });
    EXPECT_EQ (editor.getHits().size(), 1u);
    EXPECT_FALSE (closeMenu());
    EXPECT_EQ (changes, 1) << "the deletion only, no menu result";

    const int before = changes;
    const auto p = hitAt (10.0, 6.0f);
    editor.mouseDown (mouseAt (editor, p, p, right, false));
    EXPECT_FALSE (closeMenu()) << "the menu waits for the release";
    editor.mouseUp (mouseAt (editor, p, p, {}, false));
    EXPECT_TRUE (closeMenu());
    EXPECT_EQ (hitBeats(), std::vector<double> { 10.0 });
    EXPECT_EQ (changes, before + 1) << "the dismissed menu reports";
}

TEST_F (RowsMenuFixture, RightClicksOnChopCellsEraseOrOpenTheMenuOnRelease)
{
    processor.editChops (8, 11, 2, 0);

    // On a filled cell: the whole segment goes and no menu opens.
    click (editor, cell (0, 9.5f), right);
    EXPECT_EQ (runs (0), "");
    EXPECT_FALSE (closeMenu());
    EXPECT_EQ (changes, 1) << "the erase only, no menu result";

    // On an empty cell: the menu opens on release, also after a move of 4 px.
    const auto p = cell (2, 30.5f);
    editor.mouseDown (mouseAt (editor, p, p, right, false));
    editor.mouseDrag (mouseAt (editor, p.translated (3.0f, 2.5f), p, right, true));
    EXPECT_FALSE (closeMenu());
    editor.mouseUp (mouseAt (editor, p.translated (3.0f, 2.5f), p, {}, true));
    EXPECT_TRUE (closeMenu());

    // A right drag from an empty cell erases the cells it passes and opens no menu.
    processor.editChops (20, 28, 7, 2);
    processor.editChops (33, 40, 7, 2);
    gesture (editor, p, { p.translated (5.0f, 0.0f), cell (2, 35.5f) }, right);
    EXPECT_EQ (runs (2), "20..28 36..40");
    EXPECT_FALSE (closeMenu());

    // Alt never opens a menu on a chop cell.
    click (editor, cell (4, 60.5f), alt);
    EXPECT_FALSE (closeMenu());

    // A right click on a row's label opens its menu at once.
    const auto label = juce::Point<float> (50.0f, rowY (1));
    editor.mouseDown (mouseAt (editor, label, label, right, false));
    EXPECT_TRUE (closeMenu());
    editor.mouseUp (mouseAt (editor, label, label, {}, false));
}
