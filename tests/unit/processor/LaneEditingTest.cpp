/*
 * Unit tests drive the processor's lane-editing calls directly and check the stored lane values,
 * the cached points and the bookkeeping around them. Each test builds its own processor, writes a
 * lane through a public call such as setLanePoints, smoothLane, applyLaneShape, transformLane,
 * setLaneValue or resetLane, and reads the lane's atomics back through laneOf. Alongside the
 * values the tests watch three kinds of state. laneEdits changes on each write so the audio
 * callback copies the lane again. laneParamsVersion moves only for switches and transforms. The
 * shape indexes laneShape and buildShape are cleared to -1 by drawing, smoothing and transforms.
 */
#include "ProcessorFixtures.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace processor_fixtures;

namespace
{
using Processor = LofterisAudioProcessor;
using CurvePoint = Processor::CurvePoint;
// Lane indexes used throughout. Lane 0 is the build lane, whose named shape is tracked in
// buildShape rather than in laneShape.
constexpr int hp = 2, vol = 6, pan = 9, lfoRate = 11, glitch = 12, hitRate = 13, pitch = 1;

// Copies a lane's laneSize atomics into a plain vector, so whole lanes can be compared with
// EXPECT_EQ or scanned for their range.
std::vector<float> laneOf (const Processor& p, int lane)
{
    std::vector<float> v (laneSize);
    for (int i = 0; i < laneSize; ++i)
        v[(size_t) i] = p.lanes[lane][i].load();
    return v;
}

// Writes the lane value by value, bypassing every editing call, so the test controls the starting
// curve exactly.
void fillLaneByIndex (Processor& p, int lane, const std::function<float (int)>& value)
{
    for (int i = 0; i < laneSize; ++i)
        p.lanes[lane][i].store (value (i));
    // Tells the processor the lane changed, as each editing call does in the last test; without it
    // the audio callback is not told.
    p.laneValuesChanged (lane);
}

// Returns the smallest and largest value. The vector must not be empty, because both iterators are
// dereferenced.
std::pair<float, float> rangeOf (const std::vector<float>& v)
{
    const auto [lo, hi] = std::minmax_element (v.begin(), v.end());
    return { *lo, *hi };
}

// Renders a point list the same way the processor does, so refitted points can be compared with
// the lane they were fitted to.
std::vector<float> rendered (std::vector<CurvePoint> points)
{
    return Processor::renderCurvePoints (points, laneSize);
}

// Length choice index: 0 = 1 bar, 2 = 4 bars, 5 = 32 bars.
void setBars (Processor& p, int lengthIndex)
{
    // The length choice is set by its index, not by a bar count.
    p.setParam ("length", (float) lengthIndex);
}
} // namespace

//==============================================================================
TEST (LaneEditing, DrawingFromPointsStoresTheLineAndItsPoints)
{
    Processor p;
    p.setLaneOn (hp, false); // the starting lanes have the HP lane on
    // With the hp knob at 0, the test can see drawing prime it when the lane is switched back on.
    p.setParam ("hp", 0.0f);
    const auto editsBefore = p.laneEdits[hp].load();
    const int versionBefore = p.laneParamsVersion.load();

    // The points arrive out of order and away from the ends. They are sorted by x, the first is
    // pulled to x = 0 and the last to x = 1, so the line runs from 0.2 at index 0 to 0.6 at index
    // 1023; index 512 holds 0.2 + 0.4 * 512 / 1023, about 0.4002.
    p.setLanePoints (hp, { { 0.8f, 0.6f, 0.0f }, { 0.3f, 0.2f, 0.0f } });

    const auto values = laneOf (p, hp);
    for (int i = 0; i < laneSize; ++i)
        ASSERT_NEAR (values[(size_t) i], 0.2f + 0.4f * (float) i / 1023.0f, 1e-6f) << i;
    const auto points = p.getLanePoints (hp);
    ASSERT_EQ (points.size(), 2u);
    EXPECT_EQ (points[0].x, 0.0f);
    EXPECT_EQ (points[1].x, 1.0f);
    EXPECT_EQ (points[1].y, 0.6f);

    EXPECT_TRUE (p.laneCustom[hp].load());
    EXPECT_TRUE (p.laneOn[hp].isOn());
    EXPECT_EQ (plain (p, "hp"), 1.0f);  // the knob at 0 was given its default
    // -1 means no named shape, because a drawn line is not one of the stock shapes.
    EXPECT_EQ (p.laneShape[hp], -1);
    EXPECT_NE (p.laneEdits[hp].load(), editsBefore);
    // Drawing marks the lane edited for the audio callback but leaves the editor's counter alone.
    EXPECT_EQ (p.laneParamsVersion.load(), versionBefore);

    // A single point draws the build lane flat and clears its named shape as well.
    p.buildShape = 4;
    p.setLanePoints (0, { { 0.0f, 0.5f, 0.0f } });
    EXPECT_EQ (laneOf (p, 0), std::vector<float> (laneSize, 0.5f));
    EXPECT_EQ (p.buildShape, -1);
}

