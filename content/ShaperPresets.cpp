/*
 * Builds the factory sidechain shapes: a fixed table of preset settings and, for each preset, one
 * cycle of gain values per band curve. makeShaperCurves first sets every curve flat at 1, then
 * drawPreset draws only the curves that preset shapes. It draws them with three rasterisers: bent
 * segments between control points, a cyclic on/off step gate, and a raised cosine. Preset n's
 * settings in shaperPresets() and its case in drawPreset share the index n, so the two lists must
 * stay in the same order.
 */
#include "content/ShaperPresets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int curveSize = LaneCurves::sidechainShapeSize;
// Floor for a segment's x span, so the division in rasterisePoints stays finite when two points
// share an x.
constexpr float minimumSpan = 0.0001f;
// Both fade spans are fractions of one step, not of the cycle: with 8 steps, 0.06 of a step is
// 0.0075 of the cycle.
constexpr float fadeInSpan = 0.06f;   // of the first step of an open run
constexpr float fadeOutSpan = 0.08f;  // of the last step of an open run
constexpr float twoPi = 6.2831855f;

// Curve value i sits at t = i / 256, so the last value is just short of the cycle's end.
float positionOf (int i) { return (float) i / (float) curveSize; }

// True modulo for negative k too: wrapped (-1, 16) is 15, so the step before the first is the last
// one and a gate pattern joins up across the cycle's end.
int wrapped (int k, int n) { return ((k % n) + n) % n; }

using Points = std::vector<ShaperPoint>;

// Each point is {x, y, exponent}. An exponent below 1 makes a segment rise quickly and then level
// off, and one above 1 makes it start slowly. Curves a case leaves out keep what they held, which
// makeShaperCurves sets to 1.
void drawPreset (int n, ShaperCurves& c)
{
    switch (n)
    {
        // Case 0 at i = 64: t = 0.25 is halfway to the second point, so u = 0.5 and the value is
        // 0.5^0.55, about 0.68.
        case 0:  rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.5f, 1, 0.55f }, { 1, 1, 1 } }); break;
        case 1:  rasterisePoints (c[0], Points { { 0, 0.3f, 1 }, { 0.6f, 1, 0.7f }, { 1, 1, 1 } }); break;
        case 2:  rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.25f, 0, 1 }, { 0.36f, 1, 1 }, { 1, 1, 1 } }); break;
        case 3:  rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.1f, 0, 1 }, { 0.22f, 1, 0.8f }, { 1, 1, 1 } }); break;
        case 4:  rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.65f, 1, 0.6f }, { 1, 1, 1 } }); break;
        case 5:  rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.55f, 1, 0.6f }, { 1, 1, 1 } }); break;
        case 6:  rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.6f, 1, 0.6f }, { 1, 1, 1 } }); break;
        case 7:
            rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.3f, 1, 0.6f }, { 0.58f, 1, 1 },
                                            { 0.6f, 0.25f, 1 }, { 0.8f, 1, 0.6f }, { 1, 1, 1 } });
            break;
        case 8:  rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.4f, 1, 0.5f }, { 1, 1, 1 } }); break;
        // The multiband cases shape more than one curve only where listed. The third curve of
        // cases 9 and 12 and the first curve of case 13 stay flat at 1.
        case 9:
            rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.31f, 0, 1 }, { 0.39f, 1, 1 }, { 1, 1, 1 } });
            rasterisePoints (c[1], Points { { 0, 0, 1 }, { 0.25f, 0, 1 }, { 0.375f, 1, 1 }, { 1, 1, 1 } });
            break;
        case 10: rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.45f, 1, 0.55f }, { 1, 1, 1 } }); break;
        case 11:
            rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.2f, 0, 1 }, { 0.4f, 1, 0.7f }, { 1, 1, 1 } });
            rasterisePoints (c[1], Points { { 0, 0.3f, 1 }, { 0.5f, 1, 0.6f }, { 1, 1, 1 } });
            rasterisePoints (c[2], Points { { 0, 0.6f, 1 }, { 0.4f, 1, 0.6f }, { 1, 1, 1 } });
            break;
        case 12:
            rasterisePoints (c[0], Points { { 0, 1, 1 }, { 1, 0, 1 } });
            rasterisePoints (c[1], Points { { 0, 0, 1 }, { 1, 1, 1 } });
            break;
        case 13:
            rasterisePoints (c[1], Points { { 0, 0, 1 }, { 0.5f, 1, 0.6f }, { 1, 1, 1 } });
            rasterisePoints (c[2], Points { { 0, 0, 1 }, { 0.5f, 1, 0.6f }, { 1, 1, 1 } });
            break;
        case 14:
            rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.45f, 0, 1 }, { 0.52f, 1, 1 }, { 0.9f, 1, 1 }, { 1, 0, 1 } });
            break;
        case 15: rasteriseStepPattern (c[0], "x.xx.x.xx.xx.x.x"); break;
        case 16: rasteriseStepPattern (c[0], "xxx.xx.xxxx.xx.x"); break;
        case 17: rasteriseStepPattern (c[0], "x.x.x.x."); break;
        case 18: rasteriseStepPattern (c[0], "x..x..x."); break;
        case 19:
        // Presets 19 and 20 draw the same single cosine; only their cycle length in the table
        // differs (1/8 against 1/16).
        case 20: rasteriseCosine (c[0], 1.0f); break;
        case 21: rasterisePoints (c[0], Points { { 0, 0, 1 }, { 0.85f, 1, 2 }, { 1, 0, 1 } }); break;
        default: break;
    }
}
} // namespace

