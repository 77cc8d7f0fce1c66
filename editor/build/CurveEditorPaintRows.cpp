// The curve editor's lower and top layers: the chop rows, the hit row, the play head with the
// value of every lane, the shapes panel and the title with its hint.
#include "editor/build/CurveEditorPaintContext.h"

#include "content/CurveShapes.h"
#include "editor/Fonts.h"
#include "editor/PaintEvaluators.h"
#include "editor/build/LaneBar.h"
#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"

namespace
{
// The frame colour of the chop-row block and the colour of the tape-stop wedge in row 4.
const juce::Colour chopFrame { 0xffe879f9 };
const juce::Colour tapeStopColour { 0xffff6b6b };
// Indexed by chop code 0 .. 12. Code 0, an empty step, has no label.
const char* const shortChopLabels[] = { "", "1/8", "1/16", "1/32", "1/64", "-12", "+12", "REV", "DEC", "MUTE", "TAPE", "REL", "SWELL" };

// Codes outside the table give an empty label instead of reading past it.
juce::String shortChopLabel (int code)
{
    return juce::isPositiveAndBelow (code, (int) std::size (shortChopLabels)) ? shortChopLabels[code] : "";
}

// Row 3 names its current kind: 9, 11 and 12 have their own names, and every other kind reads
// DECAY. Rows 0 and 1 add the short label of their kind to the row name, for example the row 0
// name plus " 1/16" for kind 3. The other rows show the name alone.
juce::String chopRowLabel (int row, int kind)
{
    if (row == 3)
        return kind == 9 ? "MUTE" : kind == 11 ? "RELEASE" : kind == 12 ? "SWELL" : "DECAY";
    auto text = choices::chopRowNames()[row];
    if (row <= 1)
        text << " " << shortChopLabel (kind);
    return text;
}

// The embedded face has no "▸": the rows whose kind a click changes end in a small triangle.
void drawRowArrow (juce::Graphics& g, float x, float centreY)
{
    juce::Path arrow;
    // A right-pointing triangle, 4 px wide and 6 px tall, centred on centreY.
    arrow.addTriangle (x, centreY - 3.0f, x, centreY + 3.0f, x + 4.0f, centreY);
    g.fillPath (arrow);
}

// With endFill 1 the tape stop lasts at least 4 beats: tapeStopBeats 2 becomes 4. Otherwise the
// set length is used as it is.
double endingBeats (const EngineParams& p)
{
    return p.endFill == 1 ? juce::jmax (p.tapeStopBeats, 4.0) : p.tapeStopBeats;
}
} // namespace

