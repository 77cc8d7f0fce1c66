/*
 * Drives a RateLane bound to a real LofterisAudioProcessor with synthetic mouse events, then reads
 * the results back from the processor's slot rateLaneIndex: lane values, the drawn flag, the line
 * points and the engine's copy after processBlock. The fixture sizes the lane so that each lane
 * index is one pixel column and values 0..1 span 180 px, which lets at() press on an exact index
 * and value. Most tests set every index to 0.1 with flatLane, take values(), run a gesture, then
 * ask changedSince which indices were written. onOpen only counts its calls, so the tests can tell
 * which gestures open the big editor.
 */
#include "../../EditorMouse.h"
#include "BigEditorTestKit.h"

#include "editor/Theme.h"
#include "editor/pages/pattern/RateLane.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
constexpr int rateLaneIndex = 13;

// A lane 1023 px wide, so lane index i lies at x = 8 + i, and 180 px high.
struct RateLaneFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    RateLane lane { processor };
    int opens = 0;

    // bottom is the y of value 0: the 22 px top margin plus the strip, so value 1 lies at y 22.
    static constexpr float laneHeight = 180.0f, bottom = 22.0f + laneHeight;

    RateLaneFixture()
    {
        // 16 + 1023 leaves 8 px on either side of the strip, and 28 + 180 leaves 22 px above it
        // and 6 px below.
        lane.setSize (16 + 1023, 28 + (int) laneHeight);
        lane.onOpen = [this] { ++opens; };
        setSync (false);
    }

    void setSync (bool on) { processor.setParam ("hitSync", on ? 1.0f : 0.0f); }
    void setTool (int tool) { lane.mode = tool; }
    // Maps an index and a value to a pixel: at (500, 0.9) is x 508 and y 202 - 162 = 40.
    static juce::Point<float> at (int index, float value) { return { 8.0f + (float) index, bottom - value * laneHeight }; }
    // The top right of the lane, 14 px in from the right edge and at y 10, above the strip's top
    // at 22.
    juce::Point<float> expandBox() const { return { (float) lane.getWidth() - 14.0f, 10.0f }; }

    float value (int i) const { return processor.lanes[rateLaneIndex][i].load(); }
    std::vector<float> values() const
    {
        std::vector<float> v;
        for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
            v.push_back (value (i));
        return v;
    }
    // Lane indices whose value differs from `before`.
    std::vector<int> changedSince (const std::vector<float>& before) const
    {
        std::vector<int> changed;
        for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
            if (value (i) != before[(size_t) i])
                changed.push_back (i);
        return changed;
    }
    // A drawn, flat lane at 0.1.
    void flatLane()
    {
        // The lane is enabled and set flat to 0.1, and 0.1 × 9 = 0.9 lies off every ninth, so an
        // index left at the baseline can never pass for a synced write.
        processor.enableLane (rateLaneIndex);
        for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
            processor.setLaneValue (rateLaneIndex, i, 0.1f);
    }
};

bool onSyncedDivision (float v) { return std::abs (v * 9.0f - std::round (v * 9.0f)) < 1.0e-5f; }
} // namespace

TEST_F (RateLaneFixture, TheExpandBoxOpensTheBigEditorAndWritesNothing)
{
    struct Case
    {
        const char* what;
        int tool;
        bool releaseInBox;
        int expectedOpens;
    };
    const Case cases[] = {
        { "DRAW, released in the box", RateLane::draw, true, 1 },
        { "STEP, dragged out of it", RateLane::step, false, 0 },
        { "POINTS, released in the box", RateLane::points, true, 1 },
        { "POINTS, dragged out of it", RateLane::points, false, 0 },
    };
    // Each case presses in the box, crosses the strip at index 500, then releases either 2 px
    // inside the box or out at index 600. Passing over the strip must write neither values nor
    // points.
    for (const auto& c : cases)
    {
        flatLane();
        setTool (c.tool);
        opens = 0;
        const auto before = values();
        const auto pointsBefore = processor.getLanePoints (rateLaneIndex).size();
        const auto box = expandBox();
        gesture (lane, box, { at (500, 0.9f), c.releaseInBox ? box + juce::Point<float> (2.0f, 2.0f) : at (600, 0.7f) });
        EXPECT_TRUE (changedSince (before).empty()) << c.what;
        EXPECT_EQ (processor.getLanePoints (rateLaneIndex).size(), pointsBefore) << c.what;
        EXPECT_EQ (opens, c.expectedOpens) << c.what;
    }

    // A double click in the box opens nothing more; on the strip (DRAW) it opens the big editor.
    opens = 0;
    lane.mouseDoubleClick (mouseAt (lane, expandBox(), expandBox(), left, false, 2));
    EXPECT_EQ (opens, 0);
    setTool (RateLane::draw);
    lane.mouseDoubleClick (mouseAt (lane, at (300, 0.5f), at (300, 0.5f), left, false, 2));
    EXPECT_EQ (opens, 1);
}