TEST (LaneEditing, ListsWithoutUsablePointsChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Processor p;
    const auto before = p.stateText();
    const auto edits = p.laneEdits[vol].load();
    const bool custom = p.laneCustom[vol].load();

    // Neither an empty list nor one with no point whose x and y are both finite may change the
    // state text, the edit counter or the custom flag.
    p.setLanePoints (vol, {});
    p.setLanePoints (vol, { { nan, 0.3f, 0.0f }, { 0.5f, inf, 0.0f }, { -inf, nan, nan } });

    EXPECT_EQ (p.stateText(), before);
    EXPECT_EQ (p.laneEdits[vol].load(), edits);
    EXPECT_EQ (p.laneCustom[vol].load(), custom);

    // Usable points among bad ones draw the lane, held to 0..1.
    p.setLanePoints (vol, { { nan, 0.3f, 0.0f }, { 0.1f, -2.0f, nan }, { 0.9f, 4.0f, 1.0e30f } });
    for (float v : laneOf (p, vol))
        ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
    // The point at x = 0.1 with y = -2 becomes the first point; it is stretched to x = 0 and held
    // to 0. The point at 0.9 with y = 4 ends the lane at 1.
    EXPECT_EQ (p.lanes[vol][0].load(), 0.0f);
    EXPECT_EQ (p.lanes[vol][laneSize - 1].load(), 1.0f);
    // A NaN bend is stored as 0.
    EXPECT_EQ (p.getLanePoints (vol)[0].curve, 0.0f);
}

// The point cache: points as drawn stay until something else writes the lane, then the
// next request fits the lane's values.
TEST (LaneEditing, PointsAreRefittedOnlyAfterOtherWrites)
{
    // Each entry is one write that does not go through setLanePoints.
    struct Write { const char* name; std::function<void (Processor&, int)> apply; };
    const Write writes[] = {
        { "smooth", [] (Processor& p, int lane) { p.smoothLane (lane); } },
        { "shape", [] (Processor& p, int lane) { p.applyLaneShape (lane, 17, false); } },
        { "transform", [] (Processor& p, int lane) { p.transformLane (lane, 5); } },
        { "value", [] (Processor& p, int lane) { p.setLaneValue (lane, 700, 0.05f); } },
        { "reset", [] (Processor& p, int lane) { p.resetLane (lane); } },
    };

    // A bend no fit would choose: returned as drawn proves no refit happened.
    const std::vector<CurvePoint> drawn { { 0.0f, 0.1f, 0.37f }, { 0.5f, 0.9f, -0.23f }, { 1.0f, 0.3f, 0.0f } };

    // A fresh processor for each write, so one write's refit cannot hide another's.
    for (const auto& write : writes)
    {
        Processor p;
        p.setLanePoints (hp, drawn);
        const auto asDrawn = p.getLanePoints (hp);
        ASSERT_EQ (asDrawn.size(), 3u);
        // Before any other write, the cache hands back the drawn bends exactly.
        EXPECT_EQ (asDrawn[0].curve, 0.37f);
        EXPECT_EQ (asDrawn[1].curve, -0.23f);

        write.apply (p, hp);
        const auto values = laneOf (p, hp);
        const auto fitted = p.getLanePoints (hp);
        // After the write, the refitted points must render to within about 0.01 of the lane as
        // stored.
        EXPECT_LE (worstDifference (rendered (fitted), values), 0.0101f) << write.name;
        EXPECT_TRUE (p.lanePointsValid[hp]) << write.name;
        // Fitted bends land on steps of 0.1, so the drawn 0.37 and -0.23 could survive only if no
        // refit ran.
        for (const auto& point : fitted)
            EXPECT_NEAR (point.curve * 10.0f, std::round (point.curve * 10.0f), 1e-4f) << write.name;
    }
}

