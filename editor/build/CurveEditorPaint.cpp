// The curve editor's painting: the panel, the grid and guides, the end of the build and the main
// LFO overlay. Each layer draws only what the clip can show.
#include "editor/build/CurveEditorPaintContext.h"

#include "editor/Fonts.h"
#include "editor/LaneSwitch.h"
#include "editor/PaintEvaluators.h"
#include "editor/build/PlayheadLaneReads.h"
#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"
#include "engine/RateTexts.h"

#include <optional>

namespace
{
constexpr float strokeMargin = 8.0f;  // the widest stroke (7 px) and its joints
// The tolerance used when comparing beat positions, so rounding error does not make a whole beat
// look off-beat.
constexpr double beatEpsilon = 0.000001;
constexpr float lineHalfWidth = 0.55f;  // of the main LFO's 1.1 px line
const juce::Colour endingTint { 0xffff6b6b };
const juce::Colour mainLfoColour { 0xff34d399 };

} // namespace

// Fills one pixel column from top to bottom with fractional coverage at each end: top 10.3 and
// bottom 14.6 give rows 11 to 13 in full, row 10 at alpha 0.7 and row 14 at alpha 0.6.
void curvepaint::fillColumn (juce::Graphics& g, juce::Colour colour, int x, float top, float bottom)
{
    // The negated test also rejects a NaN at either end.
    if (! (bottom > top))
        return;
    const int firstFull = (int) std::ceil (top), endFull = (int) std::floor (bottom);
    if (endFull < firstFull)
    {
        // Both ends inside one pixel.
        g.setColour (colour.withMultipliedAlpha (bottom - top));
        // For example, top 10.2 and bottom 10.7 give firstFull 11 and endFull 10, so row 10 is
        // filled at alpha 0.5.
        g.fillRect (x, endFull, 1, 1);
        return;
    }
    g.setColour (colour);
    g.fillRect (x, firstFull, 1, endFull - firstFull);
    if ((float) firstFull > top)
    {
        g.setColour (colour.withMultipliedAlpha ((float) firstFull - top));
        g.fillRect (x, firstFull - 1, 1, 1);
    }
    if (bottom > (float) endFull)
    {
        g.setColour (colour.withMultipliedAlpha (bottom - (float) endFull));
        g.fillRect (x, endFull, 1, 1);
    }
}

// Draws a 1 px line centred on a fractional x, split over two columns: x = 20.8 gives column 20 at
// alpha 0.7 and column 21 at 0.3, while x = 20.5 fills column 20 alone.
void curvepaint::verticalLine (juce::Graphics& g, juce::Colour colour, float x, int top, int bottom)
{
    const float left = x - 0.5f;
    const int pixel = (int) std::floor (left);
    const float share = left - (float) pixel;  // of the line in the pixel to the right
    g.setColour (colour.withMultipliedAlpha (1.0f - share));
    g.fillRect (pixel, top, 1, bottom - top);
    if (share > 0.0f)
    {
        g.setColour (colour.withMultipliedAlpha (share));
        g.fillRect (pixel + 1, top, 1, bottom - top);
    }
}

void CurveEditor::paint (juce::Graphics& g)
{
    PaintContext c;
    // The lane is clamped so its colour and its reads stay in range.
    c.lane = juce::jlimit (0, LofterisAudioProcessor::numLanes - 1, processor.currentLane);
    c.lc = ui::laneColour (c.lane);
    c.theme = &ui::currentTheme();
    processor.snapshotParams (c.params);
    c.bpm = processor.hostBpm.load();
    c.synced = snapsToRateLevels();
    c.on = c.lane == laneIndex::build || ui::laneSwitchOn (processor, c.lane);
    c.pw = plotWidth();
    c.ph = plotHeight();
    c.right = plotLeft + c.pw;
    c.bottom = plotBottom();
    c.hitBottom = c.bottom + (float) hitRowsHeight;
    // A zero length falls back to 4 beats so pixels per beat never divides by zero.
    c.length = lengthBeats > 0.0 ? lengthBeats : 4.0;
    c.gap = gapBeats;
    c.drop = c.length - c.gap;
    c.ppb = c.pw / c.length;
    c.clip = g.getClipBounds();
    // Per-column work is limited to the clip, widened by strokeMargin, so strokes from columns
    // just outside it still join correctly.
    c.firstColumn = juce::jmax (0, (int) std::floor ((float) c.clip.getX() - plotLeft - strokeMargin));
    c.lastColumn = juce::jmin ((int) c.pw - 1, (int) std::ceil ((float) c.clip.getRight() - plotLeft + strokeMargin));
    c.playhead = head.place().position;

    // While the host plays only the play head moves: it is drawn over a copy of the rest, which
    // is drawn again only where something else repainted. The shapes panel covers the play
    // head, so while it is open everything is drawn in order.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (showShapes || ! StillLayer::exactAt (scale))
    {
        processor.snapshotLanes (c.curves);
        paintUnderPlayhead (g, c);
        paintPlayhead (g, c);
        paintShapesPanel (g, c);
        return;
    }
    // A paint of the play head's strip alone copies the rest: its dots need only the lanes'
    // entries under the play head, not a copy of every lane.
    bool allLanesRead = false;
    // The callback runs only when the layer needs redrawing; allLanesRead records whether it did.
    stillLayer.draw (g, getLocalBounds(), ui::uiThemeIndex, [&] (juce::Graphics& copy)
    {
        processor.snapshotLanes (c.curves);
        allLanesRead = true;
        paintUnderPlayhead (copy, c);
    });
    if (! allLanesRead)
        playheadlanes::readAround (processor, c.playhead, c.curves);
    paintPlayhead (g, c);
}

