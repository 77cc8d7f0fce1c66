#include "CurvePlot.h"
#include "EditorMouse.h"
#include "MessagePump.h"

#include "editor/LaneSwitch.h"
#include "editor/build/CurveEditor.h"
#include "engine/LaneEvaluation.h"

#include <gtest/gtest.h>

using namespace editortest;
using Point = LofterisAudioProcessor::CurvePoint;

namespace
{

juce::Point<float> at (float t, float v) { return { plotLeft + t * plotWidth, plotBottom - v * plotHeight }; }

struct CurveFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    CurveEditor editor { processor };
    int changes = 0;

    CurveFixture()
    {
        editor.setSize (1248, 320);
        editor.onChange = [this] { ++changes; };
        setBars (lengthIndexOf8Bars, 8);
        processor.currentLane = laneIndex::hp;
        line ({ { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
    }

    void setBars (int lengthIndex, int bars)
    {
        processor.setParam ("length", (float) lengthIndex);
        editor.setPatternLayout (0, bars, 0.5);
    }
    void line (std::vector<Point> p) { processor.setLanePoints (processor.currentLane, std::move (p)); }
    std::vector<Point> points() { return processor.getLanePoints (processor.currentLane); }
    float value (int i) { return processor.lanes[processor.currentLane][i].load(); }
    void setGrid (int id) { editor.controls.grid.setSelectedId (id, juce::dontSendNotification); }
    void setFlag (const char* id, bool on) { processor.setParam (id, on ? 1.0f : 0.0f); }
};

bool onRateLevel (float v) { return std::abs (v * 9.0f - std::round (v * 9.0f)) < 1.0e-4f; }
} // namespace

TEST_F (CurveFixture, ClicksInsertPointsOnTheGridOrFree)
{
    struct Case
    {
        const char* what;
        float t;
        juce::ModifierKeys mods;
        bool snapping;
        int expectedCount;
        float expectedX;  // of the point at index 1
    };
    const float free = 0.3037f;
    const Case cases[] = {
        { "1/16 on 8 bars: multiples of 1/128", free, left, true, 3, 39.0f / 128.0f },
        { "Ctrl: at the mouse", free, left.withFlags (juce::ModifierKeys::commandModifier), true, 3, free },
        { "snapping off: at the mouse", free, left, false, 3, free },
        { "the very end: just before the last point", 1.0f, left, true, 3, 1.0f },
        { "the first point's snapped x: nothing", 0.003f, left, true, 2, 1.0f },
    };
    for (const auto& c : cases)
    {
        line ({ { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
        editor.snapToGrid = c.snapping;
        const int changesBefore = changes;
        click (editor, at (c.t, 0.5f), c.mods);
        const auto p = points();
        ASSERT_EQ ((int) p.size(), c.expectedCount) << c.what;
        EXPECT_NEAR (p[1].x, c.expectedX, 1.0e-5f) << c.what;
        if (c.expectedCount == 3)
        {
            EXPECT_NEAR (p[1].y, 0.5f, 0.003f) << c.what;
        }
        EXPECT_EQ (changes, changesBefore + 1) << c.what;
    }
}

TEST_F (CurveFixture, DeletionsSpareTheEndsAndTheJustInsertedPoint)
{
    line ({ { 0.0f, 0.2f, 0.0f }, { 0.5f, 0.6f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
    // Right and double clicks on the ends delete nothing.
    click (editor, at (0.0f, 0.2f), right);
    click (editor, at (1.0f, 0.8f), right);
    editor.mouseDoubleClick (mouseAt (editor, at (0.0f, 0.2f), at (0.0f, 0.2f), left, false, 2));
    EXPECT_EQ (points().size(), 3u);

    // A click that inserts and the double click that follows keep the new point.
    click (editor, at (0.25f, 0.9f));
    ASSERT_EQ (points().size(), 4u);
    editor.mouseDoubleClick (mouseAt (editor, at (0.25f, 0.9f), at (0.25f, 0.9f), left, false, 2));
    EXPECT_EQ (points().size(), 4u);

    // Within the same 600 ms a double click on an older point removes it.
    editor.mouseDoubleClick (mouseAt (editor, at (0.5f, 0.6f), at (0.5f, 0.6f), left, false, 2));
    EXPECT_EQ (points().size(), 3u);

    // A right click on an inner point deletes it.
    click (editor, at (0.25f, 0.9f), right);
    EXPECT_EQ (points().size(), 2u);
}

TEST_F (CurveFixture, BandsMovesAndBends)
{
    // A press that moves 4 px (after rounding) is still a click: it inserts.
    gesture (editor, at (0.3f, 0.5f), { at (0.3f, 0.5f).translated (3.0f, 3.0f) });
    EXPECT_EQ (points().size(), 3u);
    // 5 px makes a band: nothing is inserted; the band selects the points inside it.
    line ({ { 0.0f, 0.2f, 0.0f }, { 0.5f, 0.5f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
    gesture (editor, at (0.45f, 0.6f), { at (0.45f, 0.6f).translated (4.0f, 3.0f), at (0.55f, 0.4f) });
    EXPECT_EQ (points().size(), 3u);
    EXPECT_EQ (editor.getSelection(), std::vector<int> { 1 });

    // Shift moves a point a quarter as far as the mouse (Ctrl keeps it off the grid).
    const auto shiftFree = left.withFlags (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier);
    // Shift on a selected point takes it out of the selection; start from none.
    editor.refresh();
    line ({ { 0.0f, 0.2f, 0.0f }, { 0.5f, 0.5f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
    gesture (editor, at (0.5f, 0.5f), { at (0.5f, 0.5f).translated (100.0f, -40.0f) }, shiftFree);
    auto p = points();
    EXPECT_NEAR (p[1].x, 0.5f + 100.0f / plotWidth * 0.25f, 1.0e-5f);
    EXPECT_NEAR (p[1].y, 0.5f + 40.0f / plotHeight * 0.25f, 1.0e-5f);

    // A point never passes within 0.0001 of an unselected neighbour; the ends move only up and down.
    gesture (editor, at (p[1].x, p[1].y), { at (1.5f, 0.5f) });
    p = points();
    EXPECT_NEAR (p[1].x, 1.0f - 0.0001f, 1.0e-6f);
    gesture (editor, at (0.0f, 0.2f), { at (0.2f, 0.3f) });
    EXPECT_EQ (points()[0].x, 0.0f);
    EXPECT_NEAR (points()[0].y, 0.3f, 0.001f);

    // 90 px of upward drag on a rising segment's handle bend it by a full unit, lifting its middle.
    line ({ { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
    const auto handle = at (0.5f, 0.5f);
    gesture (editor, handle, { handle.translated (0.0f, -45.0f) });
    EXPECT_NEAR (points()[0].curve, -0.5f, 1.0e-5f);
    line ({ { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
    gesture (editor, handle, { handle.translated (0.0f, -90.0f) });
    EXPECT_FLOAT_EQ (points()[0].curve, -1.0f);
    EXPECT_GT (value (512), 0.7f);
    // On a falling segment the same drag bends the other way, and the bend stops at 1.
    line ({ { 0.0f, 0.8f, 0.0f }, { 1.0f, 0.2f, 0.0f } });
    gesture (editor, handle, { handle.translated (0.0f, -200.0f) });
    EXPECT_EQ (points()[0].curve, 1.0f);
    EXPECT_GT (value (512), 0.7f);
}

TEST_F (CurveFixture, DrawStepAndLfoModesWriteValues)
{
    processor.currentLane = laneIndex::hitRate;
    setFlag ("hitSync", true);
    line ({ { 0.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } });

    // DRAW: every index between the stroke's ends, unsnapped even where the lane snaps.
    editor.setEditMode (CurveEditor::drawMode);
    gesture (editor, at (0.2f, 0.31f), { at (0.4f, 0.53f) });
    const int first = juce::roundToInt (0.2f * 1023.0f), last = juce::roundToInt (0.4f * 1023.0f);
    bool offLevel = false;
    for (int i = first; i <= last; ++i)
    {
        EXPECT_NEAR (value (i), 0.31f + (0.53f - 0.31f) * (float) (i - first) / (float) (last - first), 0.003f) << i;
        offLevel = offLevel || ! onRateLevel (value (i));
    }
    EXPECT_TRUE (offLevel);
    EXPECT_EQ (value (first - 1), 0.0f);
    EXPECT_EQ (value (last + 1), 0.0f);

    // STEP at "1 bar" on a 1-bar build: one press fills all 1024 values, on a rate level here.
    setBars (0, 1);
    setGrid (1);
    editor.setEditMode (CurveEditor::stepMode);
    click (editor, at (0.5f, 0.52f));
    for (int i = 0; i < 1024; ++i)
        ASSERT_FLOAT_EQ (value (i), 5.0f / 9.0f) << i;

    // LFO mode on a lane whose LFO is off cuts the level with the default LFO.
    processor.currentLane = laneIndex::hp;
    ASSERT_FALSE (processor.getLaneLfo (laneIndex::hp).on);
    setBars (lengthIndexOf8Bars, 8);
    setGrid (3);  // "1/4"
    editor.setEditMode (CurveEditor::lfoMode);
    click (editor, at (0.51f, 0.6f));
    LaneLfo lfo;
    lfo.on = true;
    lfo.depth = 1.0f;
    const double bpm = processor.hostBpm.load();
    int written = 0;
    for (int i = 0; i < 1024; ++i)
    {
        const double beat = (double) i / 1023.0 * 32.0;
        if (beat < 16.0 || beat > 17.0)
            continue;
        EXPECT_NEAR (value (i), lfo.valueAt (beat, bpm, 32.0) * 0.6f, 0.005f) << i;
        ++written;
    }
    EXPECT_GT (written, 25);
}

TEST_F (CurveFixture, RateLanesSnapMovedPointsAndCellsToNinths)
{
    processor.currentLane = laneIndex::hitRate;
    setFlag ("hitSync", true);
    line ({ { 0.0f, 0.1f, 0.0f }, { 0.5f, 0.4f, 0.0f }, { 1.0f, 0.9f, 0.0f } });
    gesture (editor, at (0.5f, 0.4f), { at (0.5f, 0.4f).translated (0.0f, -23.0f) });
    EXPECT_TRUE (onRateLevel (points()[1].y)) << points()[1].y;

    click (editor, at (0.75f, 0.37f));
    EXPECT_TRUE (onRateLevel (points()[2].y)) << points()[2].y;

    editor.setEditMode (CurveEditor::stepMode);
    click (editor, at (0.1f, 0.62f));
    EXPECT_TRUE (onRateLevel (value (100)));
    EXPECT_NEAR (value (100), 6.0f / 9.0f, 1.0e-6f);
}

TEST_F (CurveFixture, ShapeStepsAndLaneSwitches)
{
    processor.setLaneValue (laneIndex::hp, 10, 0.3f);
    ASSERT_EQ (processor.laneShape[laneIndex::hp], -1);
    press (editor.controls.nextShape);
    EXPECT_EQ (processor.laneShape[laneIndex::hp], 0);
    processor.setLaneValue (laneIndex::hp, 10, 0.3f);
    press (editor.controls.previousShape);
    EXPECT_EQ (processor.laneShape[laneIndex::hp], 27);
    press (editor.controls.nextShape);
    EXPECT_EQ (processor.laneShape[laneIndex::hp], 28);
    press (editor.controls.nextShape);
    EXPECT_EQ (processor.laneShape[laneIndex::hp], 0);

    // "ON" reads "-" and is disabled on the LFO Rate and Chop lanes.
    for (int lane : { laneIndex::lfoRate, laneIndex::glitch })
    {
        processor.currentLane = lane;
        editor.refresh();
        EXPECT_EQ (editor.controls.onButton.getButtonText(), "-");
        EXPECT_FALSE (editor.controls.onButton.isEnabled());
    }

    // "ON" and "LFO ~" are one host gesture each.
    processor.currentLane = laneIndex::reverb;
    editor.refresh();
    GestureRecorder onSwitch (*processor.parameters.getParameter ("on_reverb"));
    const bool wasOn = ui::laneSwitchOn (processor, laneIndex::reverb);
    press (editor.controls.onButton);
    EXPECT_NE (ui::laneSwitchOn (processor, laneIndex::reverb), wasOn);
    EXPECT_EQ (editor.controls.onButton.getButtonText(), wasOn ? "OFF" : "ON");
    EXPECT_TRUE (onSwitch.isOneCompleteGesture()) << onSwitch.events.joinIntoString (", ");

    GestureRecorder lfoSwitch (*processor.parameters.getParameter ("lfo_reverb_on"));
    press (editor.controls.laneLfoButton);
    EXPECT_TRUE (processor.getLaneLfo (laneIndex::reverb).on);
    EXPECT_TRUE (lfoSwitch.isOneCompleteGesture()) << lfoSwitch.events.joinIntoString (", ");
}

TEST_F (CurveFixture, ShapesPanelAndEditorOperations)
{
    press (editor.controls.shapesButton);
    ASSERT_TRUE (editor.isShowingShapes());
    // The first tile of the second row is the tenth entry of the menu order (shape 9).
    const auto panel = editor.shapesPanelBounds();
    const float cellWidth = (panel.getWidth() - 8.0f) / 9.0f, cellHeight = (panel.getHeight() - 8.0f) / 4.0f;
    click (editor, { panel.getX() + 4.0f + cellWidth * 0.5f, panel.getY() + 4.0f + cellHeight * 1.5f });
    EXPECT_EQ (processor.laneShape[laneIndex::hp], 9);
    EXPECT_TRUE (editor.isShowingShapes());
    press (editor.controls.shapesButton);

    line ({ { 0.0f, 0.2f, 0.0f }, { 0.3f, 0.6f, 0.0f }, { 0.6f, 0.1f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
    editor.selectAllPoints();
    EXPECT_EQ (editor.getSelection(), (std::vector<int> { 0, 1, 2, 3 }));
    editor.deleteSelectedPoints();
    EXPECT_EQ (points().size(), 2u);

    editor.setEditMode (7);
    EXPECT_EQ (editor.getEditMode(), CurveEditor::lfoMode);
    EXPECT_TRUE (editor.controls.lfoButton.getToggleState());
    EXPECT_FALSE (editor.controls.pointsButton.getToggleState());

    setGrid (5);
    editor.stepGrid (1);
    EXPECT_EQ (editor.gridBeats(), 0.125);
    editor.stepGrid (1);
    EXPECT_EQ (editor.gridBeats(), 0.125);
    editor.stepGrid (-9);
    EXPECT_EQ (editor.gridBeats(), 4.0);
    EXPECT_FALSE (editor.isInterestedInFileDrag ({ "/tmp/a.wav" }));
}

// A right click that deletes no point opens the lane menu, whose result (a dismissal too)
// refreshes the curve editor and reports a change.
TEST_F (CurveFixture, RightClicksThatDeleteNothingOpenTheLaneMenu)
{
    editor.addToDesktop (0);
    editor.setVisible (true);
    for (auto mode : { CurveEditor::pointsMode, CurveEditor::drawMode })
    {
        editor.setEditMode (mode);
        for (auto where : { at (0.0f, 0.2f), at (0.4f, 0.9f) })
        {
            const int changesBefore = changes;
            click (editor, where, right);
            EXPECT_EQ (changes, changesBefore) << mode;  // nothing happens before the menu answers
            juce::PopupMenu::dismissAllActiveMenus();
            ASSERT_TRUE (testpump::untilQueueDrained()) << "the dismissal was never handled";
            EXPECT_EQ (changes, changesBefore + 1) << mode;
        }
    }
    EXPECT_EQ (points().size(), 2u);
    editor.removeFromDesktop();
}

TEST (CurveEditorLayout, ControlsAndDragSlot)
{
    LofterisAudioProcessor processor;
    CurveEditor editor (processor);
    juce::Component slot;
    editor.midiDragSlot = &slot;
    editor.setSize (1248, 320);
    EXPECT_EQ (editor.controls.grid.getBounds(), juce::Rectangle<int> (1172, 4, 64, 20));
    EXPECT_EQ (editor.controls.lfoButton.getBounds(), juce::Rectangle<int> (1111, 4, 54, 20));
    EXPECT_EQ (editor.controls.pointsButton.getBounds(), juce::Rectangle<int> (943, 4, 54, 20));
    EXPECT_EQ (editor.controls.laneLfoButton.getBounds(), juce::Rectangle<int> (879, 4, 52, 20));
    EXPECT_EQ (editor.controls.previousShape.getBounds(), juce::Rectangle<int> (719, 4, 20, 20));
    EXPECT_EQ (slot.getBounds(), juce::Rectangle<int> (8, 32, 74, 184));

    // Too small for a plot: the controls that do not fit get no width and the slot no room.
    editor.setSize (90, 100);
    EXPECT_EQ (editor.controls.previousShape.getWidth(), 0);
    EXPECT_TRUE (slot.getBounds().isEmpty());
}

// Presses and hovers over a plot of no width or height must not write numbers that are not.
TEST (CurveEditorBadInput, EmptyPlotWritesNothing)
{
    LofterisAudioProcessor processor;
    CurveEditor editor (processor);
    processor.currentLane = laneIndex::hp;
    processor.setLanePoints (laneIndex::hp, { { 0.0f, 0.3f, 0.0f }, { 1.0f, 0.3f, 0.0f } });
    processor.setParam ("lfo_hp_on", 1.0f);
    press (editor.controls.shapesButton);
    for (auto size : { juce::Point<int> (100, 120), juce::Point<int> (600, 100), juce::Point<int> (90, 400) })
    {
        editor.setSize (size.x, size.y);
        for (int mode = 0; mode < 4; ++mode)
        {
            editor.setEditMode (mode);
            for (auto p : { juce::Point<float> (88, 28), juce::Point<float> (84, 30), juce::Point<float> (90, 23) })
            {
                editor.mouseMove (mouseAt (editor, p, p, {}, false));
                gesture (editor, p, { p.translated (10.0f, 10.0f) });
                editor.mouseDoubleClick (mouseAt (editor, p, p, left, false, 2));
            }
        }
        for (int i = 0; i < 1024; ++i)
            ASSERT_FLOAT_EQ (processor.lanes[laneIndex::hp][i].load(), 0.3f) << size.x << "x" << size.y << " " << i;
        EXPECT_TRUE (std::isfinite (editor.valueForY (30.0f)));
        EXPECT_TRUE (std::isfinite ((float) editor.beatAtX (90.0f)));
    }
}
