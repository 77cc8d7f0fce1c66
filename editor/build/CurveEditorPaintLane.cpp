// The curve editor's lane layers: the line with its fill and glow, the lane's own LFO as the
// engine plays it, and the control points with their bend handles.
#include "editor/build/CurveEditorPaintContext.h"

#include "editor/Fonts.h"
#include "engine/LaneEvaluation.h"
#include "processor/CurvePoints.h"

namespace
{
// The last sample of each lane's table: sampleCurve maps u from 0 to 1 onto samples 0 to
// lastIndex.
constexpr int lastIndex = LaneCurves::laneSize - 1;
// Up to this many points, each steep enough segment gets a bend handle and points use a 4.5 px
// radius. Above it, handles are left out and points shrink to 2.5 px.
constexpr int maxPointsWithHandles = 96;

// Interpolates linearly between the two samples around u, which callers keep in 0 .. 1. The index
// is capped at lastIndex - 1 so that u = 1 still has a right neighbour: position is lastIndex,
// index is lastIndex - 1 and weight is 1, which returns the last sample exactly.
float sampleCurve (const float* values, double u)
{
    const double position = u * lastIndex;
    const int index = juce::jmin ((int) position, lastIndex - 1);
    const double weight = position - index;
    return (float) (values[index] * (1.0 - weight) + values[index + 1] * weight);
}

// The lanes whose line follows the build lane until they are drawn on.
bool hasDefaultLine (int lane)
{
    return lane == laneIndex::lfoRate || lane == laneIndex::glitch || lane == laneIndex::hitRate;
}

// Gives the value as the engine evaluates it. The build lane's value is computed first because
// every other lane's value takes it as an input. The build lane itself returns it unchanged.
float laneValueAt (const CurveEditor::PaintContext& c, double u)
{
    const float build = c.params.buildValueAt (c.curves, u, c.bpm);
    if (c.lane == laneIndex::build)
        return build;
    return c.params.laneValue (c.curves, c.lane, u, build, c.bpm);
}
} // namespace

