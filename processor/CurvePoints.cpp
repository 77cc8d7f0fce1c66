#include "processor/CurvePoints.h"

#include "engine/UnitRange.h"
#include "processor/LofterisAudioProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using CurvePoint = LofterisAudioProcessor::CurvePoint;

constexpr float curveSteepness = 8.0f;     // the exponent of a fully bent segment
constexpr float straightBelow = 0.001f;    // |steepness x curve| below this draws a straight line
constexpr float fitTolerance = 0.01f;
constexpr float noFitYet = 1.0e9f;
constexpr float minimumSegmentWidth = 1.0e-6f;
constexpr int numFitCurves = 21;           // curves -1, -0.9, ..., 1

float fitCurve (int candidate) noexcept
{
    return (float) (candidate - numFitCurves / 2) / 10.0f;
}

// Points come from the editor, user files and presets: a point without a finite position or
// value is dropped, since sorting it would be undefined.
void sanitise (std::vector<CurvePoint>& points)
{
    std::erase_if (points, [] (const CurvePoint& p) { return ! std::isfinite (p.x) || ! std::isfinite (p.y); });
    for (auto& p : points)
    {
        p.x = std::clamp (p.x, 0.0f, 1.0f);
        p.y = std::clamp (p.y, 0.0f, 1.0f);
        p.curve = std::isfinite (p.curve) ? std::clamp (p.curve, -1.0f, 1.0f) : 0.0f;
    }
}

//==============================================================================
// Fitting. Each segment tries the 21 curves; a segment that none of them fits within the
// tolerance is split where the values stray furthest from the straight line.
//
// A noisy lane is split down to segments of one step, and each level walks the whole rest of
// the lane for every curve, so the curve is evaluated along a segment by a recurrence:
// e^(k t) at t = i / m is the running product of e^(k / m), and e^k - 1 is computed once per
// curve for the whole fit.
struct CurveTable
{
    float steepness[numFitCurves];
    float denominator[numFitCurves];

    CurveTable() noexcept
    {
        for (int c = 0; c < numFitCurves; ++c)
        {
            steepness[c] = curveSteepness * fitCurve (c);
            denominator[c] = std::exp (steepness[c]) - 1.0f;
        }
    }
};

struct Segment
{
    int start, end;
};

// The largest deviation of values[start + 1 .. end - 1] from the curve, or early with a value
// of at least `bound` once the deviation reaches it.
float segmentError (const std::vector<float>& v, Segment s, const CurveTable& table, int c, float bound) noexcept
{
    const float a = v[(size_t) s.start], b = v[(size_t) s.end];
    const float k = table.steepness[c];
    const int width = s.end - s.start;
    float worst = 0.0f;

    if (std::abs (k) < straightBelow)
    {
        for (int i = s.start + 1; i < s.end; ++i)
        {
            const float t = (float) (i - s.start) / (float) width;
            worst = std::max (worst, std::abs (a + (b - a) * t - v[(size_t) i]));
            if (worst >= bound)
                return worst;
        }
        return worst;
    }

    const double step = std::exp ((double) k / (double) width);
    const float denominator = table.denominator[c];
    double rise = 1.0;
    for (int i = s.start + 1; i < s.end; ++i)
    {
        rise *= step;
        worst = std::max (worst, std::abs (a + (b - a) * ((float) rise - 1.0f) / denominator - v[(size_t) i]));
        if (worst >= bound)
            return worst;
    }
    return worst;
}

// The interior index furthest from the straight line through the segment's ends (first on ties).
int furthestFromLine (const std::vector<float>& v, Segment s) noexcept
{
    const float a = v[(size_t) s.start], rise = v[(size_t) s.end] - a;
    const auto width = (float) (s.end - s.start);
    int furthest = s.start + 1;
    float distance = -1.0f;
    for (int i = s.start + 1; i < s.end; ++i)
    {
        const float d = std::abs ((float) (i - s.start) * rise / width + a - v[(size_t) i]);
        if (d > distance)
        {
            distance = d;
            furthest = i;
        }
    }
    return furthest;
}
} // namespace

float curveValue (float a, float b, float curve, float t) noexcept
{
    const float k = curveSteepness * std::clamp (curve, -1.0f, 1.0f);
    if (std::abs (k) < straightBelow)
        return a + (b - a) * t;
    return a + (b - a) * (std::exp (k * t) - 1.0f) / (std::exp (k) - 1.0f);
}

std::vector<float> LofterisAudioProcessor::renderCurvePoints (std::vector<CurvePoint>& points, int n)
{
    sanitise (points);
    std::stable_sort (points.begin(), points.end(), [] (const CurvePoint& p, const CurvePoint& q) { return p.x < q.x; });

    std::vector<float> out ((size_t) std::max (n, 0), points.empty() ? 0.0f : points.front().y);
    if (points.empty())
        return out;

    points.front().x = 0.0f;
    points.back().x = 1.0f;
    if (points.size() == 1 || n < 2)
        return out;

    const auto count = points.size();
    size_t s = 0;
    for (int j = 0; j < n; ++j)
    {
        const float t = (float) j / (float) (n - 1);
        while (s + 2 < count && points[s + 1].x < t)
            ++s;

        const auto& p = points[s];
        const auto& q = points[s + 1];
        const float width = q.x - p.x;
        const float u = width > minimumSegmentWidth ? std::clamp ((t - p.x) / width, 0.0f, 1.0f) : 1.0f;
        out[(size_t) j] = std::clamp (curveValue (p.y, q.y, p.curve, u), 0.0f, 1.0f);
    }
    return out;
}

std::vector<LofterisAudioProcessor::CurvePoint> LofterisAudioProcessor::fitPoints (const std::vector<float>& values)
{
    std::vector<float> v (values);
    for (auto& value : v)
        if (! std::isfinite (value))
            value = 0.0f;

    const int n = (int) v.size();
    if (n < 2)
    {
        const float y = n == 1 ? v.front() : 0.0f;
        return { { 0.0f, y, 0.0f }, { 1.0f, y, 0.0f } };
    }

    static const CurveTable table;
    std::vector<CurvePoint> points;
    // Segments still to fit, the next one last: a noisy lane splits as deep as it is long.
    std::vector<Segment> pending { { 0, n - 1 } };

    while (! pending.empty())
    {
        const auto segment = pending.back();
        pending.pop_back();

        float bestError = noFitYet;
        int best = numFitCurves / 2;  // the straight line
        for (int c = 0; c < numFitCurves; ++c)
        {
            const float error = segmentError (v, segment, table, c, bestError);
            if (error < bestError)
            {
                bestError = error;
                best = c;
            }
        }

        if (bestError > fitTolerance && segment.end - segment.start > 1)
        {
            const int split = furthestFromLine (v, segment);
            pending.push_back ({ split, segment.end });
            pending.push_back ({ segment.start, split });
            continue;
        }

        points.push_back ({ (float) segment.start / (float) (n - 1), v[(size_t) segment.start], fitCurve (best) });
    }

    points.push_back ({ 1.0f, v.back(), 0.0f });
    return points;
}
