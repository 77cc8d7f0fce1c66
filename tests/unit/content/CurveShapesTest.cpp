/*
 * Tests curveShapeValue, which maps a shape id, a lane position in 0..1 and a bar count to a value
 * in 0..1. It also tests transformCurve, which rewrites a vector of values in place by transform
 * id and shift. The helpers turn lane indices into positions and build even ramps. That way most
 * expectations can be checked against a simple formula in the position.
 */
#include "ContentFixtures.h"
#include "content/CurveShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

using namespace content_fixtures;

namespace
{

// Point i of an n-point lane sits at i / (n - 1), so index 0 is position 0 and the last index is
// exactly 1. Below, 1023 is used as that last index.
float at (int shape, int i, int bars, int n = laneSize)
{
    return curveShapeValue (shape, (float) i / (float) (n - 1), bars);
}

// Builds an even ramp from 0 to 1 over n points. A single point is 0, and n of 0 gives an empty
// vector.
std::vector<float> ramp (int n)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = n > 1 ? (float) i / (float) (n - 1) : 0.0f;
    return v;
}

// The vector is taken by value, so each call transforms a fresh copy and the caller's curve stays
// as it was.
std::vector<float> transformed (std::vector<float> v, int transform, int shift = 1)
{
    transformCurve (v, transform, shift);
    return v;
}
} // namespace

//==============================================================================
TEST (CurveShapes, EveryIdAndPositionGivesAUnitValue)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The positions lie inside, on the edges of and far outside 0..1, plus both infinities and
    // NaN. They are crossed with normal, zero, negative and extreme bar counts.
    const float xs[] = { 0.0f, 1.0f, 0.999f, std::nextafter (1.0f, 0.0f), 0.5f, -0.3f, 1.7f, 1.0e9f, -1.0e9f,
                         1.0e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN() };
    const int barCounts[] = { 1, 4, 32, 0, -7, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() };

    // The loop includes -1 and numCurveShapes itself, so one unknown id on each side of the valid
    // range is checked too.
    for (int shape = -1; shape <= numCurveShapes; ++shape)
        for (auto bars : barCounts)
            for (auto x : xs)
            {
                const float v = curveShapeValue (shape, x, bars);
                // A single range test fails on a NaN result as well, since every comparison with
                // NaN is false.
                EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << "shape " << shape << " x " << x << " bars " << bars << ": " << v;
            }
}

TEST (CurveShapes, NotANumberReadsAsTheStart)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The comparison is exact: a NaN position must give exactly the value read at position 0.
    for (int shape = 0; shape < numCurveShapes; ++shape)
        EXPECT_EQ (curveShapeValue (shape, nan, 4), curveShapeValue (shape, 0.0f, 4)) << shape;
}

TEST (CurveShapes, UnknownIdsAndBarCountsFallBack)
{
    for (float x : { 0.0f, 0.3f, 0.77f, 1.0f })
    {
        // An unknown shape id returns the position unchanged, like the linear shape 0.
        EXPECT_EQ (curveShapeValue (-1, x, 4), x);
        EXPECT_EQ (curveShapeValue (29, x, 4), x);
        EXPECT_EQ (curveShapeValue (1000, x, 4), x);
        // For these grid shapes, a bar count of zero or below behaves as one bar.
        for (int shape : { 17, 19, 23, 24 })
        {
            EXPECT_EQ (curveShapeValue (shape, x, 0), curveShapeValue (shape, x, 1));
            EXPECT_EQ (curveShapeValue (shape, x, -3), curveShapeValue (shape, x, 1));
        }
    }
}

TEST (CurveShapes, FormulaValues)
{
    struct Case { int shape; float x, expected; };
    // Each case gives an expected value at a chosen position. For shape 1 at 0.5 that is 0.5^2.2,
    // about 0.218. The shape 5 and 6 pairs sit just below and exactly on a step edge, where the
    // value jumps to 1.
    const Case cases[] = {
        { 0, 0.25f, 0.25f }, { 1, 0.5f, std::pow (0.5f, 2.2f) }, { 2, 0.5f, 1.0f - std::pow (0.5f, 2.2f) },
        { 3, 0.25f, 0.15625f }, { 4, 0.5f, 0.03125f },
        { 5, 0.874f, 6.0f / 7.0f }, { 5, 0.875f, 1.0f }, { 6, 0.749f, 2.0f / 3.0f }, { 6, 0.75f, 1.0f },
        { 7, 0.25f, 0.325f }, { 7, 0.75f, 0.65f },
        { 8, 0.4f, 0.425f }, { 8, 0.84f, 0.625f }, { 8, 1.0f, 1.0f },
        { 9, 0.3f, 0.12f }, { 9, 0.8f, 0.34f },
        { 13, 0.375f, 0.4f }, { 15, 0.175f, 0.5f }, { 15, 0.35f, 1.0f }, { 15, 0.9f, 1.0f },
        { 16, 0.3f, 1.0f }, { 22, 0.3f, 0.7f },
        { 26, 0.25f, 0.5f }, { 26, 0.56f, 0.97f }, { 26, 0.9f, 1.0f }, { 27, 0.3f, 0.5f }, { 28, 0.3f, 0.0f },
    };
    for (auto c : cases)
        EXPECT_NEAR (curveShapeValue (c.shape, c.x, 4), c.expected, 2e-6f) << "shape " << c.shape << " x " << c.x;
}