// Draws each chop row's label, switch and cells in sixteenth steps up to the drop, then either the
// tape-stop wedge or, when the rows are empty, a usage hint.
void CurveEditor::paintChopRows (juce::Graphics& g, const PaintContext& c) const
{
    const juce::Rectangle<float> frame (7.0f, c.bottom + 1.0f, c.pw + 84.0f, 65.0f);
    g.setColour (chopFrame.withAlpha (0.07f));
    g.fillRoundedRectangle (frame, 4.0f);
    g.setColour (chopFrame.withAlpha (0.35f));
    g.drawRoundedRectangle (frame, 4.0f, 1.0f);

    // Uses sixteenth steps over the build: 32 beats give 128 steps of pw / 128 px each.
    const int steps = (int) std::floor (4.0 * c.length);
    const float cw = c.pw / (float) steps;
    // Read once, so every row in this paint uses the same pattern.
    const auto pattern = processor.chops;
    const bool hasSteps = pattern != nullptr && ! pattern->steps.empty();
    bool anyCell = false;

    for (int k = 0; k < numChopRows; ++k)
    {
        const auto row = chopRowBounds (k);
        const float rowY = row.getY();
        const bool rowOn = c.params.chopRowOn[k];
        // Clamped to the range covered by the label table and the colours.
        const int kind = juce::jlimit (0, 12, processor.chopRowKind[k]);

        g.setColour (c.colour (0).withAlpha (0.6f));
        g.fillRoundedRectangle (row, 2.0f);
        // Shades every other beat faintly, but only when a step is at least 3 px wide, so the
        // bands stay readable.
        if (cw >= 3.0f)
        {
            g.setColour (juce::Colours::white.withAlpha (0.025f));
            for (int beat = 0; beat < c.length; beat += 2)
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (c.xOf (beat), rowY, c.xOf (beat + 1), rowY + 11.0f));
        }

        // A row that is switched off takes theme role 4 for its label and dot, whatever its kind.
        const auto rc = rowOn ? ui::chopColour (kind) : c.colour (4);
        g.setColour (rc.withAlpha (0.18f));
        g.fillRoundedRectangle ({ 14.0f, rowY, 70.0f, 11.0f }, 3.0f);
        g.setColour (rc);
        // The switch dot is always a ring. It is filled while the row is on; a click left of
        // dotRight toggles it.
        g.drawEllipse (17.0f, rowY + 2.0f, 7.0f, 7.0f, 1.0f);
        if (rowOn)
            g.fillEllipse (18.5f, rowY + 3.5f, 4.0f, 4.0f);
        const auto font = ui::uiFont (9.0f, juce::Font::bold);
        g.setFont (font);
        const auto label = chopRowLabel (k, kind);
        // Rows 0, 1 and 3 cycle through several kinds on a click. Rows 2 and 4 have one kind each,
        // so they show no arrow and their text gets 7 px more room.
        const bool arrow = k == 0 || k == 1 || k == 3;
        const float textRoom = arrow ? 44.0f : 51.0f;
        g.drawFittedText (label, juce::Rectangle<float> (29.0f, rowY, textRoom, 11.0f).toNearestInt(),
                          juce::Justification::centredLeft, 1, 0.7f);
        if (arrow)
            drawRowArrow (g, 29.0f + juce::jmin (font.getStringWidthFloat (label) + 4.0f, textRoom + 2.0f), rowY + 5.5f);

        if (! hasSteps)
            continue;
        const auto& cells = pattern->steps;
        // The step index wraps, so a pattern shorter than the build repeats across it.
        const auto codeAt = [&] (int s) { return (int) cells[(size_t) s % cells.size()].action[k]; };
        for (int a = 0; a < steps;)
        {
            const int code = codeAt (a);
            int next = a + 1;
            // Equal neighbouring codes merge into one cell. shortDecay steps are drawn one cell
            // each, as chopSegmentAt also treats them.
            if (code != shortDecay)
                while (next < steps && codeAt (next) == code)
                    ++next;
            // Only steps before the drop are drawn, at 4 steps per beat. anyCell is set even for
            // cells outside the clip, so the hint stays hidden on strip repaints too.
            if (code != 0 && a * 0.25 < c.drop)
            {
                anyCell = true;
                const float x = plotLeft + (float) a * cw;
                // Leaves a 1 px gap between adjacent cells but keeps each at least 1.5 px wide.
                const float width = juce::jmax ((float) (next - a) * cw - 1.0f, 1.5f);
                if (c.clipTouches (x, x + width))
                {
                    // Reads the glitch amount at the cell's first step centre, (a + 0.5) / steps
                    // of the build.
                    const float amount = ui::glitchAmountAt (c.params, c.curves, (a + 0.5) / steps);
                    const float threshold = cells[(size_t) a % cells.size()].threshold;
                    // A threshold of 0 or less always plays. Otherwise the cell plays once the
                    // glitch amount reaches it and is above 0.001: threshold 0.5 with amount 0.6
                    // is active, and with 0.4 it is dimmed.
                    const bool active = rowOn && (threshold <= 0.0f || (threshold <= amount + 0.000001f && amount > 0.001f));
                    const juce::Rectangle<float> cell (x, rowY + 1.0f, width, 9.0f);
                    g.setColour (ui::chopColour (code).withAlpha (active ? 0.9f : 0.22f));
                    g.fillRoundedRectangle (cell, 2.0f);
                    // A dark strip at the right edge, 30 % of the width capped at 3 px and rounded
                    // to whole pixels, marks the edge that a drag resizes.
                    const float mark = (float) juce::roundToInt (juce::jmin (0.3f * width, 3.0f));
                    g.setColour (juce::Colours::black.withAlpha (active ? 0.45f : 0.2f));
                    g.fillRect (cell.withLeft (cell.getRight() - mark));
                    // Only cells wider than 20 px have room for a label.
                    if (width > 20.0f)
                    {
                        g.setColour (active ? juce::Colours::black : ui::chopColour (code));
                        g.setFont (ui::uiFont (8.5f, juce::Font::bold));
                        g.drawFittedText (shortChopLabel (code), cell.toNearestInt(), juce::Justification::centred, 1, 0.7f);
                    }
                }
            }
            // Jumps to the end of the run, so each merged cell is visited once.
            a = next;
        }
    }

    // The wedge ends at the drop and starts ending beats before it, clamped at 0: drop 32 and
    // ending 8 give 24 .. 32.
    const double ending = endingBeats (c.params);
    if (ending > 0.0)
    {
        const double start = juce::jmax (c.drop - ending, 0.0);
        const float rowY = chopRowBounds (4).getY();
        const float x0 = c.xOf (start), x1 = c.xOf (c.drop), w = x1 - x0;
        juce::Path wedge;
        wedge.startNewSubPath (x0, rowY);
        // Curves from the top left down to the bottom right, a ramp that falls as the tape slows.
        wedge.quadraticTo (x0 + 0.6f * w, rowY, x1, rowY + 11.0f);
        wedge.lineTo (x0, rowY + 11.0f);
        wedge.closeSubPath();
        g.setColour (tapeStopColour.withAlpha (0.7f));
        g.fillPath (wedge);
        g.setColour (juce::Colours::white);
        g.setFont (ui::uiFont (8.5f, juce::Font::bold));
        // Under one bar it shows two decimals (2 beats give "0.50"), and otherwise whole bars,
        // rounded.
        const auto bars = ending < 4.0 ? juce::String (ending / 4.0, 2) : juce::String (juce::roundToInt (ending / 4.0));
        g.drawFittedText ("TAPE STOP " + bars + " BAR", juce::Rectangle<float> (x0, rowY, w, 11.0f).toNearestInt(),
                          juce::Justification::centred, 1, 0.6f);
    }
    else if (! anyCell)
    {
        g.setColour (c.colour (4).withAlpha (0.75f));
        g.setFont (ui::uiFont (9.5f));
        g.drawText ("GLITCH  -  left drag: add  -  right click: delete  -  right drag: erase  -  drag a right edge: length  -  "
                    "dot: row on / off  -  right click: presets",
                    juce::Rectangle<float> (96.0f, chopRowBounds (1).getY() - 2.0f, juce::jmax (c.pw - 16.0f, 0.0f), 15.0f),
                    juce::Justification::centredLeft, true);
    }
}

