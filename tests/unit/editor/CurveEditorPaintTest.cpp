#include "CurvePlot.h"
#include "EditorMouse.h"
#include "MessagePump.h"
#include "ScreenPaints.h"

#include "editor/Theme.h"
#include "editor/build/CurveEditor.h"
#include "engine/LaneEvaluation.h"

#include <gtest/gtest.h>

#include <optional>

using namespace editortest;

namespace
{

struct PaintFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    CurveEditor editor { processor };
    const ui::Theme& theme = ui::currentTheme();

    PaintFixture()
    {
        editor.setSize (1248, 320);
        processor.setParam ("length", 3.0f);   // 8 bars
        processor.setParam ("dropGap", 2.0f);  // half a beat
        editor.setPatternLayout (0, 8, 0.5);
        processor.currentLane = laneIndex::hp;
    }

    juce::Image paintAll (const juce::String& name)
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
        writeSnapshot (image, name);
        return image;
    }

    static juce::Colour over (juce::Colour base, juce::Colour paint) { return base.overlaidWith (paint); }
};

int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour c, int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += near (image.getPixelAt (x, y), c, tolerance) ? 1 : 0;
    return n;
}
} // namespace

TEST_F (PaintFixture, LaneThatIsOffShowsItsRestingLineAndOffText)
{
    processor.setLanePoints (laneIndex::delay, { { 0.0f, 0.8f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
    processor.setLaneOn (laneIndex::delay, false);
    processor.currentLane = laneIndex::delay;
    const auto image = paintAll ("lane-off");

    // The resting line of the echo lane lies on the plot's floor, in the dim text colour.
    EXPECT_TRUE (near (image.getPixelAt (400, (int) plotBottom - 1), over (theme[1], theme[4].withAlpha (0.9f)), 6));
    // The OFF text sits at the top of the plot in the same colour; the drawn line is dashed.
    EXPECT_GT (countNear (image, { 500, 38, 320, 18 }, over (theme[1], theme[4].withAlpha (0.9f)), 10), 40);
    const auto lc = ui::laneColour (laneIndex::delay);
    EXPECT_GT (countNear (image, { 100, (int) (plotBottom - 0.8f * plotHeight) - 1, 1100, 3 }, over (theme[1], lc.withAlpha (0.45f)), 12), 100);
    EXPECT_LT (countNear (image, { 100, (int) (plotBottom - 0.8f * plotHeight) - 1, 1100, 3 }, over (theme[1], lc.withAlpha (0.45f)), 12), 2600);
}

TEST_F (PaintFixture, DrawnLaneWithPointsHandlesAndTheDropGap)
{
    processor.setLanePoints (laneIndex::hp, { { 0.0f, 0.2f, 0.0f }, { 0.5f, 0.8f, 0.0f }, { 1.0f, 0.3f, 0.0f } });
    const auto image = paintAll ("lane-points");
    const auto lc = ui::laneColour (laneIndex::hp);

    EXPECT_TRUE (near (image.getPixelAt (661, juce::roundToInt (plotBottom - 0.8f * plotHeight)), theme[0]));           // a point
    EXPECT_TRUE (near (image.getPixelAt (661 - 5, juce::roundToInt (plotBottom - 0.8f * plotHeight)), lc, 60));          // its ring
    EXPECT_TRUE (near (image.getPixelAt (374, juce::roundToInt (plotBottom - 0.5f * plotHeight)), theme[1], 4));         // a handle
    EXPECT_TRUE (near (image.getPixelAt (231, juce::roundToInt (plotBottom - 0.35f * plotHeight)), lc, 30));             // the line
    EXPECT_TRUE (near (image.getPixelAt (1231, 100), over (theme[1], juce::Colours::red.withAlpha (0.12f)))); // the drop gap
    // The fill under the line fades from the top: brighter just under the line than near the floor.
    const auto high = image.getPixelAt (800, juce::roundToInt (plotBottom - 0.6f * plotHeight) + 12);
    const auto low = image.getPixelAt (800, (int) plotBottom - 3);
    EXPECT_GT (std::abs (high.getRed() - theme[1].getRed()) + std::abs (high.getGreen() - theme[1].getGreen()),
               std::abs (low.getRed() - theme[1].getRed()) + std::abs (low.getGreen() - theme[1].getGreen()));
}

TEST_F (PaintFixture, ChopCellsAndTheTapeStopWedge)
{
    // A REPEAT cell that always sounds and a REVERSE cell waiting for more Chop than there is.
    std::vector<lft::ChopStep> cells (16);
    for (int s = 0; s < 4; ++s)
        cells[(size_t) s].action[0] = 2;
    for (int s = 8; s < 12; ++s)
    {
        cells[(size_t) s].action[2] = 7;
        cells[(size_t) s].threshold = 0.95f;
    }
    processor.setChopCells (cells);
    processor.setParam ("glitch", 0.3f);
    processor.setLaneValue (laneIndex::glitch, 0, 0.0f);
    processor.setParam ("tapeStop", 3.0f);  // one bar before the drop
    const auto image = paintAll ("chops-tape-stop");

    const float row0 = plotBottom + 4.0f, row2 = plotBottom + 4.0f + 24.0f, row4 = plotBottom + 4.0f + 48.0f;
    const auto rowBase = over (theme[1], theme[0].withAlpha (0.6f));
    EXPECT_TRUE (near (image.getPixelAt (91, (int) row0 + 5), over (rowBase, ui::chopColour (2).withAlpha (0.9f)), 25));
    EXPECT_TRUE (near (image.getPixelAt (162, (int) row2 + 5), over (rowBase, ui::chopColour (7).withAlpha (0.22f)), 25));
    EXPECT_FALSE (near (image.getPixelAt (162, (int) row2 + 5), over (rowBase, ui::chopColour (7).withAlpha (0.9f)), 40));
    // The wedge rises to the drop at the bottom right of the tape row.
    const auto wedge = image.getPixelAt (1085, (int) row4 + 8);
    EXPECT_GT (wedge.getRed() - wedge.getGreen(), 60);
    const auto beforeWedge = image.getPixelAt (900, (int) row4 + 9);
    EXPECT_LT (beforeWedge.getRed() - beforeWedge.getGreen(), 30);
}

TEST_F (PaintFixture, PlayheadWithTheCurrentLaneValue)
{
    processor.setLanePoints (laneIndex::hp, { { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
    processor.isPlaying = true;
    processor.buildBeat = 16.0 + 64.0;  // wraps to the middle of the build
    editor.repaintPlayhead();           // the editor's tick
    const auto image = paintAll ("playhead");

    EXPECT_GT (image.getPixelAt (661, 60).getBrightness(), 0.8f);
    EXPECT_LT (image.getPixelAt (700, 60).getBrightness(), 0.5f);

    EngineParams params;
    processor.snapshotParams (params);
    const auto curves = processor.laneCurves();
    const double bpm = processor.hostBpm.load();
    const float v = params.laneValue (curves, laneIndex::hp, 0.5, params.buildValueAt (curves, 0.5, bpm), bpm);
    EXPECT_TRUE (near (image.getPixelAt (662, juce::roundToInt (plotBottom - v * plotHeight)), juce::Colours::white, 8));
}

// A repaint of a narrow strip (what the play head asks for 30 times a second) paints exactly
// what the full paint paints there: with the main LFO's line drawn as a path and, at its fastest
// rate, as filled columns, and the lane's own LFO as a line and as bands.
TEST_F (PaintFixture, StripRepaintMatchesTheFullPaint)
{
    processor.currentLane = laneIndex::lfoDepth;
    processor.setParam ("lfoDepth", 0.8f);
    processor.setLanePoints (laneIndex::lfoDepth, { { 0.0f, 0.3f, 0.0f }, { 0.4f, 0.9f, 0.5f }, { 1.0f, 0.5f, 0.0f } });
    std::vector<lft::ChopStep> cells (16);
    cells[3].action[1] = 5;
    processor.setChopCells (cells);
    processor.isPlaying = true;
    processor.buildBeat = 13.3;

    for (const float rate : { 0.3f, 1.0f })
    {
        processor.setParam ("lfoFrom", rate);
        processor.setParam ("lfoTo", rate);
        auto lfo = processor.getLaneLfo (laneIndex::lfoDepth);
        lfo.on = true;
        lfo.rate = rate;
        processor.setLaneLfo (laneIndex::lfoDepth, lfo);

        const auto full = paintAll ("strip-full-" + juce::String (rate, 1));
        juce::Image strip (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        {
            juce::Graphics g (strip);
            g.reduceClipRegion (560, 0, 24, editor.getHeight());
            editor.paintEntireComponent (g, false);
        }
        int differing = 0;
        for (int y = 0; y < editor.getHeight(); ++y)
            for (int x = 561; x < 583; ++x)
                differing += near (full.getPixelAt (x, y), strip.getPixelAt (x, y), 2) ? 0 : 1;
        EXPECT_EQ (differing, 0) << rate;
    }
}

// On screen, the play head's tick repaints only the strip it moved through, also when it wraps
// to the start.
namespace
{
// A curve editor that notes the area of every paint instead of painting.
struct PaintRecorder : CurveEditor
{
    using CurveEditor::CurveEditor;
    void paint (juce::Graphics& g) override { clips.push_back (g.getClipBounds()); }
    std::vector<juce::Rectangle<int>> clips;
};

// A recorder on the desktop at the curve editor's size, 8 bars with a half-beat drop gap.
struct ShownRecorder : ::testing::Test
{
    void SetUp() override
    {
        editor.setSize (1248, 320);
        editor.setPatternLayout (0, 8, 0.5);
        editor.addToDesktop (0);
        editor.setVisible (true);
        paints.emplace (editor);
        ASSERT_TRUE (paints->shown()) << "the window was never shown and painted";
    }
    void TearDown() override
    {
        paints.reset();
        editor.removeFromDesktop();
    }

    // The areas the window paints for what `step` asks, and for nothing else: whatever was
    // pending before is painted and forgotten first.
    template <typename Step>
    std::vector<juce::Rectangle<int>> paintsOf (Step step)
    {
        EXPECT_TRUE (paints->paintPending()) << "the window stopped painting";
        editor.clips.clear();
        step();
        EXPECT_TRUE (paints->paintPending()) << "the window stopped painting";
        return editor.clips;
    }

    LofterisAudioProcessor processor;
    PaintRecorder editor { processor };
    std::optional<screenpaint::WindowPaints> paints;
};
} // namespace

TEST_F (ShownRecorder, PlayheadRepaintsTheStripItMovedThrough)
{
    const auto tick = [&] (double beat) {
        processor.buildBeat = beat;
        const auto clips = paintsOf ([&] { editor.repaintPlayhead(); });
        return clips.size() == 1 ? clips.front() : juce::Rectangle<int>();
    };
    // From the current lane's dot at the plot's top (28 - 10) to the line's end under the hit
    // row (222 + 89 + 1): the control bar above is left alone.
    processor.isPlaying = true;
    EXPECT_EQ (tick (16.0), juce::Rectangle<int> (649, 18, 24, 294));   // x = 661
    EXPECT_EQ (tick (16.5), juce::Rectangle<int> (649, 18, 42, 294));   // 661 - 12 .. 679 + 12
    EXPECT_TRUE (tick (16.5 + 32.0).isEmpty()) << "a head that stays in its column repaints nothing";
    EXPECT_EQ (tick (1.0), juce::Rectangle<int> (112, 18, 579, 294));   // wrapped: from the new x = 124 to the old
    processor.isPlaying = false;
    EXPECT_EQ (tick (1.0), juce::Rectangle<int> (112, 18, 24, 294)) << "the stop takes the head away";
}

// The window hands the layout over on every tick while the rate pattern plays: only a change
// of length, drop gap or hits repaints.
TEST_F (ShownRecorder, LayoutRepaintsOnlyWhenItChanged)
{
    const auto paintsAfter = [&] (int bars, double gap) {
        return (int) paintsOf ([&] { editor.setPatternLayout (0, bars, gap); }).size();
    };
    EXPECT_EQ (paintsAfter (8, 0.5), 0);
    EXPECT_GT (paintsAfter (8, 1.0), 0);
    processor.setHitEvents ({ lft::Hit { 1.0, 0.0, 1.0f, 0.0 } });
    EXPECT_GT (paintsAfter (8, 1.0), 0);
    EXPECT_EQ (paintsAfter (8, 1.0), 0);
}