TEST (LaneEditing, SmoothingAveragesThirtyThreeValuesHoldingTheEnds)
{
    Processor p;
    // A single spike of 1 at index 500, 0.66 over indexes 0..4, and 0 elsewhere.
    fillLaneByIndex (p, glitch, [] (int i) { return i == 500 ? 1.0f : (i < 5 ? 0.66f : 0.0f); });
    p.laneCustom[glitch].store (true);
    // A named shape is set beforehand to check that smoothing clears it.
    p.laneShape[glitch] = 3;

    p.smoothLane (glitch);

    // The 33-value window around 500 spans 484..516, so each of those indexes gets 1/33 of the
    // spike, while 517 falls outside the window and stays 0.
    EXPECT_NEAR (p.lanes[glitch][500].load(), 1.0f / 33.0f, 1e-6f);
    EXPECT_NEAR (p.lanes[glitch][516].load(), 1.0f / 33.0f, 1e-6f);
    EXPECT_EQ (p.lanes[glitch][517].load(), 0.0f);
    EXPECT_NEAR (p.lanes[glitch][0].load(), 0.66f * 21.0f / 33.0f, 1e-6f);  // 17 copies of the first + 4
    EXPECT_EQ (p.laneShape[glitch], -1);
}

TEST (LaneEditing, ShapesOnRateAndPitchLanesKeepTheirRanges)
{
    Processor p;

    // Without the flag, a shape on the hit-rate lane spans 1/3..7/9; with the flag it spans the
    // full 0..1.
    p.applyLaneShape (hitRate, 0, false);
    auto [lo, hi] = rangeOf (laneOf (p, hitRate));
    EXPECT_NEAR (lo, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR (hi, 7.0f / 9.0f, 1e-6f);

    p.applyLaneShape (hitRate, 0, true);
    std::tie (lo, hi) = rangeOf (laneOf (p, hitRate));
    EXPECT_EQ (lo, 0.0f);
    EXPECT_EQ (hi, 1.0f);

    // With lfoFrom equal to lfoTo at 0.3, the lfo-rate lane spans 0.3 to 0.3 + 2/9.
    p.setParam ("lfoFrom", 0.3f);
    p.setParam ("lfoTo", 0.3f);
    p.applyLaneShape (lfoRate, 0, false);
    std::tie (lo, hi) = rangeOf (laneOf (p, lfoRate));
    EXPECT_NEAR (lo, 0.3f, 1e-6f);
    EXPECT_NEAR (hi, 0.3f + 2.0f / 9.0f, 1e-6f);

    // With lfoFrom above lfoTo, the shape runs from 0.9 at the first index down to 0.2 at the
    // last.
    p.setParam ("lfoFrom", 0.9f);
    p.setParam ("lfoTo", 0.2f);
    p.applyLaneShape (lfoRate, 0, false);
    EXPECT_NEAR (p.lanes[lfoRate][0].load(), 0.9f, 1e-6f);
    EXPECT_NEAR (p.lanes[lfoRate][laneSize - 1].load(), 0.2f, 1e-6f);

    // The pitch lane is bipolar except for the two flat shapes.
    p.applyLaneShape (pitch, 0, false);
    std::tie (lo, hi) = rangeOf (laneOf (p, pitch));
    EXPECT_EQ (lo, 0.5f);
    EXPECT_EQ (hi, 1.0f);
    // Here shape 28 gives 0 everywhere, and shape 27 with the flag gives 0.5 everywhere.
    p.applyLaneShape (pitch, 28, false);
    EXPECT_EQ (laneOf (p, pitch), std::vector<float> (laneSize, 0.0f));
    p.applyLaneShape (pitch, 27, true);
    EXPECT_EQ (laneOf (p, pitch), std::vector<float> (laneSize, 0.5f));
}

TEST (LaneEditing, ShapesFollowTheBuildLengthAndNameTheBuildLine)
{
    Processor p;
    p.laneShape[hp] = 9;

    setBars (p, 0);  // 1 bar: "Throw on Beat 4" is on over the last quarter only
    // With 1 bar, index 700 (700 / 1024 ≈ 0.68) lies in the third quarter and holds 0.1, while 800
    // (≈ 0.78) lies in the last quarter and holds 1.
    p.applyLaneShape (hp, 19, false);
    EXPECT_EQ (p.lanes[hp][700].load(), 0.1f);
    EXPECT_EQ (p.lanes[hp][800].load(), 1.0f);
    EXPECT_EQ (p.laneShape[hp], 9);  // the caller names other lanes' shapes

    setBars (p, 2);  // 4 bars: the last beat of the first bar is on
    p.applyLaneShape (hp, 19, false);
    // With 4 bars a bar is 256 indexes and a beat is 64, so index 200 lies in 192..255, the fourth
    // beat of the first bar.
    EXPECT_EQ (p.lanes[hp][200].load(), 1.0f);

    // On the build lane, applyLaneShape does record the shape, in buildShape.
    p.applyLaneShape (0, 5, false);
    EXPECT_EQ (p.buildShape, 5);
    p.applyLaneShape (0, 77, false);  // an unknown id draws the linear shape
    EXPECT_EQ (p.buildShape, 0);
    EXPECT_NEAR (p.lanes[0][512].load(), 512.0f / 1023.0f, 1e-6f);
}

TEST (LaneEditing, ResetReturnsEachKindOfLaneToItsDefault)
{
    Processor p;
    for (int lane = 0; lane < Processor::numLanes; ++lane)
    {
        // The values repeat 0, 1/7 .. 6/7, and none of them equals a default, so every reset
        // shows.
        fillLaneByIndex (p, lane, [] (int i) { return (float) (i % 7) / 7.0f; });
        p.laneCustom[lane].store (true);
    }
    const bool switchBefore = p.laneOn[hp].isOn();

    for (int lane = 0; lane < Processor::numLanes; ++lane)
        p.resetLane (lane);

    // The build lane returns to the linear line i / 1023.
    EXPECT_NEAR (p.lanes[0][512].load(), 512.0f / 1023.0f, 1e-6f);
    EXPECT_EQ (p.buildShape, 0);
    EXPECT_EQ (laneOf (p, pitch), std::vector<float> (laneSize, 0.5f));
    EXPECT_EQ (laneOf (p, pan), std::vector<float> (laneSize, 0.5f));
    EXPECT_EQ (laneOf (p, hp), std::vector<float> (laneSize, 1.0f));
    EXPECT_EQ (laneOf (p, 14), std::vector<float> (laneSize, 1.0f));
    EXPECT_FALSE (p.laneCustom[hp].load());
    // Reset leaves hp's on/off switch as it was.
    EXPECT_EQ (p.laneOn[hp].isOn(), switchBefore);
    EXPECT_EQ (laneOf (p, hitRate), std::vector<float> (laneSize, 1.0f / 3.0f));
    // The hit-rate lane resets to a flat 1/3 yet stays custom, unlike the lfo-rate and glitch
    // lanes, which drop back to their default lines.
    EXPECT_TRUE (p.laneCustom[hitRate].load());
    EXPECT_FALSE (p.laneCustom[lfoRate].load());
    EXPECT_FALSE (p.laneCustom[glitch].load());
    EXPECT_EQ (p.lanes[glitch][3].load(), 3.0f / 7.0f);  // values stay, the default line plays
}

TEST (LaneEditing, HitRateSwitchGoesThroughThePattern)
{
    Processor p;
    p.setParam ("pattern", 5);
    const int version = p.laneParamsVersion.load();

    // Switching hit-rate on moves pattern 5 to 24, and switching it off restores 5. Each switch
    // raises laneParamsVersion once, hence the + 2.
    p.setLaneOn (hitRate, true);
    EXPECT_EQ (plain (p, "pattern"), 24.0f);
    p.setLaneOn (hitRate, false);
    EXPECT_EQ (plain (p, "pattern"), 5.0f);
    EXPECT_EQ (p.laneParamsVersion.load(), version + 2);

    p.setParam ("pattern", 7);
    p.setLaneOn (hitRate, false);  // another pattern: nothing to undo
    EXPECT_EQ (plain (p, "pattern"), 7.0f);

    // With pattern 24 and 24 remembered, switching off falls back to pattern 1.
    p.setParam ("pattern", 24);
    p.patternBeforeRate = 24;
    p.setLaneOn (hitRate, false);
    EXPECT_EQ (plain (p, "pattern"), 1.0f);
}

TEST (LaneEditing, SwitchingALaneOnPrimesItsKnob)
{
    Processor p;
    p.setParam ("hp", 0.0f);
    p.setParam ("volStart", 0.0f);

    // Switching a lane off leaves its knob at 0; only switching it on primes the knob.
    p.setLaneOn (hp, false);
    EXPECT_EQ (plain (p, "hp"), 0.0f);
    p.setLaneOn (hp, true);
    EXPECT_TRUE (p.laneOn[hp].isOn());
    EXPECT_EQ (plain (p, "hp"), 1.0f);

    // volStart at 0 is primed to -9 when vol is switched on.
    p.setLaneOn (vol, true);
    EXPECT_EQ (plain (p, "volStart"), -9.0f);

    // Lane 0's switch is the master switch.
    p.setLaneOn (0, false);
    EXPECT_FALSE (p.masterOn.isOn());
    p.setLaneOn (0, true);
    EXPECT_TRUE (p.masterOn.isOn());
}

TEST (LaneEditing, TransformShiftsByOneBeatOfTheCurrentLength)
{
    struct Case { int lengthIndex, beat; };
    // A beat is 1024 / (4 * bars) indexes: 256 for 1 bar, 64 for 4 bars and 8 for 32 bars.
    for (auto c : { Case { 0, 256 }, Case { 2, 64 }, Case { 5, 8 } })
    {
        Processor p;
        setBars (p, c.lengthIndex);
        fillLaneByIndex (p, hp, [] (int i) { return (float) i / 1023.0f; });
        p.laneCustom[hp].store (true);
        const int version = p.laneParamsVersion.load();

        p.transformLane (hp, 5);  // shift left

        // The ramp i / 1023 is rotated left by one beat. Index 0 takes the value from index beat,
        // and index laneSize - beat takes the old value at index 0, which is 0.
        EXPECT_EQ (p.lanes[hp][0].load(), (float) c.beat / 1023.0f) << c.lengthIndex;
        EXPECT_EQ (p.lanes[hp][laneSize - c.beat].load(), 0.0f) << c.lengthIndex;
        // Unlike the other writers, a transform raises laneParamsVersion.
        EXPECT_EQ (p.laneParamsVersion.load(), version + 1);
        EXPECT_EQ (p.laneShape[hp], -1);
    }

    Processor p;
    fillLaneByIndex (p, 0, [] (int i) { return (float) i / 1023.0f; });
    // Transform 0 on the build lane puts the old last value, 1, at index 0 and clears buildShape.
    p.transformLane (0, 0);
    EXPECT_EQ (p.lanes[0][0].load(), 1.0f);
    EXPECT_EQ (p.buildShape, -1);
}

TEST (LaneEditing, SingleValuesAreHeldToTheUnitRange)
{
    Processor p;
    const int version = p.laneParamsVersion.load();
    const bool custom = p.laneCustom[hp].load(), on = p.laneOn[hp].isOn();

    // Values outside 0..1 are clamped: 1.7 becomes 1 and -0.2 becomes 0.
    p.setLaneValue (hp, 3, 1.7f);
    p.setLaneValue (hp, 4, -0.2f);
    p.setLaneValue (hp, 5, 0.25f);
    EXPECT_EQ (p.lanes[hp][3].load(), 1.0f);
    EXPECT_EQ (p.lanes[hp][4].load(), 0.0f);
    EXPECT_EQ (p.lanes[hp][5].load(), 0.25f);

    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        // Non-finite values are dropped, leaving the 0.25 already stored.
        p.setLaneValue (hp, 5, bad);
        EXPECT_EQ (p.lanes[hp][5].load(), 0.25f);
    }
    EXPECT_EQ (p.laneParamsVersion.load(), version);
    EXPECT_EQ (p.laneCustom[hp].load(), custom);  // a single value does not enable the lane
    EXPECT_EQ (p.laneOn[hp].isOn(), on);
}