// Draws each hit before the drop as a bar whose height follows its velocity, plus a body for held
// hits, then the row label and an edited mark.
void CurveEditor::paintHitRow (juce::Graphics& g, const PaintContext& c) const
{
    const auto row = hitRowBounds();
    const auto accent = c.colour (3);
    g.setColour (c.colour (0).withAlpha (0.6f));
    g.fillRoundedRectangle (row, 3.0f);

    // Uses 0.2 of the pixels per beat, clamped to 1.5 .. 3 px: 10 px a beat gives 2 px.
    const float barWidth = (float) juce::jmax (juce::jmin (0.2 * c.ppb, 3.0), 1.5);
    for (const auto& hit : hits)
    {
        // Hits at the drop or after it are not drawn. The tiny margin absorbs rounding in the
        // beat.
        if (hit.beat >= c.drop - 0.000000001)
            continue;
        const float x = c.xOf (hit.beat);
        // Maps velocity 0 .. 1 to 0.45 .. 1 of 18 px: 8.1 px at 0, 18 px at 1.
        const float height = (hit.velocity * 0.55f + 0.45f) * 18.0f;
        if (hit.hold > 0.000001)
        {
            // A held hit's body runs to its end, cut off at the build's length.
            const float end = c.xOf (juce::jmin (hit.beat + hit.hold, c.length));
            if (c.clipTouches (x, end))
            {
                const juce::Rectangle<float> body (x, row.getY() + 3.0f, end - x, 17.0f);
                g.setColour (accent.withAlpha (0.35f));
                g.fillRoundedRectangle (body, 2.0f);
                g.setColour (accent);
                g.drawRoundedRectangle (body, 2.0f, 1.0f);
                g.fillRect (body.withLeft (body.getRight() - 3.0f));
            }
        }
        if (c.clipTouches (x, x + barWidth))
        {
            g.setColour (accent.withAlpha (0.9f));
            g.fillRect (juce::Rectangle<float> (x, c.hitBottom - 2.0f - height, barWidth, height));
        }
    }

    g.setColour (accent.withAlpha (0.18f));
    g.fillRoundedRectangle ({ 14.0f, row.getY(), 70.0f, 22.0f }, 3.0f);
    g.setColour (accent);
    g.setFont (ui::uiFont (9.0f, juce::Font::bold));
    g.drawFittedText ("HITS " + controls.grid.getText(), juce::Rectangle<float> (18.0f, row.getY(), 62.0f, 22.0f).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.7f);
    // Shown while the processor holds hits that were edited by hand.
    if (processor.hasCustomHits())
    {
        g.setFont (ui::uiFont (10.0f, juce::Font::bold));
        g.drawText ("PATTERN EDITED", juce::Rectangle<float> (c.right - 120.0f, c.bottom - 16.0f, 116.0f, 14.0f),
                    juce::Justification::centredRight, true);
    }
}

