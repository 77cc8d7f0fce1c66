// Where things sit in the curve editor, and how a mouse position becomes a value or a point.
#include "editor/build/CurveEditor.h"

#include "content/CurveShapes.h"
#include "engine/LaneEvaluation.h"
#include "processor/CurvePoints.h"

namespace
{
// pointAt starts its search at this radius and only accepts a strictly smaller distance, so a
// point counts as hit only when it is nearer than 8 px, and the nearest of several such points
// wins.
constexpr float pointHitRadius = 8.0f;
constexpr float handleHitRadius = 7.0f;
// bendHandleAt skips any segment narrower than this on screen or whose ends differ in value by
// less than minHandleRise, so those segments offer no handle at all.
constexpr float minHandleSegmentWidth = 22.0f;
constexpr float minHandleRise = 0.001f;
// Grid menu ids 1 to 6 pick these beat lengths in order; gridBeats returns 4 for any other id.
constexpr double gridItemBeats[] = { 4.0, 2.0, 1.0, 0.5, 0.25, 0.125 };

// The LFO that LFO mode draws with while the lane's own LFO is off.
LaneLfo defaultDrawingLfo()
{
    LaneLfo lfo;
    lfo.on = true;
    lfo.sync = true;
    lfo.shape = 0;
    lfo.rate = 1.0f / 3.0f;
    lfo.depth = 1.0f;
    lfo.ramp = false;
    lfo.rateTo = 5.0f / 9.0f;
    lfo.curve = 0.0f;
    return lfo;
}
} // namespace

float CurveEditor::plotWidth() const noexcept { return plotWidthFor (getWidth()); }
float CurveEditor::plotHeight() const noexcept { return plotHeightFor (getHeight()); }

// Callers check this before dividing by plotWidth or plotHeight.
bool CurveEditor::plotIsEmpty() const noexcept
{
    return plotWidth() <= 0.0f || plotHeight() <= 0.0f;
}

double CurveEditor::gridBeats() const
{
    const int id = controls.grid.getSelectedId();
    // For example, id 3 gives gridItemBeats[2], one beat, and id 0 (nothing selected) falls back
    // to 4 beats.
    return id >= 1 && id <= (int) std::size (gridItemBeats) ? gridItemBeats[id - 1] : 4.0;
}

double CurveEditor::beatAtX (float x) const noexcept
{
    const float pw = plotWidth();
    if (pw <= 0.0f)
        return 0.0;
    // Maps x linearly across the plot and clamps, so x = plotLeft + 100 with a 400 px plot and 16
    // beats gives beat 4, and positions outside the plot give 0 or lengthBeats.
    return juce::jlimit (0.0, lengthBeats, (double) (x - plotLeft) / pw * lengthBeats);
}

int CurveEditor::stepAtX (float x) const noexcept
{
    // Steps are quarter beats and there is at least one, so a 16-beat length has 64 steps; the
    // clamp maps the right end, beat 16, to step 63.
    const int steps = juce::jmax ((int) std::floor (4.0 * lengthBeats), 1);
    return juce::jlimit (0, steps - 1, (int) std::floor (beatAtX (x) * 4.0));
}

juce::Point<float> CurveEditor::toScreen (const CurvePoint& point) const noexcept
{
    // The y axis is flipped: a value of 0 sits at the plot's bottom edge and 1 at plotTop.
    return { plotLeft + point.x * plotWidth(), plotTop + plotHeight() - point.y * plotHeight() };
}

juce::Rectangle<float> CurveEditor::shapesPanelBounds() const noexcept
{
    return { 94.0f, 32.0f, juce::jmax (plotWidth() - 12.0f, 0.0f), juce::jmax (plotHeight() - 8.0f, 0.0f) };
}

juce::Rectangle<float> CurveEditor::chopRowBounds (int row) const noexcept
{
    return { plotLeft, plotBottom() + 4.0f + 12.0f * (float) row, plotWidth(), 11.0f };
}