TEST (CurveShapes, DoubleRiseDropsAtTheMiddle)
{
    // Shape 7 reaches 0.65 just before the middle, falls to 0.3 at 0.5 and ends at 1. This is
    // consistent with the 0.325 and 0.65 read at 0.25 and 0.75.
    EXPECT_NEAR (curveShapeValue (7, std::nextafter (0.5f, 0.0f), 4), 0.65f, 1e-6f);
    EXPECT_NEAR (curveShapeValue (7, 0.5f, 4), 0.3f, 1e-6f);
    EXPECT_NEAR (curveShapeValue (7, 1.0f, 4), 1.0f, 1e-6f);
}

// The grid shapes at positions just before, on and just after grid lines: a point on a line
// belongs to the unit that ends there.
TEST (CurveShapes, GridShapesFollowBarsHalfBarsAndBeats)
{
    struct Case { int shape, bars; float beat; float expected; };
    const float early = -0.01f, late = 0.01f;
    const Case cases[] = {
        // On / Off per Bar: even bars 0.15, odd bars 1.
        { 17, 1, 0.0f, 0.15f }, { 17, 1, 4.0f, 0.15f },
        { 17, 4, 4.0f + early, 0.15f }, { 17, 4, 4.0f, 0.15f }, { 17, 4, 4.0f + late, 1.0f },
        { 17, 4, 8.0f, 1.0f }, { 17, 4, 8.0f + late, 0.15f }, { 17, 4, 16.0f, 1.0f },
        { 17, 32, 124.0f, 0.15f }, { 17, 32, 124.0f + late, 1.0f }, { 17, 32, 128.0f, 1.0f },
        // On / Off per 1/2 Bar.
        { 18, 1, 0.0f, 0.1f }, { 18, 1, 2.0f, 0.1f }, { 18, 1, 2.0f + late, 1.0f }, { 18, 1, 4.0f, 1.0f },
        { 18, 32, 126.0f + late, 1.0f },
        // Throw on Beat 4: one bar of 0.1, 0.1, 0.1, 1.
        { 19, 1, 0.0f, 0.1f }, { 19, 1, 3.0f, 0.1f }, { 19, 1, 3.0f + late, 1.0f }, { 19, 1, 4.0f, 1.0f },
        { 19, 4, 7.0f + early, 0.1f }, { 19, 4, 7.5f, 1.0f }, { 19, 4, 8.0f + late, 0.1f },
        // L / R Swap.
        { 20, 4, 0.0f, 0.0f }, { 20, 4, 2.0f + late, 1.0f }, { 20, 4, 16.0f, 1.0f },
        // Saw per Bar: the bar's fraction.
        { 21, 4, 2.0f, 0.5f }, { 21, 4, 4.0f, 1.0f }, { 21, 4, 4.0f + late, 0.0025f },
        // On / Off per Beat.
        { 23, 4, 0.0f, 0.0f }, { 23, 4, 1.0f, 0.0f }, { 23, 4, 1.0f + late, 1.0f }, { 23, 4, 16.0f, 1.0f },
        { 23, 32, 128.0f, 1.0f },
        // Scratch: up from 0.2 on even beats, down from 1 on odd ones.
        { 24, 4, 0.5f, 0.45f }, { 24, 4, 1.5f, 0.75f }, { 24, 4, 2.0f, 0.5f },
        // Gate 1/2 Bar Rising: the rising line on odd half bars, a fifth of it on even ones.
        { 25, 4, 1.0f, 0.2f * (0.3f + 0.7f / 16.0f) }, { 25, 4, 3.0f, 0.3f + 0.7f * 3.0f / 16.0f },
    };

    for (auto c : cases)
    {
        // A lane holds four beats per bar, so beat b sits at b / (4 * bars). For shape 17 over 4
        // bars, beat 8 gives x = 0.5, the end of bar 1, which reads 1.
        const float x = c.beat / (4.0f * (float) c.bars);
        EXPECT_NEAR (curveShapeValue (c.shape, x, c.bars), c.expected, 3e-3f)
            << "shape " << c.shape << " bars " << c.bars << " beat " << c.beat;
    }
}

