/*
 * Checks the processor's curve-point helpers. curveValue bends one segment between two values.
 * renderCurvePoints cleans, sorts and pins a point list in place, then draws it into n evenly
 * spaced values. fitPoints turns a lane of values back into points. The fit is held to two
 * standards: rendering its points must give back the lane within 0.01, and its points must equal
 * exactly those of DirectFit, a slow recursive fit that evaluates every value on its own.
 */
#include "ProcessorFixtures.h"
#include "content/CurveShapes.h"
#include "processor/CurvePoints.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace processor_fixtures;

namespace
{
using CurvePoint = LofterisAudioProcessor::CurvePoint;

// Takes the points by value, so the caller's list stays as it was even though renderCurvePoints
// sorts and trims the list it gets.
std::vector<float> curveOf (std::vector<CurvePoint> points, int n = laneSize)
{
    return LofterisAudioProcessor::renderCurvePoints (points, n);
}

// Samples a shape at laneSize positions from 0 to 1 inclusive; sample i sits at i / (laneSize -
// 1), so the last one lands exactly on 1.
std::vector<float> shapeValues (int shape, int bars)
{
    std::vector<float> v (laneSize);
    for (int i = 0; i < laneSize; ++i)
        v[(size_t) i] = curveShapeValue (shape, (float) i / (float) (laneSize - 1), bars);
    return v;
}

// Uniform values in [0, 1) from a Mersenne Twister with a fixed seed, so each seed gives the same
// lane on every run.
std::vector<float> noise (unsigned seed, int n = laneSize)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = unit (random);
    return v;
}

// The fit written out as plainly as possible, every curve value evaluated on its own: the
// reference for the fit's faster evaluation along a segment.
struct DirectFit
{
    const std::vector<float>& v;
    std::vector<CurvePoint> points;

    // Fits indices a to e inclusive by trying the 21 curves -1.0 to 1.0 in steps of 0.1 and
    // keeping the one whose worst error over the indices strictly between a and e is least; only a
    // strictly smaller error replaces the best, so on a tie the earlier, more negative curve
    // stays.
    void fit (int a, int e)
    {
        float bestError = 1.0e9f, bestCurve = 0.0f;
        for (int k = -10; k <= 10; ++k)
        {
            const float c = (float) k / 10.0f;
            float worst = 0.0f;
            bool abandoned = false;
            for (int i = a + 1; i < e && ! abandoned; ++i)
            {
                worst = std::max (worst, std::abs (curveValue (v[(size_t) a], v[(size_t) e], c, (float) (i - a) / (float) (e - a)) - v[(size_t) i]));
                // Once this curve's running worst error reaches the best so far it cannot win, so
                // its remaining indices are skipped.
                abandoned = worst >= bestError;
            }
            if (! abandoned && worst < bestError)
            {
                bestError = worst;
                bestCurve = c;
            }
        }

        // Past the 0.01 tolerance, and only when an index lies between a and e, the segment splits
        // at the index farthest from the straight line from v[a] to v[e], the first one on ties;
        // the left half recurses first, so points come out in rising x.
        if (bestError > 0.01f && e - a > 1)
        {
            int split = a + 1;
            float distance = -1.0f;
            for (int s = a + 1; s < e; ++s)
            {
                const float d = std::abs ((float) (s - a) * (v[(size_t) e] - v[(size_t) a]) / (float) (e - a) + v[(size_t) a] - v[(size_t) s]);
                if (d > distance)
                {
                    distance = d;
                    split = s;
                }
            }
            fit (a, split);
            fit (split, e);
            return;
        }
        // A segment that fits emits only its start point, with x scaled so index size - 1 maps to
        // 1; its end is the next segment's start.
        points.push_back ({ (float) a / (float) (v.size() - 1), v[(size_t) a], bestCurve });
    }

    // The recursion never emits the last index, so the point at x = 1 with curve 0 is added here.
    // Example: a constant lane already has error 0 at curve -1, giving { 0, y, -1 } and { 1, y, 0
    // }.
    static std::vector<CurvePoint> of (const std::vector<float>& values)
    {
        DirectFit f { values, {} };
        f.fit (0, (int) values.size() - 1);
        f.points.push_back ({ 1.0f, values.back(), 0.0f });
        return f.points;
    }
};

// Exact equality, not a tolerance: the fast fit has to choose the same curves and the same splits
// as the direct one.
void expectSamePoints (const std::vector<CurvePoint>& a, const std::vector<CurvePoint>& b, const char* what)
{
    ASSERT_EQ (a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].x, b[i].x) << what << " point " << i;
        EXPECT_EQ (a[i].y, b[i].y) << what << " point " << i;
        EXPECT_EQ (a[i].curve, b[i].curve) << what << " point " << i;
    }
}
} // namespace