void CurveEditor::paintUnderPlayhead (juce::Graphics& g, const PaintContext& c)
{
    g.fillAll (c.colour (0));  // the window's colour around the rounded panel
    g.setColour (c.colour (1));
    // Layers are painted in stacking order, each drawn over the ones before it.
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

    paintGrid (g, c);
    paintGuides (g, c);
    paintBuildEnd (g, c);
    paintMainLfo (g, c);
    paintLaneLine (g, c);
    paintLaneLfo (g, c);
    paintPoints (g, c);
    if (dragMode == DragMode::band)
    {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (rubberBand);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.drawRect (rubberBand, 1.0f);
    }
    paintChopRows (g, c);
    paintHitRow (g, c);
    // The title sits above the plot, clear of the play head.
    paintTitle (g, c);
}

void CurveEditor::paintGrid (juce::Graphics& g, const PaintContext& c) const
{
    // Beat and bar lines, with their numbers.
    const int lastBeat = (int) std::floor (c.length);
    // Bar numbers go on every bar when a bar is wider than 22 px, otherwise on every fourth bar.
    const int labelStep = 4.0 * c.ppb > 22.0 ? 1 : 4;
    for (int j = 0; j <= lastBeat; ++j)
    {
        const bool barLine = j % 4 == 0;
        // Below 7 px per beat, only the bar lines are drawn.
        if (! barLine && c.ppb < 7.0)
            continue;
        const float x = c.xOf (j);
        // The clip test reaches 40 px to the right so a label can be redrawn even when its line is
        // outside the clip.
        if (! c.clipTouches (x - 2.0f, x + 40.0f))
            continue;
        curvepaint::verticalLine (g, barLine ? ui::brightened (c.colour (2), 0.3) : c.colour (2), x, (int) plotTop,
                                  (int) c.hitBottom);
        // A line at the very end of the length is drawn, but it gets no number.
        if ((double) j >= c.length)
            continue;
        if (barLine && (j / 4) % labelStep == 0)
        {
            g.setColour (c.colour (4));
            g.setFont (ui::uiFont (10.5f, juce::Font::bold));
            // Bars count from 1, so beat 8 is labelled 3.
            g.drawText (juce::String (j / 4 + 1), (int) (x + 3.0f), 30, 30, 14, juce::Justification::centredLeft, true);
        }
        else if (! barLine && c.ppb >= 18.0)
        {
            g.setColour (c.colour (4).withAlpha (0.55f));
            g.setFont (ui::uiFont (9.0f));
            // Beats count 1 to 4 within their bar.
            g.drawText (juce::String (j % 4 + 1), (int) (x + 2.0f), 31, 20, 12, juce::Justification::centredLeft, true);
        }
    }

    g.setColour (c.colour (2));
    // Three horizontal lines split the plot into quarters.
    for (int k = 1; k <= 3; ++k)
    {
        const float y = plotTop + (float) k * c.ph / 4.0f;
        g.drawLine (plotLeft, y, c.right, y, 1.0f);
    }

    // Grid lines that the beat and bar lines leave out.
    const double grid = gridBeats();
    // Grid lines are drawn only when they are at least 4 px apart and finer than the whole length.
    if (grid > 0.001 && grid * c.ppb >= 4.0 && grid < c.length - beatEpsilon)
    {
        for (int k = 1; k * grid < c.length - beatEpsilon; ++k)
        {
            const double p = k * grid;
            // Only positions the beat loop skipped are drawn here: with a half-beat grid, 0.5 and
            // 1.5 are drawn, while 1.0 is drawn only when ppb < 7 hides that beat.
            const bool offBeat = std::abs (p - std::round (p)) >= beatEpsilon;
            const bool hiddenBeat = c.ppb < 7.0 && std::fmod (p, 4.0) >= beatEpsilon;
            const float x = c.xOf (p);
            if ((offBeat || hiddenBeat) && c.clipTouches (x - 1.0f, x + 1.0f))
                curvepaint::verticalLine (g, c.colour (2).withAlpha (0.55f), x, (int) plotTop, (int) c.bottom);
        }
    }

    if (hoverStep >= 0)
    {
        // The hovered step is a quarter-beat column, shaded down to the bottom of the hit rows.
        const float x0 = c.xOf (hoverStep / 4.0), x1 = c.xOf (hoverStep / 4.0 + 0.25);
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x0, plotTop, x1, c.hitBottom));
    }
}