TEST_F (RateLaneFixture, DrawAndStepWriteWhileThePatternIsNotTheRatePattern)
{
    // A new processor must not already select the rate pattern, or this test would not cover the
    // not-in-use case.
    ASSERT_NE ((int) processor.parameters.getRawParameterValue ("pattern")->load(), choices::ratePatternIndex);
    processor.setParam ("length", 1.0f);  // 2 bars: 8 steps of about 128 indices
    struct Case
    {
        const char* what;
        int tool;
        int pressIndex;
        int expectedFirst, expectedLast;
    };
    const Case cases[] = {
        { "DRAW: one index per press", RateLane::draw, 300, 300, 300 },
        { "STEP: the fourth of 8 steps", RateLane::step, 400, 383, 511 },
        { "STEP: the last step", RateLane::step, 1023, 895, 1023 },
        { "STEP: the first step", RateLane::step, 0, 0, 127 },
    };
    // Index 400 falls in the fourth of the 8 steps, 383..511, so STEP writes those 129 indices.
    // Indices 0 and 1023 reach the first and last steps, and DRAW writes only the pressed index.
    for (const auto& c : cases)
    {
        flatLane();
        setTool (c.tool);
        const auto before = values();
        click (lane, at (c.pressIndex, 0.5f));
        const auto changed = changedSince (before);
        ASSERT_FALSE (changed.empty()) << c.what;
        EXPECT_EQ (changed.front(), c.expectedFirst) << c.what;
        EXPECT_EQ (changed.back(), c.expectedLast) << c.what;
        EXPECT_EQ ((int) changed.size(), c.expectedLast - c.expectedFirst + 1) << c.what;
        EXPECT_NEAR (value (c.expectedFirst), 0.5f, 1.0f / laneHeight) << c.what;
    }
}

TEST_F (RateLaneFixture, AFastStrokeFillsEveryIndexOnAStraightLine)
{
    setTool (RateLane::draw);
    for (auto [from, to] : { std::pair { 100, 600 }, std::pair { 900, 350 } })
    {
        flatLane();
        // One drag event covers the whole stroke, so the indices between its ends are filled by
        // the lane itself, not by intermediate mouse events.
        gesture (lane, at (from, 0.2f), { at (to, 0.8f) });
        const int lo = std::min (from, to), hi = std::max (from, to);
        for (int i = lo; i <= hi; ++i)
        {
            // The expected value lies on the straight line from press to release: for 100 -> 600
            // at i = 350, t = 0.5 and the value is 0.2 + 0.3 = 0.5; for 900 -> 350 at i = 625, t =
            // 275 / 550 = 0.5 as well.
            const float t = (float) (i - from) / (float) (to - from);
            ASSERT_NEAR (value (i), 0.2f + 0.6f * t, 0.01f) << from << " -> " << to << " at " << i;
        }
        EXPECT_NEAR (value (lo - 1), 0.1f, 1.0e-6f);
        EXPECT_NEAR (value (hi + 1), 0.1f, 1.0e-6f);
    }
}