//==============================================================================
TEST (CurvePoints, CurveValueBendsBothWays)
{
    // At curve 0 the segment is straight, so halfway from 0.2 to 0.6 is 0.4.
    EXPECT_FLOAT_EQ (curveValue (0.2f, 0.6f, 0.0f, 0.5f), 0.4f);
    EXPECT_FLOAT_EQ (curveValue (0.2f, 0.6f, 0.0001f, 0.25f), 0.3f);  // |8c| below 0.001: straight
    // At curve 1 the midpoint equals (e^4 - 1) / (e^8 - 1), about 0.018: the segment rises slowly
    // and then sharply, while curve -1 bends the other way, above 0.98 at the midpoint.
    EXPECT_NEAR (curveValue (0.0f, 1.0f, 1.0f, 0.5f), (std::exp (4.0f) - 1.0f) / (std::exp (8.0f) - 1.0f), 1e-7f);
    EXPECT_NEAR (curveValue (0.0f, 1.0f, 1.0f, 0.5f), 0.018f, 0.001f);
    EXPECT_GT (curveValue (0.0f, 1.0f, -1.0f, 0.5f), 0.98f);
    // Curves beyond 1 give the same value as 1.
    EXPECT_EQ (curveValue (0.0f, 1.0f, 5.0f, 0.5f), curveValue (0.0f, 1.0f, 1.0f, 0.5f));
    for (float c : { -1.0f, -0.3f, 0.0f, 0.6f, 1.0f })
    {
        // At t = 0 and t = 1 each curve tried returns exactly the start and end values.
        EXPECT_FLOAT_EQ (curveValue (0.1f, 0.7f, c, 0.0f), 0.1f);
        EXPECT_FLOAT_EQ (curveValue (0.1f, 0.7f, c, 1.0f), 0.7f);
    }
}

TEST (CurvePoints, RenderingSortsAndPinsTheEnds)
{
    // Given out of order. Rendering sorts the list by x and moves its first and last points to x =
    // 0 and x = 1, so the lane runs linearly from 0.2 to 0.6.
    std::vector<CurvePoint> points { { 0.8f, 0.6f, 0.0f }, { 0.3f, 0.2f, 0.0f } };
    const auto values = LofterisAudioProcessor::renderCurvePoints (points, laneSize);

    ASSERT_EQ (values.size(), (size_t) laneSize);
    for (int i = 0; i < laneSize; ++i)
        EXPECT_NEAR (values[(size_t) i], 0.2f + 0.4f * (float) i / 1023.0f, 1e-6f);
    ASSERT_EQ (points.size(), 2u);
    EXPECT_EQ (points[0].x, 0.0f);
    EXPECT_EQ (points[0].y, 0.2f);
    EXPECT_EQ (points[1].x, 1.0f);
    EXPECT_EQ (points[1].y, 0.6f);
}

TEST (CurvePoints, RenderingShortOrEmptyLists)
{
    // One point gives its y across the whole lane; no points give zeros.
    EXPECT_EQ (curveOf ({ { 0.4f, 0.7f, 0.5f } }), std::vector<float> (laneSize, 0.7f));
    EXPECT_EQ (curveOf ({}), std::vector<float> (laneSize, 0.0f));

    // Fewer than two values: copies of the first value, no division by n - 1.
    const std::vector<CurvePoint> two { { 0.0f, 0.3f, 0.0f }, { 1.0f, 0.9f, 0.0f } };
    EXPECT_EQ (curveOf (two, 1), std::vector<float> { 0.3f });
    EXPECT_TRUE (curveOf (two, 0).empty());
    EXPECT_TRUE (curveOf (two, -5).empty());
    EXPECT_EQ (curveOf (two, 2), (std::vector<float> { 0.3f, 0.9f }));
}

TEST (CurvePoints, RenderingCleansPointsThatAreNotNumbers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Points with a NaN or infinite x or y are dropped, three of the five here. The rest are
    // clamped: y -3 to 0, a NaN curve to 0, x 2 to 1, y 7 to 1 and curve -9 to -1.
    std::vector<CurvePoint> points { { nan, 0.5f, 0.0f }, { 0.0f, -3.0f, nan }, { 0.5f, inf, 0.0f },
                                     { 2.0f, 7.0f, -9.0f }, { 0.4f, nan, 0.0f } };
    const auto values = LofterisAudioProcessor::renderCurvePoints (points, laneSize);

    ASSERT_EQ (points.size(), 2u);
    EXPECT_EQ (points[0].y, 0.0f);
    EXPECT_EQ (points[0].curve, 0.0f);
    EXPECT_EQ (points[1].x, 1.0f);
    EXPECT_EQ (points[1].y, 1.0f);
    EXPECT_EQ (points[1].curve, -1.0f);
    for (float v : values)
        ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
    // What remains is a straight segment from 0 to 1, so index 512 renders as 512/1023.
    EXPECT_NEAR (values[512], 512.0f / 1023.0f, 1e-6f);

    // When every point is dropped, the list is emptied and the lane renders as zeros, as for an
    // empty list.
    std::vector<CurvePoint> allBad { { nan, 0.1f, 0.0f }, { 0.2f, -inf, 0.0f } };
    EXPECT_EQ (LofterisAudioProcessor::renderCurvePoints (allBad, 16), std::vector<float> (16, 0.0f));
    EXPECT_TRUE (allBad.empty());
}

