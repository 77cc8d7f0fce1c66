/*
 * Checks the big pattern editor's view on its own against a real processor, 1456 x 806 px, with
 * the length set to 8 bars. It covers zoom and wheel scrolling, how the top row's buttons shrink,
 * the use-rate toggle tracking the pattern parameter, and action buttons refreshing before they
 * report. It also checks triplet fills, grid choices, the hidden sequencer strip, and which parts
 * of the roll the timer repaints. The fixture counts onChange calls in changes, reads the pattern
 * from a parameter snapshot, and reads other parameters as plain values.
 */
#include "../../EditorMouse.h"
#include "../../MessagePump.h"
#include "../../ScreenPaints.h"
#include "BigEditorTestKit.h"

#include "editor/pages/pattern/ChopBigView.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace editortest;
using bigeditortest::lengthIndexOf8Bars;

// The big editor's view built on its own against a real processor, 1456 x 806 px.
namespace
{
// The pattern that USE RATE selects; the toggle shows whether the current pattern equals it.
constexpr int ratePattern = 24;
constexpr int viewWidth = 1456, viewHeight = 806;
// The roll, and the area the top row shares, is the view's width less 22 px at each side.
constexpr int controlWidth = viewWidth - 44;  // 1412
// Combo ids in the grid box's order, starting at 1; their beat lengths are listed in the grid
// test.
enum GridId { quarter = 1, eighth, eighthTriplet, sixteenth, sixteenthTriplet, thirtySecond };

struct BigView : ::testing::Test
{
    LofterisAudioProcessor processor;
    ChopBigView view { processor };
    int changes = 0;

    BigView()
    {
        // 8 bars is 32 beats. The fill count of 128 and the play head's pixel position below both
        // rest on it.
        processor.setParam ("length", (float) lengthIndexOf8Bars);
        view.setSize (viewWidth, viewHeight);
        view.onChange = [this] { ++changes; };
    }

    int pattern() const
    {
        EngineParams params;
        processor.snapshotParams (params);
        return params.pattern;
    }
    // Converts the parameter's normalised value back to its plain range.
    float param (const char* id) const { return processor.parameters.getParameter (id)->convertFrom0to1 (processor.parameters.getParameter (id)->getValue()); }
};
} // namespace

TEST_F (BigView, ZoomDoublesUpToEightTimesAndScrollsOnlyAboveOne)
{
    struct Step
    {
        juce::TextButton ChopBigView::*button;
        int rollWidth;
        bool scrollBar;
    };
    // Each zoom-in doubles the roll's width up to 8 times, where a further press changes nothing.
    // Zooming out halves it back to 1 time, where it stops. Above 1 time the horizontal scroll bar
    // shows and takes 10 px of the roll's height.
    const Step steps[] = {
        { &ChopBigView::zoomInButton, 2 * controlWidth, true },  { &ChopBigView::zoomInButton, 4 * controlWidth, true },
        { &ChopBigView::zoomInButton, 8 * controlWidth, true },  { &ChopBigView::zoomInButton, 8 * controlWidth, true },
        { &ChopBigView::zoomOutButton, 4 * controlWidth, true }, { &ChopBigView::zoomOutButton, 2 * controlWidth, true },
        { &ChopBigView::zoomOutButton, controlWidth, false },    { &ChopBigView::zoomOutButton, controlWidth, false },
    };
    // 806 - 60 - 28 - 6 = 712 px.
    const int viewportHeight = viewHeight - 60 - 28 - 6;
    EXPECT_EQ (view.roll.getWidth(), controlWidth);
    EXPECT_EQ (view.roll.getHeight(), viewportHeight);
    EXPECT_FALSE (view.viewport.getHorizontalScrollBar().isVisible());
    int step = 0;
    for (const auto& s : steps)
    {
        press (view.*(s.button));
        EXPECT_EQ (view.roll.getWidth(), s.rollWidth) << "step " << step;
        EXPECT_EQ (view.roll.getHeight(), viewportHeight - (s.scrollBar ? 10 : 0)) << "step " << step;
        EXPECT_EQ (view.viewport.getHorizontalScrollBar().isVisible(), s.scrollBar) << "step " << step;
        EXPECT_FALSE (view.viewport.getVerticalScrollBar().isVisible()) << "step " << step;
        ++step;
    }
    EXPECT_EQ (changes, 0) << "zooming edits nothing";
}

