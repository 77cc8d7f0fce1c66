/*
 * Computes the built-in curve shapes as values along a build and reshapes existing curves in
 * place, and supplies the names and menu order for both. shapeFormula picks a formula by shape
 * number from x (0..1 along the build); the grid shapes first turn x into beat, bar and half-bar
 * positions through gridPosition. curveShapeValue maps a NaN x to 0 and passes each result through
 * clampUnit. transformCurve copies the curve, then rebuilds it from that copy by inverting,
 * reversing, rotating, stretching or resampling it through sampleAt.
 */
#include "content/CurveShapes.h"

#include "engine/UnitRange.h"

#include <algorithm>
#include <cmath>

namespace
{
// Example: with 4 bars, x = 0.25 gives beat 16 × 0.25 − 0.0001 = 3.9999, so bar 0.999975 still
// counts as bar 0.
constexpr float gridLead = 0.0001f;  // beats: a point on a grid line belongs to the unit ending there
constexpr float beatsPerBar = 4.0f;
constexpr float tremoloCycles = 150.79645f;  // 48 pi: 24 cycles over the build
constexpr float waveCycles = 18.849556f;     // 6 pi: 3 cycles over the build
constexpr float flatSpread = 0.0001f;        // a curve spread no wider than this cannot be stretched
constexpr double doubleSpeedWrap = 1.000000001;  // just above 1, so the last point keeps the end value

// Works on the float itself: a position far outside the build never becomes an integer.
bool odd (float v) noexcept
{
    // fmod keeps the sign, so abs lets negative positions count too: −3.5 truncates to −3, fmod
    // gives −1, abs gives 1, so it is odd.
    return std::abs (std::fmod (std::trunc (v), 2.0f)) == 1.0f;
}

float frac (float v) noexcept
{
    // Floor rather than truncation keeps negatives inside 0..1: frac(−0.25) is 0.75.
    return v - std::floor (v);
}

float smooth (float t) noexcept
{
    // Smoothstep on the clamped t: 0.5 stays 0.5, and 0.25 gives 0.0625 × 2.5 = 0.15625.
    t = std::clamp (t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

struct GridPosition
{
    float beat, bar, halfBar;
};

GridPosition gridPosition (float x, int bars) noexcept
{
    // Bars below 1 count as 1; dividing by 4 and 2 gives bars and half bars from the same shifted
    // beat.
    const auto b = (float) std::max (bars, 1) * beatsPerBar * x - gridLead;
    return { b, b / 4.0f, b / 2.0f };
}

float shapeFormula (int shape, float x, int bars) noexcept
{
    const auto grid = gridPosition (x, bars);

    // Any shape number without a case, 0 included, returns x unchanged.
    switch (shape)
    {
        case 1:  return std::pow (x, 2.2f);
        case 2:  return 1.0f - std::pow (1.0f - x, 2.2f);
        case 3:  return smooth (x);
        case 4:  return std::pow (x, 5.0f);
        // Divided by 7 so the eighth step reaches 1; x = 1 gives 8/7, which curveShapeValue then
        // passes to clampUnit.
        case 5:  return std::floor (8.0f * x) / 7.0f;
        case 6:  return std::floor (4.0f * x) / 3.0f;
        // At x = 0.5 the value drops from just under 0.65 to 0.3, starting the second rise.
        case 7:  return x < 0.5f ? 2.0f * x * 0.65f : (x - 0.5f) * 2.0f * 0.7f + 0.3f;
        case 8:
            if (x < 0.8f)
                return 0.85f * smooth (x / 0.8f);
            if (x < 0.88f)
                return 0.85f - 0.45f * (x - 0.8f) / 0.08f;
            return 0.4f + 0.6f * (x - 0.88f) / 0.12f;
        case 9:  return x < 0.6f ? 0.12f : 0.12f + 0.88f * std::pow ((x - 0.6f) / 0.4f, 2.0f);
        case 10: return x * (0.4f + 0.6f * frac (16.0f * x));
        case 11: return x * (0.6f + 0.4f * std::cos (tremoloCycles * x));
        case 12:
        {
            const float g = 10.0f * std::pow (x, 2.0f) + 6.0f * x;
            return x * (1.0f - 0.7f * std::pow (frac (g), 2.0f));
        }
        case 13: return 0.2f * std::floor (4.0f * x) + 0.4f * frac (4.0f * x);
        case 14: return x + 0.12f * (1.0f - x) * std::sin (waveCycles * x);
        // Reaches 1 at x = 0.35; larger x gives values above 1 that clampUnit then receives.
        case 15: return x / 0.35f;
        case 16: return 1.0f;
        case 17: return odd (grid.bar) ? 1.0f : 0.15f;
        case 18: return odd (grid.halfBar) ? 1.0f : 0.1f;
        // True only in the fourth beat of each bar, where the beat modulo 4 lies in 3..4.
        case 19: return std::fmod (grid.beat, 4.0f) >= 3.0f ? 1.0f : 0.1f;
        case 20: return odd (grid.halfBar) ? 1.0f : 0.0f;
        case 21: return frac (grid.bar);
        case 22: return 1.0f - x;
        case 23: return odd (grid.beat) ? 1.0f : 0.0f;
        case 24:
        {
            // On odd beats the value falls from 1 to 0.5, on even beats it rises from 0.2 to 0.7.
            const float f = 0.5f * frac (grid.beat);
            return odd (grid.beat) ? 1.0f - f : f + 0.2f;
        }
        case 25:
        {
            const float rise = 0.3f + 0.7f * x;
            return odd (grid.halfBar) ? rise : 0.2f * rise;
        }
        case 26:
            if (x < 0.5f)
                return 2.0f * x;
            if (x < 0.62f)
                return 1.0f - 0.06f * (x - 0.5f) / 0.12f;
            if (x < 0.75f)
                return 0.94f + 0.06f * (x - 0.62f) / 0.13f;
            return 1.0f;
        case 27: return 0.5f;
        case 28: return 0.0f;
        default: return x;
    }
}

// src linearly interpolated at p (0..1 along the curve), the position clamped to the curve.
float sampleAt (const std::vector<float>& src, double p) noexcept
{
    // Example: five values and p = 0.3 give pos 1.2, so the result is src[1] plus 0.2 of the step
    // to src[2].
    const auto last = (double) (src.size() - 1);
    const double pos = std::clamp (p * last, 0.0, last);
    const auto k = (size_t) pos;
    const auto next = std::min (k + 1, src.size() - 1);
    return src[k] + (src[next] - src[k]) * (float) (pos - (double) k);
}

template <typename Position>
void resample (std::vector<float>& values, const std::vector<float>& src, Position position)
{
    // Needs at least two values, which transformCurve ensures; i / last then runs from 0 to 1
    // inclusive.
    const auto last = (double) (values.size() - 1);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = sampleAt (src, position ((double) i / last));
}
} // namespace

float curveShapeValue (int shape, float x, int bars) noexcept
{
    if (std::isnan (x))
        x = 0.0f;
    return clampUnit (shapeFormula (shape, x, bars));
}

void transformCurve (std::vector<float>& values, int transform, int shift)
{
    const auto n = (int) values.size();
    if (n < 2)
        return;

    // The copy is read while values is overwritten, so no output point feeds a later one.
    const std::vector<float> src (values);
    // Reduced first, so any shift (negative or larger than the curve) indexes inside it.
    const int rotation = (shift % n + n) % n;

    switch (transform)
    {
        case 0:
            for (int i = 0; i < n; ++i)
                values[(size_t) i] = 1.0f - src[(size_t) i];
            break;
        case 1:
            std::reverse (values.begin(), values.end());
            break;
        case 2:
            // Reads forward to the end at t = 0.5, then back: t = 0.75 reads p = 0.5.
            resample (values, src, [] (double t) { return t < 0.5 ? 2.0 * t : 2.0 * (1.0 - t); });
            break;
        case 3:
            // t = 0.5 gives 2.0 × 0.5 = 1.0, which stays 1.0; t = 1 gives fmod(2.0, 1.000000001) =
            // 0.999999999, just below the end.
            resample (values, src, [] (double t) { return std::fmod (2.0 * t, doubleSpeedWrap); });
            break;
        case 4:
            // Only the first half of the source is stretched over the whole curve.
            resample (values, src, [] (double t) { return t / 2.0; });
            break;
        case 5:
            // Example with n = 4 and rotation 1: values[0] takes src[1], and values[3] takes
            // src[0].
            for (int i = 0; i < n; ++i)
                values[(size_t) i] = src[(size_t) ((i + rotation) % n)];
            break;
        case 6:
            for (int i = 0; i < n; ++i)
                values[(size_t) i] = src[(size_t) ((i - rotation + n) % n)];
            break;
        case 7:
        {
            const auto [lowest, highest] = std::minmax_element (src.begin(), src.end());
            const float mn = *lowest, spread = *highest - mn;
            // A curve that is flat within 0.0001 is left as it was, which avoids dividing by a
            // spread near zero.
            if (spread > flatSpread)
                for (int i = 0; i < n; ++i)
                    values[(size_t) i] = (src[(size_t) i] - mn) / spread;
            break;
        }
        default:
            break;
    }
}

juce::StringArray shapeNames()
{
    return { "Linear", "Exponential", "Logarithmic", "S-Curve", "Late Surge", "Steps (8)", "Stairs (4)",
             "Double Rise", "Swell & Dip", "Late Climb", "Pump Rise", "Tremolo Rise", "Bounce Rise",
             "Saw Waves", "Wave Rise", "Plateau", "Flat Full", "On / Off per Bar", "On / Off per 1/2 Bar",
             "Throw on Beat 4", "L / R Swap", "Saw per Bar", "Fall Off", "On / Off per Beat",
             "Scratch (zigzag)", "Gate 1/2 Bar Rising", "Stretch (speed up, dip, back up)", "Flat Middle",
             "Flat Zero" };
}

juce::StringArray transformNames()
{
    return { "Flip Vertical", "Flip Horizontal", "Mirror (there and back)", "Double Speed", "Half Speed",
             "Shift Left", "Shift Right", "Stretch to 0 - 100%" };
}

const std::vector<int>& shapeMenuOrder()
{
    // Built on the first call and kept: every id below numCurveShapes except 25, in ascending
    // order.
    static const std::vector<int> order = []
    {
        constexpr int factoryOnlyShape = 25;
        std::vector<int> ids;
        for (int id = 0; id < numCurveShapes; ++id)
            if (id != factoryOnlyShape)
                ids.push_back (id);
        return ids;
    }();
    return order;
}