TEST (CurvePoints, FitOfSmallAndPlainLists)
{
    struct Case { std::vector<float> values; std::vector<CurvePoint> expected; };
    // An empty list fits as zeros, and one value gives two points at that value. Two values have
    // no index between them, so the first curve tried, -1, already has error 0 and is kept. A
    // constant lane also gets -1, because every curve gives the same values.
    std::vector<Case> cases {
        { {}, { { 0, 0, 0 }, { 1, 0, 0 } } },
        { { 0.4f }, { { 0, 0.4f, 0 }, { 1, 0.4f, 0 } } },
        { { 0.2f, 0.8f }, { { 0, 0.2f, -1 }, { 1, 0.8f, 0 } } },
        { std::vector<float> (laneSize, 0.6f), { { 0, 0.6f, -1 }, { 1, 0.6f, 0 } } },
    };
    std::vector<float> ramp (laneSize);
    for (int i = 0; i < laneSize; ++i)
        ramp[(size_t) i] = (float) i / 1023.0f;
    // On a ramp the curves before 0 miss the straight line, 0 reaches error 0, and the later ties
    // cannot replace it.
    cases.push_back ({ ramp, { { 0, 0, 0 }, { 1, 1, 0 } } });

    for (const auto& c : cases)
        expectSamePoints (LofterisAudioProcessor::fitPoints (c.values), c.expected, "plain list");
}

TEST (CurvePoints, FitReadsValuesThatAreNotNumbersAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    auto values = noise (3, 200);
    values[0] = nan;
    values[50] = inf;
    values[199] = -inf;

    const auto points = LofterisAudioProcessor::fitPoints (values);
    // NaN at the start and -infinity at the end are read as 0, giving y 0 at both ends.
    EXPECT_EQ (points.front().y, 0.0f);
    EXPECT_EQ (points.back().y, 0.0f);
    for (const auto& p : points)
        ASSERT_TRUE (std::isfinite (p.x) && std::isfinite (p.y) && std::isfinite (p.curve));
    auto copy = points;
    // The +infinity at index 50 is read as 0 too, so the render there is 0 within the fit's
    // tolerance.
    EXPECT_NEAR (curveOf (copy, 200)[50], 0.0f, 0.0101f);
}

// Fitted points drawn again reproduce the values they came from within the fit's tolerance.
TEST (CurvePoints, FitThenRenderReproducesTheLane)
{
    std::vector<std::pair<std::string, std::vector<float>>> lanes;
    std::vector<float> ramp (laneSize), fall (laneSize), alternating (laneSize);
    for (int i = 0; i < laneSize; ++i)
    {
        ramp[(size_t) i] = (float) i / 1023.0f;
        fall[(size_t) i] = 0.9f - 0.5f * (float) i / 1023.0f;
        alternating[(size_t) i] = (float) (i % 2);
    }
    lanes.push_back ({ "ramp", ramp });
    lanes.push_back ({ "fall", fall });
    lanes.push_back ({ "alternating", alternating });
    lanes.push_back ({ "noise", noise (11) });
    for (int shape = 0; shape < numCurveShapes; ++shape)
        for (int bars : { 4, 32 })
            lanes.push_back ({ "shape " + std::to_string (shape) + " at " + std::to_string (bars) + " bars",
                               shapeValues (shape, bars) });

    for (const auto& [name, values] : lanes)
    {
        auto points = LofterisAudioProcessor::fitPoints (values);
        ASSERT_GE (points.size(), 2u) << name;
        EXPECT_EQ (points.front().x, 0.0f) << name;
        EXPECT_EQ (points.back().x, 1.0f) << name;
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_GT (points[i].x, points[i - 1].x) << name;
        // 0.01 is the fit's split threshold; the extra 0.0001 leaves room for float rounding in
        // rendering.
        EXPECT_LE (worstDifference (curveOf (points), values), 0.0101f) << name;
    }
}

TEST (CurvePoints, FitMatchesTheDirectEvaluation)
{
    std::vector<std::pair<std::string, std::vector<float>>> lanes;
    std::vector<float> alternating (laneSize), sine (laneSize);
    for (int i = 0; i < laneSize; ++i)
    {
        alternating[(size_t) i] = (float) (i % 2);
        sine[(size_t) i] = 0.5f + 0.45f * std::sin ((float) i * 0.02f);
    }
    lanes.push_back ({ "alternating", alternating });
    lanes.push_back ({ "sine", sine });
    for (unsigned seed : { 1u, 2u, 3u })
        lanes.push_back ({ "noise " + std::to_string (seed), noise (seed) });
    for (int shape = 0; shape < numCurveShapes; ++shape)
        for (int bars : { 1, 4, 32 })
            lanes.push_back ({ "shape " + std::to_string (shape) + " at " + std::to_string (bars) + " bars",
                               shapeValues (shape, bars) });

    for (const auto& [name, values] : lanes)
        expectSamePoints (LofterisAudioProcessor::fitPoints (values), DirectFit::of (values), name.c_str());
}