TEST (LaneEditing, SidechainTransformWorksOnOneBandInSixteenths)
{
    Processor p;
    // Each of the three bands holds the ramp i / 255 over its 256 values.
    for (int band = 0; band < 3; ++band)
        for (int i = 0; i < 256; ++i)
            p.sidechainShapes[band][i].store ((float) i / 255.0f);
    p.shaperPresetIndex = 4;
    const int version = p.laneParamsVersion.load();

    p.transformSidechain (7, 6);  // the last band, shifted right by 16

    // Shifted right by 16 with wrap-around, band 2's index 16 takes the old index 0 (0) and index
    // 0 takes the old index 240. Band 1 is untouched.
    EXPECT_EQ (p.sidechainShapes[2][16].load(), 0.0f);
    EXPECT_EQ (p.sidechainShapes[2][0].load(), 240.0f / 255.0f);
    EXPECT_EQ (p.sidechainShapes[1][0].load(), 0.0f);
    // A hand transform drops the preset index to -1.
    EXPECT_EQ (p.shaperPresetIndex, -1);
    EXPECT_EQ (p.laneParamsVersion.load(), version + 1);

    // A negative first argument still acts on band 0 here: its index 0 now holds the old last
    // value, 1.
    p.transformSidechain (-3, 0);
    EXPECT_EQ (p.sidechainShapes[0][0].load(), 1.0f);
}