// Draws the lane's drawn table, or its From -> To default, as a polyline sampled once per plot
// column. A dashed line gets no fill or glow. A solid line gets a gradient area, a glow and a
// stroke whose strength depends on whether the lane's LFO is on.
void CurveEditor::paintLaneLine (juce::Graphics& g, const PaintContext& c) const
{
    // The three default lanes show a derived line until the processor marks them as custom,
    // meaning the user has drawn on them.
    const bool defaultLine = hasDefaultLine (c.lane) && ! processor.laneCustom[c.lane].load();
    const auto& p = c.params;
    // Maps u to a height from 0 to 1. For a default line, lfoRate spans lfoFrom .. lfoTo along the
    // build line: from 0.2, to 0.6 and m 0.5 give 0.4. Glitch copies the build line. hitRate
    // follows the build line only while the master line is on and a straight ramp in u otherwise.
    const auto f = [&] (double u) {
        float v;
        if (defaultLine)
        {
            const float m = sampleCurve (c.curves.values[laneIndex::build], u);
            if (c.lane == laneIndex::lfoRate)
                v = p.lfoFrom + m * (p.lfoTo - p.lfoFrom);
            else if (c.lane == laneIndex::glitch)
                v = m;
            else
                v = p.hitFrom + (c.curves.masterOn ? m : (float) u) * (p.hitTo - p.hitFrom);
        }
        else
        {
            v = sampleCurve (c.curves.values[c.lane], u);
        }
        return juce::jlimit (0.0f, 1.0f, v);
    };

    // Uses one segment per pixel column, but never fewer than 64: a plot 40 px wide still gets 64
    // segments, and one 500 px wide gets 500.
    const int n = c.pw < 65.0f ? 64 : (int) c.pw;
    const bool dashed = defaultLine || ! c.on;
    // A dashed line is built whole so that its dashes stay put when only a strip is repainted.
    int first = 0, last = n;
    if (! dashed)
    {
        // Maps the clip's columns to segment indices and widens them by one on each side so the
        // segments crossing the clip edges are drawn. With pw 500, columns 100 .. 199 give
        // segments 99 .. 201.
        first = juce::jlimit (0, n, (int) std::floor ((double) c.firstColumn / c.pw * n) - 1);
        last = juce::jlimit (0, n, (int) std::ceil ((double) (c.lastColumn + 1) / c.pw * n) + 1);
    }
    juce::Path line;
    // The bound is inclusive, so a whole line has n + 1 points, from u = 0 to u = 1.
    for (int i = first; i <= last; ++i)
    {
        const double u = (double) i / n;
        const juce::Point<float> point (plotLeft + (float) u * c.pw, c.bottom - f (u) * c.ph);
        if (i == first)
            line.startNewSubPath (point);
        else
            line.lineTo (point);
    }

    if (dashed)
    {
        juce::Path dashedLine;
        const float dashes[] = { 6.0f, 5.0f };
        // Uses 6 px dashes with 5 px gaps at 2 px width. The dashed stroke is an outline, so it is
        // filled, not stroked.
        juce::PathStrokeType (2.0f).createDashedStroke (dashedLine, line, dashes, 2);
        g.setColour (c.lc.withAlpha (0.45f));
        g.fillPath (dashedLine);
        // A switched-off lane also shows its neutral value as a solid line, with a message over
        // the plot.
        if (! c.on)
        {
            const float y = c.bottom - laneNeutralValue (c.lane) * c.ph;
            g.setColour (c.colour (4).withAlpha (0.9f));
            g.drawLine (plotLeft, y, c.right, y, 2.0f);
            g.setFont (ui::condensedFont (16.0f));
            g.drawText ("OFF  -  draw or press ON to use this lane",
                        juce::Rectangle<float> (98.0f, 38.0f, juce::jmax (c.pw - 20.0f, 0.0f), juce::jmax (c.ph - 20.0f, 0.0f)),
                        juce::Justification::centredTop, true);
        }
        // Dashed lines stop here, without the area fill or glow.
        return;
    }

    // With the lane's LFO off, this line is what plays, so it is drawn strong. With the LFO on,
    // paintLaneLfo draws the played wave over it, so this line is dimmed.
    const bool lfoOff = ! c.params.laneLfo[c.lane].on;
    // Closes a copy of the line down to the plot bottom under its first and last drawn points, so
    // the fill covers only the span that was built.
    auto area = line;
    area.lineTo (plotLeft + (float) last / n * c.pw, c.bottom);
    area.lineTo (plotLeft + (float) first / n * c.pw, c.bottom);
    area.closeSubPath();
    g.setGradientFill (juce::ColourGradient (c.lc.withAlpha (lfoOff ? 0.22f : 0.1f), 0.0f, plotTop,
                                             c.lc.withAlpha (0.0f), 0.0f, c.bottom, false));
    g.fillPath (area);

    // A wide translucent stroke under the thin one gives the glow.
    const juce::PathStrokeType glow (7.0f, juce::PathStrokeType::curved);
    g.setColour (c.lc.withAlpha (lfoOff ? 0.25f : 0.12f));
    g.strokePath (line, glow);
    g.setColour (c.lc.withAlpha (lfoOff ? 1.0f : 0.5f));
    g.strokePath (line, juce::PathStrokeType (lfoOff ? 2.5f : 1.5f, juce::PathStrokeType::curved));
}