// Draws the play head line and a dot for each lane's current value at it. The current lane gets a
// large haloed dot.
void CurveEditor::paintPlayhead (juce::Graphics& g, const PaintContext& c) const
{
    if (! head.isShown())
        return;

    const double t = c.playhead;
    const float x = plotLeft + (float) t * c.pw;
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    // The x is truncated to a whole pixel so the 1 px line covers one pixel column. It runs from
    // the plot top down through the rows to the hit row's bottom.
    g.fillRect (juce::Rectangle<float> ((float) (int) x, plotTop, 1.0f, c.hitBottom - plotTop));

    // Evaluated once here and passed to every other lane, as laneValueAt does.
    const float build = c.params.buildValueAt (c.curves, t, c.bpm);
    const bool ratePattern = c.params.pattern == choices::ratePatternIndex;
    for (int lane : laneBarOrder())
    {
        // The hit-rate lane counts only under the rate pattern. Lanes with a switch are left out
        // while it is off.
        if ((lane == laneIndex::hitRate && ! ratePattern) || (laneHasSwitch (lane) && ! c.curves.enabled[lane]))
            continue;
        const float v = juce::jlimit (0.0f, 1.0f, lane == laneIndex::build ? build
                                                                           : c.params.laneValue (c.curves, lane, t, build, c.bpm));
        const juce::Point<float> centre (x, c.bottom - v * c.ph);
        if (lane == c.lane)
        {
            g.setColour (c.lc.withAlpha (0.35f));
            g.fillEllipse (juce::Rectangle<float> (18.0f, 18.0f).withCentre (centre));
            g.setColour (juce::Colours::white);
            g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (centre));
        }
        else
        {
            g.setColour (ui::laneColour (lane).withAlpha (0.9f));
            g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (centre));
        }
    }
}

// Lays the shapes out in a grid nine columns wide, each tile holding a 49-point picture and the
// shape's name. The current shape of the lane is highlighted.
void CurveEditor::paintShapesPanel (juce::Graphics& g, const PaintContext& c) const
{
    if (! showShapes)
        return;

    const auto panel = shapesPanelBounds();
    g.setColour (c.colour (0).withAlpha (0.94f));
    g.fillRoundedRectangle (panel, 6.0f);
    g.setColour (c.lc.withAlpha (0.6f));
    g.drawRoundedRectangle (panel, 6.0f, 1.0f);

    const auto& order = shapeMenuOrder();
    const auto names = shapeNames();
    const int n = (int) order.size();
    const float cellWidth = (panel.getWidth() - 8.0f) / 9.0f;
    // The row count is n / 9 rounded up: 20 shapes give 3 rows.
    const float cellHeight = (panel.getHeight() - 8.0f) / (float) ((n + 8) / 9);
    // Tiles are 6 px smaller than their cells. Pictures keep 6 px side margins and leave 14 px at
    // the bottom for the name.
    const float tw = juce::jmax (cellWidth - 6.0f, 0.0f), th = juce::jmax (cellHeight - 6.0f, 0.0f);
    const float pictureWidth = juce::jmax (tw - 12.0f, 0.0f);
    const float pictureHeight = juce::jmax (juce::jmax (th - 8.0f, 0.0f) - 14.0f, 0.0f);

    for (int i = 0; i < n; ++i)
    {
        const int sid = order[(size_t) i];
        const juce::Rectangle<float> tile (101.0f + (float) (i % 9) * cellWidth, 39.0f + (float) (i / 9) * cellHeight, tw, th);
        if (! c.clipTouches (tile.getX(), tile.getRight()))
            continue;
        // The lane's current shape is tinted and outlined in the lane colour.
        const bool current = sid == processor.laneShape[c.lane];
        g.setColour (current ? c.lc.withAlpha (0.25f) : c.colour (1));
        g.fillRoundedRectangle (tile, 4.0f);
        g.setColour (current ? c.lc : c.colour (2));
        g.drawRoundedRectangle (tile, 4.0f, 1.0f);

        juce::Path picture;
        // Samples the shape at 49 points from u 0 to 1, for the build's bar count.
        for (int j = 0; j <= 48; ++j)
        {
            const float u = (float) j / 48.0f;
            const juce::Point<float> point (tile.getX() + 6.0f + u * pictureWidth,
                                            tile.getY() + 4.0f + pictureHeight - curveShapeValue (sid, u, c.params.bars) * pictureHeight);
            if (j == 0)
                picture.startNewSubPath (point);
            else
                picture.lineTo (point);
        }
        g.setColour (c.lc);
        g.strokePath (picture, juce::PathStrokeType (1.4f));

        // Uses an alpha of 217 out of 255.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 217));
        g.setFont (ui::uiFont (9.0f, juce::Font::bold));
        g.drawFittedText (names[sid], juce::Rectangle<float> (tile.getX() + 2.0f, tile.getY() + th - 14.0f,
                                                              juce::jmax (tw - 4.0f, 0.0f), 14.0f).toNearestInt(),
                          juce::Justification::centred, 1, 0.6f);
    }
}