TEST (CurveShapes, GridShapesSampledOverALane)
{
    // Shape 17 over 4 bars: off at the start, bars 1 and 3 on, the last point in bar 3.
    EXPECT_EQ (at (17, 0, 4), 0.15f);
    // Index 300 is 300/1023 of 16 beats, about beat 4.7, in bar 1, so it is on. Index 600 is near
    // beat 9.4 in bar 2, so it is off. Index 900 is near beat 14.1 in bar 3, so it is on.
    EXPECT_EQ (at (17, 300, 4), 1.0f);
    EXPECT_EQ (at (17, 600, 4), 0.15f);
    EXPECT_EQ (at (17, 900, 4), 1.0f);
    EXPECT_EQ (at (17, 1023, 4), 1.0f);

    // Shape 19 over one bar: the fourth beat and the last point on, everything before off.
    for (int i = 0; i < laneSize; ++i)
        EXPECT_EQ (at (19, i, 1), (float) i / 1023.0f * 4.0f - 0.0001f >= 3.0f ? 1.0f : 0.1f) << i;
    EXPECT_EQ (at (19, 1023, 1), 1.0f);

    // The on / off grid shapes start on their off value.
    for (int shape = 17; shape <= 25; ++shape)
    {
        // Shapes 21, 22 and 24 are skipped. Every other shape must start below 0.21, which covers
        // off values such as 0.15, 0.1 and 0.
        if (shape != 21 && shape != 22 && shape != 24)
        {
            EXPECT_LT (at (shape, 0, 4), 0.21f) << shape;
        }
    }
}

TEST (CurveShapes, NameTablesAndMenuOrder)
{
    const auto names = shapeNames();
    ASSERT_EQ (names.size(), numCurveShapes);
    EXPECT_EQ (names[0], "Linear");
    EXPECT_EQ (names[8], "Swell & Dip");
    EXPECT_EQ (names[18], "On / Off per 1/2 Bar");
    EXPECT_EQ (names[25], "Gate 1/2 Bar Rising");
    EXPECT_EQ (names[26], "Stretch (speed up, dip, back up)");
    EXPECT_EQ (names[28], "Flat Zero");

    const auto transforms = transformNames();
    ASSERT_EQ (transforms.size(), numCurveTransforms);
    EXPECT_EQ (transforms[0], "Flip Vertical");
    EXPECT_EQ (transforms[2], "Mirror (there and back)");
    EXPECT_EQ (transforms[7], "Stretch to 0 - 100%");

    const auto& order = shapeMenuOrder();
    // The menu lists 28 ids: every id in order with 25 left out. So menu position 25 holds id 26,
    // and the last position holds 28.
    ASSERT_EQ (order.size(), 28u);
    // Comparing addresses checks that shapeMenuOrder returns the same object on every call.
    EXPECT_EQ (&order, &shapeMenuOrder());
    EXPECT_EQ (std::count (order.begin(), order.end(), 25), 0);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ (order[i], (int) i < 25 ? (int) i : (int) i + 1);
}

//==============================================================================
TEST (CurveTransforms, OnARamp)
{
    // Every transform is applied to the same ramp, so each result can be compared with a formula
    // in t = i / 1023.
    const auto r = ramp (laneSize);

    const auto flipped = transformed (r, 0);
    const auto reversed = transformed (r, 1);
    const auto mirrored = transformed (r, 2);
    const auto twice = transformed (r, 3);
    const auto half = transformed (r, 4);
    for (int i = 0; i < laneSize; ++i)
    {
        const auto k = (size_t) i;
        const double t = (double) i / 1023.0;
        EXPECT_FLOAT_EQ (flipped[k], 1.0f - r[k]);
        EXPECT_EQ (reversed[k], r[1023 - k]);
        EXPECT_NEAR (mirrored[k], t < 0.5 ? 2.0 * t : 2.0 * (1.0 - t), 1e-5);
        EXPECT_NEAR (half[k], t / 2.0, 1e-5);
        // The last point is left out: fmod(2, 1) is 0, but double speed keeps the final value near
        // 1.
        if (i != 1023)
        {
            EXPECT_NEAR (twice[k], std::fmod (2.0 * t, 1.0), 1e-5) << i;
        }
    }
    // Double speed: two ramps; point 512 restarts near 0 and the last point stays near 1.
    EXPECT_LT (twice[512], 0.002f);
    // Point 512 is at t ≈ 0.5005, so 2t - 1 ≈ 0.001, below 0.002. Point 511 gives 2t ≈ 0.9990,
    // above 0.998.
    EXPECT_GT (twice[1023], 0.999f);
    EXPECT_GT (twice[511], 0.998f);

    // Stretch leaves a full ramp as it is.
    EXPECT_EQ (transformed (r, 7), r);
}