juce::Rectangle<float> CurveEditor::hitRowBounds() const noexcept
{
    return { plotLeft, plotBottom() + 67.0f, plotWidth(), 22.0f };
}

bool CurveEditor::inPlotZone (juce::Point<float> p) const noexcept
{
    return p.x >= 82.0f && p.x < 82.0f + plotWidth() + 12.0f && p.y >= 22.0f && p.y < 22.0f + plotHeight() + 12.0f;
}

bool CurveEditor::snapsToRateLevels() const
{
    const int lane = shownLane();
    // Only the lfoRate and hitRate lanes can snap, and only while their sync parameter reads above
    // 0.5.
    const char* id = lane == laneIndex::lfoRate ? "lfoSync" : lane == laneIndex::hitRate ? "hitSync" : nullptr;
    if (id == nullptr)
        return false;
    const auto* raw = processor.parameters.getRawParameterValue (id);
    return raw != nullptr && raw->load() > 0.5f;
}

float CurveEditor::valueForY (float y) const
{
    const float ph = plotHeight();
    if (ph <= 0.0f)
        return 0.0f;
    // The inverse of toScreen's y mapping, clamped so presses above or below the plot give 1 or 0.
    float v = juce::jlimit (0.0f, 1.0f, (plotTop + ph - y) / ph);
    // Draw mode keeps the continuous value; every other mode rounds it to the nearest multiple of
    // 1 / rateLevels.
    if (editMode != drawMode && snapsToRateLevels())
        v = (float) std::round (v * rateLevels) / (float) rateLevels;
    return v;
}

float CurveEditor::snapX (float t, bool free) const
{
    if (! free && snapToGrid && lengthBeats > 0.0)
    {
        // s is one grid step as a fraction of the length: a 1-beat grid over 16 beats gives
        // 0.0625, so t = 0.1 becomes round(1.6) * 0.0625 = 0.125.
        const double s = gridBeats() / lengthBeats;
        t = (float) (std::round ((double) t / s) * s);
    }
    // The clamp applies even when snapping is skipped.
    return juce::jlimit (0.0f, 1.0f, t);
}

float CurveEditor::lfoValue (float px, float y) const
{
    const float v = valueForY (y);
    if (editMode != lfoMode)
        return v;

    const int lane = shownLane();
    auto lfo = processor.getLaneLfo (lane);
    if (! lfo.on)
        lfo = defaultDrawingLfo();
    // o is the LFO's output at the beat under px, so the drawn line follows the wave's shape
    // across the plot.
    const float o = lfo.valueAt (beatAtX (px), processor.hostBpm.load(), lengthBeats);
    // Bipolar lanes swing around 0.5: o is mapped to -1..1 and scaled by the drawn distance from
    // the middle, so v = 1 at full depth gives 1 at o = 1 and 0 at o = 0, and v = 0.5 stays flat.
    if (isBipolarLane (lane))
        return (2.0f * o - 1.0f) * (v - 0.5f) * lfo.depth + 0.5f;
    // a runs from 1 - depth up to 1, so the LFO only pulls the value down: at depth 1, o = 0.25
    // and v = 0.8 give 0.2; the width lane scales its distance from 0.5 instead of from zero.
    const float a = 1.0f - (1.0f - o) * lfo.depth;
    return lane == laneIndex::width ? a * (v - 0.5f) + 0.5f : a * v;
}