void CurveEditor::paintGuides (juce::Graphics& g, const PaintContext& c) const
{
    if (c.lane == laneIndex::lfoRate || c.lane == laneIndex::hitRate)
    {
        const auto names = choices::syncedRateNames();
        g.setFont (ui::uiFont (9.5f, juce::Font::bold));
        for (int k = 0; k <= 9; ++k)
        {
            // Ten guides at k/9 match the ten synced rate names.
            const float y = plotTop + c.ph - c.ph * (float) k / 9.0f;
            g.setColour (c.lc.withAlpha (0.12f));
            g.drawLine (plotLeft, y, c.right, y, 1.0f);
            juce::String text;
            if (c.synced)
                text = names[k];
            else if (c.lane == laneIndex::lfoRate)
                text = lfoRateText ((float) k / 9.0f, false);
            else
                text = juce::String ((juce::jmax (c.bpm, 1.0) / 60.0) / hitIntervalBeats ((float) k / 9.0f, false, c.bpm), 1)
                     + " hits/s";
            g.setColour (c.lc.withAlpha (0.7f));
            g.drawText (text, juce::Rectangle<float> (c.right - 56.0f, y - 7.0f, 54.0f, 14.0f),
                        juce::Justification::centredRight, true);
        }
    }

    // Only the pitch, width and pan lanes get a dashed centre line.
    if (c.lane != laneIndex::pitch && c.lane != laneIndex::width && c.lane != laneIndex::pan)
        return;

    const float middle = plotTop + c.ph / 2.0f;
    const float dashes[] = { 4.0f, 4.0f };
    g.setColour (c.colour (4).withAlpha (0.6f));
    g.drawDashedLine (juce::Line<float> (plotLeft, middle, c.right, middle), dashes, 2, 1.0f);
    g.setFont (ui::uiFont (10.0f, juce::Font::bold));
    const auto rightBox = [&] (float y, float width) { return juce::Rectangle<float> (c.right - width - 2.0f, y, width, 14.0f); };

    if (c.lane == laneIndex::width)
    {
        g.setColour (c.lc.withAlpha (0.7f));
        g.drawText ("WIDE", rightBox (plotTop, 70.0f), juce::Justification::centredRight, true);
        g.drawText ("STEREO", rightBox (middle - 7.0f, 70.0f), juce::Justification::centredRight, true);
        g.drawText ("MONO", rightBox (c.bottom - 14.0f, 70.0f), juce::Justification::centredRight, true);
    }
    else if (c.lane == laneIndex::pan)
    {
        g.setColour (c.colour (4).withAlpha (0.6f));
        g.drawText ("R", juce::Rectangle<float> (76.0f, plotTop, c.pw, 14.0f), juce::Justification::left, true);
        g.drawText ("L", juce::Rectangle<float> (76.0f, c.bottom - 14.0f, c.pw, 14.0f), juce::Justification::left, true);
    }
    else
    {
        g.setColour (c.lc.withAlpha (0.7f));
        const int range = juce::roundToInt (c.params.bendRange);
        for (int b = -2; b <= 2; ++b)
        {
            // The five labels fall on quarter heights, with integer division: a range of 12 gives
            // -12, -6, 0, 6 and 12, and a range of 5 gives -5, -2, 0, 2 and 5.
            const int n = (range * b) / 2;
            // The lift keeps each label inside the plot, with the bottom one raised by its whole
            // height.
            const float lift = b == -2 ? 14.0f : b == 2 ? 0.0f : 7.0f;
            const float y = middle - (float) b * c.ph / 4.0f - lift;
            g.drawText ((n > 0 ? "+" : "") + juce::String (n) + " st", rightBox (y, 50.0f),
                        juce::Justification::centredRight, true);
        }
    }
}