// Lanes outside 0..14 and indexes outside 0..1023 come from files and the editor's maths:
// every operation refuses them without touching anything.
TEST (LaneEditing, OperationsRefuseLanesAndIndexesOutOfRange)
{
    Processor p;
    const auto before = p.stateText();
    const int version = p.laneParamsVersion.load();

    // Every call gets the same bad lane, and none of them may change the state text or
    // laneParamsVersion.
    for (int lane : { -1, 15, 1000, std::numeric_limits<int>::min() })
    {
        p.setLanePoints (lane, { { 0.0f, 0.3f, 0.0f }, { 1.0f, 0.6f, 0.0f } });
        EXPECT_TRUE (p.getLanePoints (lane).empty());
        p.smoothLane (lane);
        p.applyLaneShape (lane, 3, false);
        p.resetLane (lane);
        p.enableLane (lane);
        p.setLaneOn (lane, true);
        p.transformLane (lane, 1);
        p.setLaneValue (lane, 10, 0.3f);
        p.primeLaneKnob (lane);
    }
    // Indexes just past each end, and INT_MAX, on a valid lane.
    for (int index : { -1, 1024, std::numeric_limits<int>::max() })
        p.setLaneValue (hp, index, 0.3f);

    EXPECT_EQ (p.stateText(), before);
    EXPECT_EQ (p.laneParamsVersion.load(), version);
}