TEST_F (RateLaneFixture, HitSyncWritesOnlySyncedDivisions)
{
    setSync (true);
    struct Case
    {
        const char* what;
        int tool;
    };
    for (const auto& c : { Case { "DRAW", RateLane::draw }, Case { "STEP", RateLane::step } })
    {
        flatLane();
        setTool (c.tool);
        const auto before = values();
        // 0.31, 0.47 and 0.93 scale to 2.79, 4.23 and 8.37, none of them a whole ninth, so an
        // unsnapped write would fail below.
        gesture (lane, at (200, 0.31f), { at (500, 0.47f), at (700, 0.93f) });
        const auto changed = changedSince (before);
        ASSERT_FALSE (changed.empty()) << c.what;
        for (int i : changed)
            ASSERT_TRUE (onSyncedDivision (value (i))) << c.what << " at " << i << ": " << value (i);
    }

    // POINTS: a new point and a dragged point both land on a division.
    processor.setLanePoints (rateLaneIndex, { { 0.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } });
    // The points set just above have ends at x 0 and 1, both at 0, which leaves room for a new
    // point between them.
    setTool (RateLane::points);
    click (lane, at (400, 0.52f));
    auto points = processor.getLanePoints (rateLaneIndex);
    ASSERT_EQ (points.size(), 3u);
    EXPECT_TRUE (onSyncedDivision (points[1].y)) << points[1].y;
    // Index 400 is 400 / 1023 ≈ 0.391 of the width, about 12.5 of 32 beats, and the point is
    // expected at 13/32 ≈ 0.406.
    EXPECT_NEAR (points[1].x, 13.0f / 32.0f, 1.0e-6f) << "x snaps to the build's beats (8 bars)";
    // Presses on the point's own pixel and drags it away; a count still at 3 shows the point moved
    // rather than a new one being added.
    gesture (lane, at ((int) (points[1].x * 1023.0f), points[1].y), { at (600, 0.71f) });
    points = processor.getLanePoints (rateLaneIndex);
    ASSERT_EQ (points.size(), 3u);
    EXPECT_TRUE (onSyncedDivision (points[1].y)) << points[1].y;
}

TEST_F (RateLaneFixture, TheFirstPressSeedsTheLaneWithTheRateThatPlayed)
{
    processor.setParam ("hitFrom", 0.2f);
    processor.setParam ("hitTo", 0.6f);
    processor.setParam ("masterOn", 0.0f);
    processor.laneCustom[rateLaneIndex].store (false);  // a lane never drawn, as a state without it loads
    setTool (RateLane::draw);
    click (lane, at (512, 0.9f));
    EXPECT_TRUE (processor.laneCustom[rateLaneIndex].load());
    // The seed runs straight from From to To: index 256 gives 0.2 + 0.4 × 256 / 1023 ≈ 0.30.
    EXPECT_NEAR (value (0), 0.2f, 0.01f) << "the seeded From -> To line";
    EXPECT_NEAR (value (1023), 0.6f, 0.01f);
    EXPECT_NEAR (value (256), 0.3f, 0.01f);
    EXPECT_NEAR (value (512), 0.9f, 1.0f / laneHeight) << "the stroke on top";
}

TEST_F (RateLaneFixture, TheAudioCallbackCopiesTheLaneAfterAStroke)
{
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    flatLane();
    for (int i = 0; i < 20; ++i)  // long enough for every lane to be copied at least once
        processor.processBlock (buffer, midi);
    ASSERT_NEAR (processor.engineLanes.values[rateLaneIndex][700], 0.1f, 1.0e-6f);

    setTool (RateLane::draw);
    gesture (lane, at (690, 0.8f), { at (710, 0.8f) });
    // Only one block follows the stroke, so the edit must reach engineLanes at the next callback
    // rather than after the 20-block wait above.
    processor.processBlock (buffer, midi);
    EXPECT_NEAR (processor.engineLanes.values[rateLaneIndex][700], value (700), 1.0e-6f);
    EXPECT_NEAR (processor.engineLanes.values[rateLaneIndex][700], 0.8f, 1.0f / laneHeight);
    processor.releaseResources();
}