// Draws the lane's title at the top left, with a hint after it that depends on hover, the lane and
// the edit mode.
void CurveEditor::paintTitle (juce::Graphics& g, const PaintContext& c) const
{
    const int w = getWidth(), h = getHeight();
    const int inner = juce::jmax (w - 28, 0);
    // Reserves up to 612 px on the right: a width of 1000 gives inner 972 and a title bar of 360
    // px.
    const int titleWidth = inner - juce::jmin (inner, 612);
    const int barHeight = juce::jmin (juce::jmax (h - 8, 0), 20);
    // Skipped when the clip misses the title bar, as on a play-head strip repaint.
    if (! c.clip.intersects (juce::Rectangle<int> (14, 4, titleWidth, barHeight)))
        return;

    juce::String title = choices::laneNames()[c.lane].toUpperCase();
    if (c.lane == laneIndex::build)
        title << (c.curves.masterOn ? " LINE - ON (scales every lane)" : " LINE - OFF (each lane plays its own line)");
    else
        title << " LANE";
    const auto titleFont = ui::condensedFont (13.0f);
    g.setColour (c.lc);
    g.setFont (titleFont);
    g.drawText (title, 14, 4, titleWidth, barHeight, juce::Justification::centredLeft, true);

    const bool defaultLine = (c.lane == laneIndex::lfoRate || c.lane == laneIndex::glitch || c.lane == laneIndex::hitRate)
                          && ! processor.laneCustom[c.lane].load();
    juce::String hint;
    // Steps are sixteenths, 16 to a bar: hoverStep 37 reads bar 3, beat 2, step 6.
    if (hoverStep >= 0)
        hint << "bar " << (hoverStep / 16 + 1) << "  -  beat " << ((hoverStep / 4) % 4 + 1) << "  -  step "
             << (hoverStep % 16 + 1) << " / 16";
    else if (defaultLine)
        hint = "From -> To with the master line - draw to make your own";
    else if (c.lane == laneIndex::lfoRate)
        hint = c.synced ? "draw the rate: it snaps to divisions" : "draw the rate (free Hz, up to 2 kHz)";
    else if (c.lane == laneIndex::hitRate)
        hint = "how fast the rate pattern hits";
    else if (c.lane == laneIndex::bomber)
        hint = "rides the BOMBER knob over the build";
    else if (editMode != pointsMode)
        hint = "B: back to points";
    else
        hint = "click: point  -  drag: move  -  right / double click: delete  -  handle: bend  -  B: draw";

    // The hint starts 14 px after the title text ends, which begins at x 14, and narrows by the
    // same amount.
    const int titleTextWidth = juce::roundToInt (titleFont.getStringWidthFloat (title));
    g.setColour (c.colour (4));
    g.setFont (ui::uiFont (10.5f));
    g.drawText (hint, titleTextWidth + 28, 4, juce::jmax (titleWidth - titleTextWidth - 14, 0), barHeight,
                juce::Justification::centredLeft, true);
}