// Every writer of lane values tells the audio callback (else the lane is never copied again);
// only switches and transforms move the editor's lane counter.
TEST (LaneEditing, WritersTellTheAudioCallbackAndOnlySwitchesAndTransformsBumpTheCounter)
{
    // bumps says whether the write must raise laneParamsVersion.
    struct Write { const char* name; std::function<void (Processor&)> apply; bool bumps; };
    const Write writes[] = {
        { "points", [] (Processor& p) { p.setLanePoints (hp, { { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.7f, 0.0f } }); }, false },
        { "smooth", [] (Processor& p) { p.smoothLane (hp); }, false },
        { "shape", [] (Processor& p) { p.applyLaneShape (hp, 4, false); }, false },
        { "reset", [] (Processor& p) { p.resetLane (hp); }, false },
        { "value", [] (Processor& p) { p.setLaneValue (hp, 9, 0.1f); }, false },
        { "transform", [] (Processor& p) { p.transformLane (hp, 1); }, true },
    };
    for (const auto& write : writes)
    {
        Processor p;
        const auto edits = p.laneEdits[hp].load();
        const int version = p.laneParamsVersion.load();
        write.apply (p);
        // laneEdits must change for every writer, including those that leave the version alone.
        EXPECT_NE (p.laneEdits[hp].load(), edits) << write.name;
        EXPECT_EQ (p.laneParamsVersion.load(), version + (write.bumps ? 1 : 0)) << write.name;
    }
}