int CurveEditor::pointAt (juce::Point<float> p) const
{
    int best = -1;
    float bestDistance = pointHitRadius;
    // The strict comparison keeps the earlier index when two points are equally near.
    for (int i = 0; i < (int) points.size(); ++i)
    {
        const float d = toScreen (points[(size_t) i]).getDistanceFrom (p);
        if (d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int CurveEditor::bendHandleAt (juce::Point<float> p) const
{
    for (int i = 0; i + 1 < (int) points.size(); ++i)
    {
        const auto& a = points[(size_t) i];
        const auto& b = points[(size_t) i + 1];
        if ((b.x - a.x) * plotWidth() < minHandleSegmentWidth || std::abs (b.y - a.y) < minHandleRise)
            continue;
        // The handle sits at the segment's middle x, at the value its curve reaches halfway; the
        // first segment whose handle lies within handleHitRadius is returned.
        const CurvePoint handle { (a.x + b.x) * 0.5f, curveValue (a.y, b.y, a.curve, 0.5f), 0.0f };
        if (toScreen (handle).getDistanceFrom (p) < handleHitRadius)
            return i;
    }
    return -1;
}

void CurveEditor::writeValue (int index, float value)
{
    processor.setLaneValue (shownLane(), index, value);
}

void CurveEditor::drawStroke (juce::Point<float> p)
{
    const float pw = plotWidth();
    if (pw <= 0.0f || plotHeight() <= 0.0f)
        return;

    // b and c place the previous and the current mouse x in lane index units (0 to lastIndex), so
    // a fast move writes every index between them and leaves no gaps.
    float b = (lastPos.x - plotLeft) / pw * (float) lastIndex, yb = lastPos.y;
    float c = (p.x - plotLeft) / pw * (float) lastIndex, yc = p.y;
    // Swapping x and y together keeps the loop running left to right with each end's own y.
    if (b > c)
    {
        std::swap (b, c);
        std::swap (yb, yc);
    }
    const int first = juce::jlimit (0, lastIndex, juce::roundToInt (b));
    const int last = juce::jlimit (0, lastIndex, juce::roundToInt (c));
    for (int i = first; i <= last; ++i)
    {
        // m interpolates y between the two mouse positions: with b = 2.4 and c = 5.6, index 4 gets
        // m = 0.5; when the two are nearly the same x, the current y is used.
        const float m = c - b > 0.001f ? juce::jlimit (0.0f, 1.0f, ((float) i - b) / (c - b)) : 1.0f;
        // The x of index i is passed so that LFO mode samples its wave at that index's beat rather
        // than at the mouse.
        writeValue (i, lfoValue (plotLeft + (float) i * pw / (float) lastIndex, yb + (yc - yb) * m));
    }
    // The next stroke starts from here; mouseDown sets lastPos to the press, so the first call
    // writes only the index under it.
    lastPos = p;
    repaint();
}

void CurveEditor::fillCell (juce::Point<float> p)
{
    const float pw = plotWidth();
    if (pw <= 0.0f || plotHeight() <= 0.0f || lengthBeats <= 0.0)
        return;

    const double length = lengthBeats, g = gridBeats();
    double beat = (double) (p.x - plotLeft) / pw * length;
    // Keeping the beat just below the length puts a press at the right edge into the last cell
    // instead of a cell that starts at the end.
    beat = beat < 0.0 ? 0.0 : juce::jmin (beat, length - 0.000001);
    // c0 and c1 bound the grid cell under the press: with length 16, grid 4 and a lastIndex of
    // 256, beat 5.3 gives cell 4 to 8, i0 = 64 and i1 = 127.
    const double c0 = std::floor (beat / g) * g;
    const double c1 = juce::jmin (c0 + g, length);
    const int i0 = juce::jlimit (0, lastIndex, (int) std::ceil (c0 / length * lastIndex));
    // Each cell stops one index before the next cell's first, so neighbouring cells never share an
    // index; the last cell runs to lastIndex so the final index is covered.
    const int i1 = c1 >= length ? lastIndex : juce::jlimit (0, lastIndex, (int) std::ceil (c1 / length * lastIndex) - 1);

    const float v = valueForY (p.y);
    for (int i = i0; i <= i1; ++i)
        writeValue (i, editMode == stepMode ? v : lfoValue (plotLeft + (float) i * pw / (float) lastIndex, p.y));
    lastPos = p;
    repaint();
}