void CurveEditor::paintBuildEnd (juce::Graphics& g, const PaintContext& c) const
{
    double ending = c.params.tapeStopBeats;
    // endFill 1 makes the ending span at least 4 beats.
    if (c.params.endFill == 1)
        ending = juce::jmax (ending, 4.0);
    // The tinted span ends at the drop and starts the ending's length before it, never before beat
    // 0.
    const double start = juce::jmax (c.drop - ending, 0.0);
    if (ending > 0.0)
    {
        g.setColour (endingTint.withAlpha (0.09f));
        g.fillRect (juce::Rectangle<float> (c.xOf (start), plotTop, c.xOf (c.drop) - c.xOf (start), c.hitBottom - plotTop));
    }
    if (c.gap > 0.0)
    {
        g.setColour (juce::Colours::red.withAlpha (0.12f));
        g.fillRect (juce::Rectangle<float> (c.xOf (c.drop), plotTop, c.right - c.xOf (c.drop), c.hitBottom - plotTop));
    }
}

void CurveEditor::paintMainLfo (juce::Graphics& g, const PaintContext& c) const
{
    // The overlay shows only on the lfoDepth and lfoRate lanes, while the main depth is above
    // 0.001 and the clip covers some column.
    if ((c.lane != laneIndex::lfoDepth && c.lane != laneIndex::lfoRate) || c.params.lfoDepth <= 0.001f
        || c.firstColumn > c.lastColumn)
        return;

    const auto& p = c.params;
    const double beatsPerColumn = c.length / c.pw;
    const auto lineColour = mainLfoColour.withAlpha (0.55f);
    PolylinePieces path;
    std::optional<juce::Point<float>> previous;  // the last point of the column before
    bool previousDense = false;
    for (int column = c.firstColumn; column <= c.lastColumn; ++column)
    {
        if (column % PolylinePieces::columnsPerPiece == 0)
            path.breakHere();
        // u is the column's fraction of the length, and b is the same place in beats.
        const double u = column / (double) c.pw;
        const double b = u * c.length;
        const float build = p.buildValueAt (c.curves, u, c.bpm);
        const float rate = juce::jlimit (0.0f, 1.0f, p.laneValue (c.curves, laneIndex::lfoRate, u, build, c.bpm));
        // Synced rates round to one of ten table entries; free rates grow exponentially from 0.02
        // at 0 to 2000 at 1 and are converted by 60 / bpm.
        const double cycles = p.lfoSync ? choices::syncedRateCycles[juce::jlimit (0, 9, juce::roundToInt (rate * 9.0f))]
                                        : 0.02 * std::pow (100000.0, (double) rate) * 60.0 / juce::jmax (c.bpm, 1.0);
        // pw / (cycles * length) is the pixel width of one cycle: 800 px, 16 beats and 16 cycles
        // per beat give about 3.1 px, which is dense.
        const bool dense = c.pw / (cycles * c.length) < 4.0;
        const int x = (int) plotLeft + column;
        if (dense)
        {
            // Cycles narrower than 4 px: the column shows the peak the wave reaches in it.
            float peak = 0.0f;
            // Eight samples across the column find the highest point the wave reaches there.
            for (int i = 0; i < 8; ++i)
                peak = juce::jmax (peak, ui::mainLfoValue (p, c.curves, b + i * 0.125 * beatsPerColumn, c.bpm));
            curvepaint::fillColumn (g, mainLfoColour.withAlpha (0.28f), x, c.bottom - peak * c.ph, c.bottom);
        }

        // Three samples per column, at thirds of a pixel, feed either the stroked line or the
        // filled span.
        juce::Point<float> wave[3];
        for (int i = 0; i < 3; ++i)
            wave[i] = { (float) x + (float) i / 3.0f,
                          c.bottom - ui::mainLfoValue (p, c.curves, b + i / 3.0 * beatsPerColumn, c.bpm) * c.ph };

        if (dense)
        {
            // A line that runs up and down three times inside one pixel column covers the span
            // between its lowest and highest point there: that span is filled instead of
            // stroking the zigzag, which costs the rasteriser half a frame at fast rates.
            float top = std::min ({ wave[0].y, wave[1].y, wave[2].y });
            float low = std::max ({ wave[0].y, wave[1].y, wave[2].y });
            // The previous column's last sample joins the span, so neighbouring fills leave no
            // gap.
            if (previous.has_value())
            {
                top = juce::jmin (top, previous->y);
                low = juce::jmax (low, previous->y);
            }
            curvepaint::fillColumn (g, lineColour, x, top - lineHalfWidth, low + lineHalfWidth);
        }
        else
        {
            // After dense columns, the line restarts at the last filled sample so it continues
            // from the fill.
            if (previousDense && previous.has_value())
                path.jumpTo (*previous);
            for (const auto& point : wave)
                path.add (point);
        }
        // The last sample is kept whichever way the column was drawn.
        previous = wave[2];
        previousDense = dense;
    }
    g.setColour (lineColour);
    // The stroke is twice lineHalfWidth, the same 1.1 px used to pad the dense fills.
    path.stroke (g, juce::PathStrokeType (2.0f * lineHalfWidth));
}