TEST_F (BigView, TheWheelScrollsOnlyWhileTheScrollBarShows)
{
    const auto wheel = [&] (float dx, float dy) {
        juce::MouseWheelDetails w { dx, dy, false, false, false };
        // The wheel is sent straight to the viewport at a point inside it, with no smoothing or
        // inertia.
        view.viewport.mouseWheelMove (mouseAt (view.viewport, { 200.0f, 200.0f }, { 200.0f, 200.0f }, {}, false), w);
        return view.viewport.getViewPosition();
    };
    EXPECT_EQ (wheel (0.0f, -1.0f), juce::Point<int>()) << "zoom 1: no scroll bar, no scrolling";
    EXPECT_EQ (wheel (-1.0f, 0.0f), juce::Point<int>());
    press (view.zoomInButton);
    const auto scrolled = wheel (0.0f, -1.0f);
    // Once zoomed, a vertical wheel movement scrolls along the roll horizontally, and the view
    // never moves vertically.
    EXPECT_GT (scrolled.x, 0) << "zoomed: the wheel moves along the build";
    EXPECT_EQ (scrolled.y, 0);
    EXPECT_EQ (wheel (0.0f, -1.0f).y, 0);
}

// Each side of the top row takes its pieces in turn, each min(its width, what is left).
TEST_F (BigView, ButtonsShrinkOnSmallViews)
{
    struct Case
    {
        int width;
        int useRate, reset, fill, clear, zoomIn, zoomOut, grid;
    };
    // Both sides share the width less 44 px. At 100 px that is 56 px: USE RATE takes all 56 on the
    // left, and the right side gives 32 to zoom-in, 24 to zoom-out and none to the grid box.
    const Case cases[] = {
        { viewWidth, 130, 150, 70, 70, 32, 32, 90 },
        { 400, 130, 150, 64, 0, 32, 32, 90 },   // 356 px: FILL gets what is left, CLEAR nothing
        { 200, 130, 20, 0, 0, 32, 32, 82 },     // 156 px
        { 100, 56, 0, 0, 0, 32, 24, 0 },        // 56 px
        { 30, 0, 0, 0, 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        view.setSize (c.width, 300);
        const int widths[] = { view.useRateButton.getWidth(), view.resetButton.getWidth(), view.fillButton.getWidth(),
                               view.clearButton.getWidth(),   view.zoomInButton.getWidth(), view.zoomOutButton.getWidth(),
                               view.gridBox.getWidth() };
        const int expected[] = { c.useRate, c.reset, c.fill, c.clear, c.zoomIn, c.zoomOut, c.grid };
        for (size_t i = 0; i < std::size (widths); ++i)
            EXPECT_EQ (widths[i], expected[i]) << "width " << c.width << ", piece " << i;
        // Zoom-in's right edge lines up with the roll's right, 22 px in from the view's, and both
        // shrink to nothing together.
        EXPECT_EQ (view.zoomInButton.getRight(), 22 + std::max (c.width - 44, 0)) << c.width;
        EXPECT_EQ (view.roll.getWidth(), std::max (c.width - 44, 0)) << c.width;
    }
}

TEST_F (BigView, UseRatePatternFollowsThePatternWhereverItChanged)
{
    GestureRecorder recorder (*processor.parameters.getParameter ("pattern"));
    // One press writes the pattern in one complete gesture and reports one change.
    press (view.useRateButton);
    EXPECT_EQ (pattern(), ratePattern);
    EXPECT_TRUE (view.useRateButton.getToggleState());
    EXPECT_TRUE (recorder.isOneCompleteGesture()) << recorder.text();
    EXPECT_EQ (changes, 1);

    press (view.useRateButton);
    EXPECT_NE (pattern(), ratePattern) << "off brings back the pattern used before";
    EXPECT_FALSE (view.useRateButton.getToggleState());

    // A change on the PATTERN page: its refresh, or else the window's own timer, shows it.
    processor.setParam ("pattern", (float) ratePattern);
    // The view reads the pattern again on refresh, and its timer callback does the same without
    // one.
    view.refresh();
    EXPECT_TRUE (view.useRateButton.getToggleState());
    processor.setParam ("pattern", 3.0f);
    view.timerCallback();
    EXPECT_FALSE (view.useRateButton.getToggleState());

    // An edit in the roll re-reads it too.
    processor.setParam ("pattern", (float) ratePattern);
    changes = 0;
    // A click in the roll edits the hits, reads the pattern again and reports exactly one change.
    click (view.roll, { 300.0f, 200.0f });
    EXPECT_TRUE (view.useRateButton.getToggleState());
    EXPECT_EQ (changes, 1);
}

// Every action button refreshes the view first, then tells the owner.
TEST_F (BigView, ActionButtonsEditRefreshThenReport)
{
    struct Case
    {
        const char* what;
        juce::TextButton ChopBigView::*button;
        bool customAfter;
        int hitsAfter;  // -1: the pattern's own
    };
    // Cases run in order on one processor. CLEAR leaves custom hits with none in them. RESET drops
    // the custom hits, and a second RESET with nothing custom still reports once. FILL at 1/16
    // over 32 beats writes 32 * 4 = 128 hits.
    const Case cases[] = {
        { "CLEAR", &ChopBigView::clearButton, true, 0 },
        { "RESET TO PATTERN", &ChopBigView::resetButton, false, -1 },
        { "RESET TO PATTERN with nothing to reset", &ChopBigView::resetButton, false, -1 },
        { "FILL at 1/16 over 8 bars", &ChopBigView::fillButton, true, 128 },
    };
    const auto generated = processor.currentHitEvents().size();
    for (const auto& c : cases)
    {
        // The pattern moved behind the view's back: only a refresh before the report shows it.
        processor.setParam ("pattern", (float) ratePattern);
        bool refreshedFirst = false;
        changes = 0;
        view.onChange = [&] {
            ++changes;
            refreshedFirst = view.useRateButton.getToggleState();
        };
        press (view.*(c.button));
        EXPECT_EQ (changes, 1) << c.what;
        EXPECT_TRUE (refreshedFirst) << c.what;
        EXPECT_EQ (processor.hasCustomHits(), c.customAfter) << c.what;
        if (c.hitsAfter >= 0)
        {
            EXPECT_EQ ((int) processor.currentHitEvents().size(), c.hitsAfter) << c.what;
        }
        processor.setParam ("pattern", 0.0f);
        if (c.hitsAfter < 0)
        {
            // After a reset, the hits are the pattern's generated ones again, as many as before
            // any edit.
            EXPECT_EQ (processor.currentHitEvents().size(), generated) << c.what;
        }
    }
}

TEST_F (BigView, FillOnATripletGridPutsThreeHitsPerBeatHeldASixth)
{
    view.gridBox.setSelectedId (eighthTriplet, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (view.roll.grid, 1.0 / 3.0);
    press (view.fillButton);
    const auto hits = processor.currentHitEvents();
    // An eighth-note triplet step is 1/3 beat: 8 bars * 4 beats * 3 = 96 hits at k / 3, each held
    // 1/6 beat, half a step.
    ASSERT_EQ (hits.size(), 8u * 4u * 3u);
    for (size_t k = 0; k < hits.size(); ++k)
    {
        EXPECT_NEAR (hits[k].beat, (double) k / 3.0, 1e-9) << k;
        EXPECT_NEAR (hits[k].hold, 1.0 / 6.0, 1e-9) << k;
    }
}

TEST_F (BigView, GridChoicesSetTheRollsGrid)
{
    // Beat lengths per grid id, indexed by id - 1; the view starts on 1/16, a quarter beat.
    const double beats[] = { 1.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };
    EXPECT_EQ (view.gridBox.getSelectedId(), (int) sixteenth);
    EXPECT_DOUBLE_EQ (view.roll.grid, 0.25);
    for (int id = quarter; id <= thirtySecond; ++id)
    {
        view.gridBox.setSelectedId (id, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (view.roll.grid, beats[id - 1]) << view.gridBox.getText();
    }
}

// The sequencer strip waits hidden; its mode buttons still write their two parameters, each
// move a host gesture of its own.
TEST_F (BigView, TheSequencerStripIsBuiltButHidden)
{
    for (juce::Component* c : { (juce::Component*) &view.seqEditor, (juce::Component*) &view.seqOnToggle,
                                (juce::Component*) &view.stepsButton, (juce::Component*) &view.midiButton })
    {
        EXPECT_FALSE (c->isVisible()) << c->getName();
        EXPECT_EQ (c->getParentComponent(), &view);
    }
    EXPECT_FALSE (view.seqArea.isEmpty());
    // The toggle names its parameter through the "paramId" component property.
    EXPECT_EQ (view.seqOnToggle.getProperties()["paramId"].toString(), "seqOn");

    GestureRecorder mode (*processor.parameters.getParameter ("seqMode"));
    GestureRecorder on (*processor.parameters.getParameter ("seqOn"));
    // MIDI writes seqMode 1 and switches seqOn on, each in its own complete gesture. Then STEPS
    // writes seqMode 0, and the two presses report two changes.
    press (view.midiButton);
    EXPECT_EQ (param ("seqMode"), 1.0f);
    EXPECT_EQ (param ("seqOn"), 1.0f);
    EXPECT_TRUE (mode.isOneCompleteGesture()) << mode.text();
    EXPECT_TRUE (on.isOneCompleteGesture()) << on.text();
    EXPECT_TRUE (view.seqOnToggle.getToggleState());
    EXPECT_TRUE (view.midiButton.getToggleState());
    EXPECT_FALSE (view.stepsButton.getToggleState());
    press (view.stepsButton);
    EXPECT_EQ (param ("seqMode"), 0.0f);
    EXPECT_TRUE (view.stepsButton.getToggleState());
    EXPECT_EQ (changes, 2);
}

// On screen: the tick repaints the play head's columns while the build moves, nothing while it
// stands, and the whole roll when the hits changed behind the window's back.
namespace
{
struct RollPaintProbe : juce::Component
{
    // Lets clicks in the roll go through to the roll beneath it.
    RollPaintProbe() { setInterceptsMouseClicks (false, false); }
    // Records the clip of each paint; since it covers the whole roll, the clip shows which part of
    // the roll was repainted.
    void paint (juce::Graphics& g) override { clips.push_back (g.getClipBounds()); }
    std::vector<juce::Rectangle<int>> clips;
};
} // namespace

TEST_F (BigView, TheTickRepaintsThePlayheadOnlyWhileTheBuildMoves)
{
    // The timer is stopped so only the ticks sent by hand cause repaints.
    view.stopTimer();  // the test ticks by hand
    RollPaintProbe probe;
    view.roll.addAndMakeVisible (probe);
    probe.setBounds (view.roll.getLocalBounds());
    view.addToDesktop (0);
    view.setVisible (true);
    screenpaint::WindowPaints window (view);
    ASSERT_TRUE (window.shown()) << "the window was never shown and painted";

    // The roll's paints of one tick alone: what was pending before is painted and forgotten.
    const auto tick = [&] (double beat) {
        // The play head follows the processor's build beat, read at the next tick.
        processor.buildBeat = beat;
        EXPECT_TRUE (window.paintPending()) << "the window stopped painting";
        probe.clips.clear();
        view.timerCallback();
        EXPECT_TRUE (window.paintPending()) << "the window stopped painting";
        return probe.clips;
    };
    // A moving build repaints only the old and new play head columns.
    tick (10.0);
    const auto moved = tick (10.05);  // 44 px a beat over 8 bars: about 2 px on
    // 10 beats of 32 across 1412 px: 441.25, truncated to column 441.
    const int oldColumn = (int) (10.0 * controlWidth / 32.0);
    EXPECT_FALSE (moved.empty());
    for (const auto& clip : moved)
        EXPECT_TRUE (clip.getWidth() <= 5 && clip.getX() >= oldColumn) << clip.toString();

    // A standing build repaints nothing.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (tick (10.05).empty()) << i;

    // Edits elsewhere (the PATTERN page's grid, the BUILD page's hit row, the length) repaint the
    // whole roll at the next tick.
    const std::function<void()> edits[] = {
        [&] { processor.setHitEvents ({ { 2.0, 0.0, 1.0f, 0.5 } }); },
        [&] { processor.setParam ("length", (float) bigeditortest::lengthIndexOf32Bars); },
    };
    for (const auto& edit : edits)
    {
        edit();
        const auto refreshed = tick (10.05);
        // After an edit made outside the view, the next tick repaints the whole roll: one clip
        // equals the roll's full bounds.
        EXPECT_NE (std::find (refreshed.begin(), refreshed.end(), view.roll.getLocalBounds()), refreshed.end());
    }
    // Removes the view from the desktop before the fixture destroys it.
    view.removeFromDesktop();
}

TEST_F (BigView, TheTimerRunsAtThirtyTicksASecond)
{
    EXPECT_TRUE (view.isTimerRunning());
    // 33 ms between ticks is about 30 a second.
    EXPECT_EQ (view.getTimerInterval(), 33);
}