// Draws what the engine plays for this lane, the drawn line plus its LFO, with one sample per plot
// column over the clip's range. Fast waves become a filled band per column.
void CurveEditor::paintLaneLfo (juce::Graphics& g, const PaintContext& c) const
{
    const auto& lfo = c.params.laneLfo[c.lane];
    // Nothing to draw when the lane or its LFO is off, or when the column range is empty (its
    // default is 0 .. -1).
    if (! c.on || ! lfo.on || c.firstColumn > c.lastColumn)
        return;

    const int columns = (int) c.pw;
    const double step = columns < 2 ? 1.0 : 1.0 / columns;
    const double cycles = lfo.cyclesPerBeat (lfo.rate, c.bpm);
    // Counts pixels per LFO cycle over the whole build. With pw 640, length 32 beats and 8 cycles
    // a beat, that gives 640 / 256 = 2.5 px, under 4, so the wave is dense.
    const bool dense = c.pw / (cycles * c.length) < 4.0;
    // Goes one column past the clip range so the polyline reaches into the next column, but no
    // further than the plot's width.
    const int lastColumn = juce::jmin (columns, c.lastColumn + 1);

    PolylinePieces path;
    for (int column = c.firstColumn; column <= lastColumn; ++column)
    {
        // Breaks at fixed column indices, not at the range start, so a strip repaint rebuilds the
        // same pieces.
        if (column % PolylinePieces::columnsPerPiece == 0)
            path.breakHere();
        const double u = column * step;
        if (dense)
        {
            // Faster than 4 px a cycle: each column shows the band the wave sweeps in it.
            float lo = 1.0f, hi = 0.0f;
            // Takes six samples spread over the column's span of u, capped at 1, and keeps their
            // lowest and highest values as the band.
            for (int i = 0; i < 6; ++i)
            {
                const float v = juce::jlimit (0.0f, 1.0f, laneValueAt (c, juce::jmin (u + i / 6.0 * step, 1.0)));
                lo = juce::jmin (lo, v);
                hi = juce::jmax (hi, v);
            }
            // The bottom is one pixel lower, so a flat band is still one pixel tall.
            curvepaint::fillColumn (g, c.lc.withAlpha (0.45f), (int) plotLeft + column, c.bottom - hi * c.ph,
                                    c.bottom - lo * c.ph + 1.0f);
            continue;
        }
        const juce::Point<float> point (plotLeft + (float) column,
                                        c.bottom - juce::jlimit (0.0f, 1.0f, laneValueAt (c, u)) * c.ph);
        path.add (point);
    }
    // Dense waves are already drawn as columns. The polyline was never filled.
    if (dense)
        return;
    g.setColour (c.lc.withAlpha (0.25f));
    path.stroke (g, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved));
    g.setColour (c.lc);
    path.stroke (g, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved));
}

// Draws bend handles at segment midpoints, then the control points themselves. Selected points are
// white. Nothing is drawn outside points mode, on a default line, or while the shapes panel covers
// the plot.
void CurveEditor::paintPoints (juce::Graphics& g, const PaintContext& c)
{
    const bool defaultLine = hasDefaultLine (c.lane) && ! processor.laneCustom[c.lane].load();
    if (editMode != pointsMode || defaultLine || showShapes)
        return;
    // During a move or bend drag the editor's own copy of the points is being changed, so it is
    // drawn as it is, not reread from the processor.
    if (dragMode != DragMode::movePoints && dragMode != DragMode::bend)
        points = processor.getLanePoints (c.lane);

    const int n = (int) points.size();
    if (n <= maxPointsWithHandles)
    {
        for (int i = 0; i + 1 < n; ++i)
        {
            const auto& a = points[(size_t) i];
            const auto& b = points[(size_t) i + 1];
            // No handle for a segment narrower than 22 px on screen or one that is flat, with a
            // rise under 0.001. A flat segment has nothing to bend.
            if ((b.x - a.x) * c.pw < 22.0f || std::abs (b.y - a.y) < 0.001f)
                continue;
            const auto centre = toScreen ({ (a.x + b.x) * 0.5f, curveValue (a.y, b.y, a.curve, 0.5f), 0.0f });
            const auto circle = juce::Rectangle<float> (7.0f, 7.0f).withCentre (centre);
            g.setColour (c.colour (1));
            g.fillEllipse (circle);
            // The handle of the segment being bent is drawn fully opaque.
            g.setColour (c.lc.withAlpha (i == bendSegment ? 1.0f : 0.7f));
            g.drawEllipse (circle, 1.2f);
        }
    }

    const float radius = n < maxPointsWithHandles + 1 ? 4.5f : 2.5f;
    for (int i = 0; i < n; ++i)
    {
        const bool selected = std::find (selection.begin(), selection.end(), i) != selection.end();
        const auto circle = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (toScreen (points[(size_t) i]));
        // Only the horizontal extent is tested against the clip, with 2 px of margin for the
        // outline stroke.
        if (! c.clipTouches (circle.getX() - 2.0f, circle.getRight() + 2.0f))
            continue;
        g.setColour (selected ? juce::Colours::white : c.colour (0));
        g.fillEllipse (circle);
        g.setColour (selected ? juce::Colours::white : c.lc);
        g.drawEllipse (circle, 1.6f);
    }
}