TEST (CurveTransforms, ShiftsWrapForAnyShift)
{
    const auto r = ramp (8);
    struct Case { int transform, shift, firstIndex; };
    // firstIndex is the source index the shifted curve starts at: transform 5 moves by +shift and
    // transform 6 by -shift, both modulo 8. For example, 1000003 is 3 mod 8, so transform 6 starts
    // at 5. Int max is 7 mod 8, giving 1, and int min is 0 mod 8.
    const Case cases[] = {
        { 5, 3, 3 }, { 5, 11, 3 }, { 5, -5, 3 }, { 5, 0, 0 }, { 5, 8, 0 },
        { 6, 3, 5 }, { 6, 11, 5 }, { 6, -5, 5 }, { 6, -13, 5 }, { 6, 1000003, 5 },
        { 5, std::numeric_limits<int>::min(), 0 }, { 6, std::numeric_limits<int>::max(), 1 },
    };
    for (auto c : cases)
    {
        const auto v = transformed (r, c.transform, c.shift);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (v[(size_t) i], r[(size_t) ((i + c.firstIndex) % 8)])
                << "transform " << c.transform << " shift " << c.shift << " at " << i;
    }
}

TEST (CurveTransforms, StretchSpreadsToTheFullRangeUnlessFlat)
{
    // The fixed seed gives the same noisy curve on every run. Its values stay inside 0.2..0.7, so
    // stretching has to move both ends.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> spread (0.2f, 0.7f);
    std::vector<float> noisy (300);
    for (auto& v : noisy)
        v = spread (random);

    const auto stretched = transformed (noisy, 7);
    EXPECT_EQ (*std::min_element (stretched.begin(), stretched.end()), 0.0f);
    EXPECT_EQ (*std::max_element (stretched.begin(), stretched.end()), 1.0f);

    const std::vector<float> flat (50, 0.4f);
    EXPECT_EQ (transformed (flat, 7), flat);
    auto nearlyFlat = flat;
    // A span of only 0.00009 still counts as flat: stretch leaves it exactly as it was instead of
    // spreading it to 0..1.
    nearlyFlat[7] = 0.40009f;
    EXPECT_EQ (transformed (nearlyFlat, 7), nearlyFlat);

    // Every transform keeps a flat curve flat (flip turns it over).
    for (int t = 1; t < numCurveTransforms; ++t)
        for (float v : transformed (flat, t, 5))
            EXPECT_FLOAT_EQ (v, 0.4f) << t;
}

TEST (CurveTransforms, ShortCurvesAndUnknownIds)
{
    // The loop runs the ids one past each end as well. For every id, empty and single-value curves
    // come back unchanged.
    for (int t = -1; t <= numCurveTransforms; ++t)
    {
        EXPECT_TRUE (transformed ({}, t, 3).empty());
        EXPECT_EQ (transformed ({ 0.3f }, t, 3), std::vector<float> { 0.3f });
    }
    EXPECT_EQ (transformed ({ 0.2f, 0.9f }, 99), (std::vector<float> { 0.2f, 0.9f }));
    EXPECT_EQ (transformed ({ 0.2f, 0.9f }, -1), (std::vector<float> { 0.2f, 0.9f }));

    // Two values: every transform is defined.
    const std::vector<float> two { 0.2f, 0.9f };
    EXPECT_EQ (transformed (two, 1), (std::vector<float> { 0.9f, 0.2f }));
    // Mirror goes there and back, so both ends read the first value, 0.2.
    EXPECT_EQ (transformed (two, 2), (std::vector<float> { 0.2f, 0.2f }));
    EXPECT_EQ (transformed (two, 5, 1), (std::vector<float> { 0.9f, 0.2f }));
    EXPECT_EQ (transformed (two, 6, -1), (std::vector<float> { 0.9f, 0.2f }));
    EXPECT_EQ (transformed (two, 7), (std::vector<float> { 0.0f, 1.0f }));
    const auto twice = transformed (two, 3);
    // Double speed keeps the first value and leaves the last near 0.9, as on the ramp.
    EXPECT_FLOAT_EQ (twice[0], 0.2f);
    EXPECT_NEAR (twice[1], 0.9f, 1e-6f);
    const auto half = transformed (two, 4);
    // Half speed reads the curve at half the position: point 1 lands midway between 0.2 and 0.9,
    // giving 0.55.
    EXPECT_FLOAT_EQ (half[1], 0.55f);
}