const std::vector<ShaperPreset>& shaperPresets()
{
    // cycleLength: 0 "1/16", 1 "1/8", 2 "1/4", 3 "1/2", 4 "1 Bar", 5 "2 Bars", 6 "1/8T", 7 "1/4T".
    static const std::vector<ShaperPreset> presets {
        //  category     name                        len  multi  low    high     depths low, mid, high
        { "Sidechain", "Classic Pump",               2, false, 150.0f, 2500.0f, { 1.0f, 1.0f, 1.0f } },
        { "Sidechain", "Soft Pump",                  2, false, 150.0f, 2500.0f, { 0.7f, 1.0f, 1.0f } },
        { "Sidechain", "Hard Duck",                  2, false, 150.0f, 2500.0f, { 1.0f, 1.0f, 1.0f } },
        { "Sidechain", "Kick Duck Short",            2, false, 150.0f, 2500.0f, { 1.0f, 1.0f, 1.0f } },
        { "Sidechain", "Long Pump 1/2",              3, false, 150.0f, 2500.0f, { 1.0f, 1.0f, 1.0f } },
        { "Sidechain", "Pump 1/8",                   1, false, 150.0f, 2500.0f, { 0.8f, 1.0f, 1.0f } },
        { "Sidechain", "Triplet Pump",               6, false, 150.0f, 2500.0f, { 0.8f, 1.0f, 1.0f } },
        { "Sidechain", "Swing Pump",                 3, false, 150.0f, 2500.0f, { 0.9f, 1.0f, 1.0f } },
        { "Sidechain", "Half-Time Pump",             3, false, 150.0f, 2500.0f, { 1.0f, 1.0f, 1.0f } },
        { "Multiband", "Varlo SC (Low + Mid)",       2, true,  110.0f, 2500.0f, { 1.0f, 1.0f, 0.0f } },
        { "Multiband", "Low Only Duck",              2, true,  150.0f, 2500.0f, { 1.0f, 0.0f, 0.0f } },
        { "Multiband", "Bass Duck, Mids Breathe",    2, true,  140.0f, 3000.0f, { 1.0f, 0.5f, 0.2f } },
        { "Multiband", "Low to High (2 bars)",       5, true,  160.0f, 2500.0f, { 1.0f, 1.0f, 0.0f } },
        { "Multiband", "Highs Pump Only",            2, true,  200.0f, 3500.0f, { 0.0f, 0.3f, 1.0f } },
        { "Gate",      "Offbeat Gate",               2, false, 150.0f, 2500.0f, { 1.0f, 1.0f, 1.0f } },
        { "Gate",      "Trance Gate 1",              4, false, 150.0f, 2500.0f, { 1.0f, 1.0f, 1.0f } },
        { "Gate",      "Trance Gate 2",              4, false, 150.0f, 2500.0f, { 1.0f, 1.0f, 1.0f } },
        { "Gate",      "Stutter Gate 1/32",          2, false, 150.0f, 2500.0f, { 1.0f, 1.0f, 1.0f } },
        { "Gate",      "Afro Gate 3-3-2",            3, false, 150.0f, 2500.0f, { 1.0f, 1.0f, 1.0f } },
        { "Tremolo",   "Tremolo 1/8",                1, false, 150.0f, 2500.0f, { 0.6f, 1.0f, 1.0f } },
        { "Tremolo",   "Tremolo 1/16",               0, false, 150.0f, 2500.0f, { 0.5f, 1.0f, 1.0f } },
        { "Tremolo",   "Slow Swell 1 Bar",           4, false, 150.0f, 2500.0f, { 0.7f, 1.0f, 1.0f } },
    };
    return presets;
}