TEST_F (RateLaneFixture, PointsToolEditsTheLineAndOpensOnlyOutsideThePoints)
{
    processor.setLanePoints (rateLaneIndex, { { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.8f, 0.0f } });
    setTool (RateLane::points);
    // mode is written directly with no move event, so the crosshair has to follow from the mode at
    // the moment the cursor is asked for.
    EXPECT_EQ (lane.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));

    // A click then a double click on empty space adds a point and takes it away again.
    const auto where = at (256, 0.3f);
    click (lane, where);
    ASSERT_EQ (processor.getLanePoints (rateLaneIndex).size(), 3u);
    // The second click lands on the new point instead of adding another, and the double click then
    // removes it.
    click (lane, where);
    lane.mouseDoubleClick (mouseAt (lane, where, where, left, false, 2));
    EXPECT_EQ (processor.getLanePoints (rateLaneIndex).size(), 2u);
    EXPECT_EQ (opens, 0);

    // A double click on an end point opens the big editor.
    lane.mouseDoubleClick (mouseAt (lane, at (0, 0.2f), at (0, 0.2f), left, false, 2));
    // The end point at (0, 0.2) sits at pixel (8, 166), and a double click there opens the big
    // editor.
    EXPECT_EQ (opens, 1);
}

TEST_F (RateLaneFixture, ALaneWithoutRoomTakesNothing)
{
    flatLane();
    const auto before = values();
    // Width 16 leaves the strip 0 px wide, height 28 leaves it 0 px high, and 10 × 10 makes both
    // spans negative.
    for (auto size : { juce::Point<int> (16, 200), juce::Point<int> (400, 28), juce::Point<int> (10, 10) })
    {
        lane.setSize (size.x, size.y);
        for (int tool : { RateLane::points, RateLane::draw, RateLane::step })
        {
            setTool (tool);
            gesture (lane, { 8.0f, 22.0f }, { { 9.0f, 21.0f } });
            lane.mouseDoubleClick (mouseAt (lane, { 8.0f, 22.0f }, { 8.0f, 22.0f }, left, false, 2));
        }
    }
    EXPECT_TRUE (changedSince (before).empty());
    // No point may come out as infinity or NaN from a strip that has no span.
    for (const auto& p : processor.getLanePoints (rateLaneIndex))
        EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
}

TEST_F (RateLaneFixture, SnapshotShowsTheNotInUseOverlayAndTheDrawnLine)
{
    flatLane();
    processor.setLaneValue (rateLaneIndex, 0, 0.1f);
    const auto paint = [this] (const juce::String& name)
    {
        const auto image = bigeditortest::render (lane);
        writeSnapshot (image, name);
        return image;
    };
    // at (300, 0.1) is (308, 184), on the flat line; at (300, 0.6) is (308, 94), in the empty
    // strip above it.
    const auto lineAt = at (300, 0.1f).toInt();
    const auto empty = at (300, 0.6f).toInt();

    const auto idle = paint ("rate-lane-not-in-use");
    // The overlay dims everything in the lane; its text is white.
    const auto dimLine = idle.getPixelAt (lineAt.x, lineAt.y);
    int whiteText = 0;
    // The middle of the strip is (519, 112), and 240 px of that row are searched for white text.
    const auto centre = juce::Point<int> (8 + 1023 / 2, 22 + (int) laneHeight / 2);
    for (int x = centre.x - 120; x < centre.x + 120; ++x)
        whiteText += idle.getPixelAt (x, centre.y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (whiteText, 10) << "the not-in-use text";

    processor.setParam ("pattern", (float) choices::ratePatternIndex);
    const auto inUse = paint ("rate-lane-in-use");
    const auto line = inUse.getPixelAt (lineAt.x, lineAt.y);
    EXPECT_TRUE (near (line, juce::Colour (RateLane::blue), 10)) << "the drawn line in full blue";
    EXPECT_GT (line.getBrightness(), dimLine.getBrightness() + 0.2f) << "brighter without the overlay";
    EXPECT_LT (inUse.getPixelAt (empty.x, empty.y).getBrightness(), 0.2f);
}