// Resetting every curve to 1 first means an n outside the table, or a preset that draws fewer
// curves, leaves full level rather than earlier contents.
void makeShaperCurves (int n, ShaperCurves& curves)
{
    for (auto& curve : curves)
        std::fill (std::begin (curve), std::end (curve), 1.0f);

    if (n >= 0 && n < (int) shaperPresets().size())
        drawPreset (n, curves);
}

// For each position, scans from the first point to the segment whose end is still ahead of t, then
// interpolates with the end point's exponent. A t before the first point takes that point's y,
// because u clamps to 0. The scan restarts at every position.
void rasterisePoints (ShaperCurve& curve, const std::vector<ShaperPoint>& points)
{
    if (points.empty())
        return;

    const auto count = points.size();
    for (int i = 0; i < curveSize; ++i)
    {
        const float t = positionOf (i);
        size_t c = 0;
        while (c + 1 < count && t >= points[c + 1].x)
            ++c;

        // t has reached the last point's x, so its y is held. Presets ending at x = 1 never get
        // here, since t stays below 1.
        if (c + 1 == count)
        {
            curve[i] = points.back().y;
            continue;
        }

        const auto& from = points[c];
        const auto& to = points[c + 1];
        const float u = std::clamp ((t - from.x) / std::max (to.x - from.x, minimumSpan), 0.0f, 1.0f);
        curve[i] = from.y + (to.y - from.y) * powf (u, to.exponent);
    }
}

// Each of the n characters covers 1/n of the cycle, and any character other than 'x' counts as
// closed. A null pointer is treated like empty text.
void rasteriseStepPattern (ShaperCurve& curve, const char* steps)
{
    const int n = steps != nullptr ? (int) std::strlen (steps) : 0;
    if (n == 0)
        return;

    const auto isOpen = [steps, n] (int k) { return steps[wrapped (k, n)] == 'x'; };

    for (int i = 0; i < curveSize; ++i)
    {
        // For "x.x.x.x." (n = 8) at i = 1: pos = 0.03125, so k = 0 and f = 0.03125. Step 7 before
        // it is closed, so the fade-in gives 0.03125 / 0.06, about 0.52.
        const float pos = positionOf (i) * (float) n;
        const int k = (int) pos;
        const float f = pos - (float) k;

        if (! isOpen (k))
        {
            curve[i] = 0.0f;
            continue;
        }

        // Fades appear only at the edges of a run. An open neighbour keeps the value at 1 across
        // the step boundary, including across the cycle's end through wrapped.
        float a = isOpen (k - 1) ? 1.0f : std::min (f / fadeInSpan, 1.0f);
        if (! isOpen (k + 1))
            a = std::min ((1.0f - f) / fadeOutSpan, a);
        curve[i] = a;
    }
}

// Starts at 1 at i = 0; with cycles = 1 it reaches 0 halfway through the curve and climbs back
// toward 1.
void rasteriseCosine (ShaperCurve& curve, float cycles)
{
    for (int i = 0; i < curveSize; ++i)
        curve[i] = 0.5f + 0.5f * std::cos (twoPi * cycles * (float) i / (float) curveSize);
}
