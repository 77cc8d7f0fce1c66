/*
 * Edits one band of the processor's sidechain shapes in place. A press goes to the SHAPES overlay
 * while it is open, to the embedded point editor for the POINTS tool, or to drawSamples for the
 * other tools; the lineDrag, pointDrag and overlayPress flags set at that press decide what the
 * drag and release do. Each sample write goes through storeValue, which clamps it to 0..1 and
 * stores it into the processor's atomics, and each edit then sets shaperPresetIndex to -1.
 * onChange fires after menu items, overlay presses, point edits and every mouse release, but not
 * from drawSamples, invertActiveBand or copyActiveBandToOthers themselves.
 */
#include "editor/pages/sidechain/ShaperEditor.h"

#include "content/CurveShapes.h"
#include "editor/build/MenuHelpers.h"
#include "processor/LofterisAudioProcessor.h"

#include <cmath>

namespace
{
// The plot's top-left corner; plotArea subtracts 24 and 20 from the component size, so the same 12
// px and 10 px margins are left on the right and bottom.
constexpr float shaperPlotLeft = 12.0f;
constexpr float shaperPlotTop = 10.0f;
// The overlay sits 10 px inside the plot; its cells start 4 px inside the overlay.
constexpr float shaperOverlayLeft = 22.0f;
constexpr float shaperOverlayTop = 20.0f;
constexpr float shaperCellMargin = 4.0f;
// Each tile starts 3 px into its cell and is 6 px smaller, which leaves a 3 px gap on every side
// between neighbouring tiles.
constexpr float shaperTileInset = 3.0f;
constexpr float shaperTileShrink = 6.0f;

// Rounds the row count up: with 20 entries and 7 columns, (20 + 6) / 7 gives 3 rows, the last one
// partly empty.
int shaperOverlayRows() { return ((int) shapeMenuOrder().size() + ShaperEditor::overlayColumns - 1) / ShaperEditor::overlayColumns; }

float clampToUnit (float v) { return juce::jlimit (0.0f, 1.0f, v); }
} // namespace

ShaperEditor::ShaperEditor (LofterisAudioProcessor& p) : processor (p) { setUpPointEditor(); }

void ShaperEditor::setUpPointEditor()
{
    // Reads the active band one atomic sample at a time and lets fitPoints turn the 256 values
    // into control points for the point editor.
    pointEditor.getPoints = [this]
    {
        const auto& shape = processor.sidechainShapes[activeBand()];
        std::vector<float> values ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
            values[(size_t) i] = shape[i].load();
        return LofterisAudioProcessor::fitPoints (values);
    };
    pointEditor.setPoints = [this] (std::vector<CurvePointEditor::Point> points)
    {
        const auto values = LofterisAudioProcessor::renderCurvePoints (points, numSamples);
        // A render of any other length is dropped, and the band keeps its old values.
        if ((int) values.size() != numSamples)
            return;
        const int band = activeBand();
        for (int i = 0; i < numSamples; ++i)
            storeValue (band, i, values[(size_t) i]);
        // -1 means the band no longer matches a classic preset, so ShaperList stops highlighting a
        // classic row.
        processor.shaperPresetIndex = -1;
        repaint();
        changed();
    };
    pointEditor.onMenu = [this] { showShapeMenu(); };
}

ShaperEditor::~ShaperEditor() = default;

bool ShaperEditor::multibandOn (const LofterisAudioProcessor& p)
{
    // A missing parameter counts as off; otherwise a normalized value above 0.5 counts as on.
    const auto* multi = p.parameters.getParameter ("scMulti");
    return multi != nullptr && multi->getValue() > 0.5f;
}

int ShaperEditor::activeBand() const
{
    // The clamp keeps any selectedBand value inside bands 0..2.
    return multibandOn (processor) ? juce::jlimit (0, 2, selectedBand) : 0;
}

//==============================================================================
juce::Rectangle<float> ShaperEditor::plotArea() const noexcept
{
    // Example: a 300 x 200 component gives a plot of (12, 10, 276, 180). A component smaller than
    // the margins gives zero width or height, never a negative one.
    return { shaperPlotLeft, shaperPlotTop, (float) juce::jmax (0, getWidth() - 24), (float) juce::jmax (0, getHeight() - 20) };
}

juce::Rectangle<float> ShaperEditor::overlayArea() const noexcept
{
    const auto plot = plotArea();
    // Starts 10 px right of and below the plot, and its size is 20 px smaller, so it also ends 10
    // px inside the plot's right and bottom edges.
    return { shaperOverlayLeft, shaperOverlayTop, juce::jmax (0.0f, plot.getWidth() - 20.0f),
             juce::jmax (0.0f, plot.getHeight() - 20.0f) };
}

juce::Rectangle<float> ShaperEditor::overlayTile (int k) const noexcept
{
    const auto area = overlayArea();
    // Example: an overlay 256 px wide gives cells of (256 - 8) / 7 ≈ 35.4 px and tiles ≈ 29.4 px
    // wide.
    const float cw = (area.getWidth() - 2.0f * shaperCellMargin) / (float) overlayColumns;
    const float chh = (area.getHeight() - 2.0f * shaperCellMargin) / (float) shaperOverlayRows();
    // Positions run row by row: with 7 columns, k = 9 lands in row 1, column 2.
    const int col = k % overlayColumns, row = k / overlayColumns;
    return { shaperOverlayLeft + shaperCellMargin + shaperTileInset + (float) col * cw,
             shaperOverlayTop + shaperCellMargin + shaperTileInset + (float) row * chh,
             juce::jmax (0.0f, cw - shaperTileShrink), juce::jmax (0.0f, chh - shaperTileShrink) };
}

int ShaperEditor::overlayEntryAt (juce::Point<float> pos) const noexcept
{
    const auto area = overlayArea();
    if (! area.contains (pos))
        return -1;
    const float cw = (area.getWidth() - 2.0f * shaperCellMargin) / (float) overlayColumns;
    const float chh = (area.getHeight() - 2.0f * shaperCellMargin) / (float) shaperOverlayRows();
    // A cell of no size picks nothing (the division would not be a number).
    if (! (cw > 0.0f && chh > 0.0f))
        return -1;
    // Truncated toward zero: the 4 px margins at the left and top count as column and row 0.
    const int col = (int) ((pos.x - shaperOverlayLeft - shaperCellMargin) / cw);
    const int row = (int) ((pos.y - shaperOverlayTop - shaperCellMargin) / chh);
    const int entry = row * overlayColumns + col;
    // A click in the right or bottom 4 px margin yields column 7 or a row past the last one. That
    // case, and the empty cells at the end of a short last row, fail these tests.
    if (col >= overlayColumns || entry >= (int) shapeMenuOrder().size())
        return -1;
    return entry;
}

bool ShaperEditor::plotTakesEdits() const noexcept
{
    const auto plot = plotArea();
    // A false result guards indexAt, valueAt and the point editor, which divide by the plot's
    // width or height.
    return plot.getWidth() > 0.0f && plot.getHeight() > 0.0f;
}

int ShaperEditor::indexAt (float x) const noexcept
{
    const auto plot = plotArea();
    // Example: a plot 256 px wide maps x = 140 to (140 - 12) / 256 * 256 = sample 128. The clamp
    // sends pointers left or right of the plot to sample 0 or 255.
    const float at = (x - shaperPlotLeft) / plot.getWidth() * (float) numSamples;
    return (int) juce::jlimit (0.0f, (float) (numSamples - 1), at);
}

float ShaperEditor::valueAt (float y) const noexcept
{
    const auto plot = plotArea();
    // The plot's top (y = 10) gives 1 (full volume) and its bottom (y = 10 + ph) gives 0. Pointers
    // beyond either edge are clamped to that edge's value.
    return clampToUnit ((plot.getHeight() + shaperPlotTop - y) / plot.getHeight());
}

void ShaperEditor::storeValue (int band, int index, float value)
{
    // Each write is a single atomic store, so the processor can read the band while it is being
    // edited.
    processor.sidechainShapes[band][index].store (clampToUnit (value));
}

void ShaperEditor::changed()
{
    if (onChange)
        onChange();
}

//==============================================================================
void ShaperEditor::drawSamples (juce::Point<float> from, juce::Point<float> to)
{
    // A plot of no width or height maps every pointer to a division by zero: no edit.
    if (! plotTakesEdits())
        return;

    const int band = activeBand();
    if (tool == stepTool)
    {
        // Example: with 16 steps, each step covers 256 / 16 = 16 samples, and a pointer in step 3
        // sets samples 48..63 to one value. With 3 steps, the integer bounds 0, 85, 170, 256 still
        // cover every sample exactly once.
        const int n = juce::jmax (1, gridSteps);
        const float at = (to.x - shaperPlotLeft) / plotArea().getWidth() * (float) n;
        const int step = (int) juce::jlimit (0.0f, (float) (n - 1), at);
        const float v = valueAt (to.y);
        for (int i = step * numSamples / n; i < (step + 1) * numSamples / n; ++i)
            storeValue (band, i, v);
    }
    else
    {
        // The draw and line tools fill every sample between the two pointer x positions. y is
        // interpolated linearly along the way, so a fast drag leaves no gaps.
        const int i0 = indexAt (from.x), i1 = indexAt (to.x);
        if (i0 == i1)
            storeValue (band, i0, valueAt (to.y));
        else
            for (int i = juce::jmin (i0, i1); i <= juce::jmax (i0, i1); ++i)
            {
                // t is measured from i0, so it runs from 0 at the `from` end to 1 at the `to` end
                // even when the drag goes leftward (i1 < i0).
                const float t = (float) (i - i0) / (float) (i1 - i0);
                storeValue (band, i, valueAt (from.y + (to.y - from.y) * t));
            }
    }
    // No onChange here: mouseUp sends it once at the end of the gesture.
    processor.shaperPresetIndex = -1;
    repaint();
}

void ShaperEditor::applyShape (int shape)
{
    const int band = activeBand();
    for (int i = 0; i < numSamples; ++i)
        storeValue (band, i, curveShapeValue (shape, (float) i / (float) (numSamples - 1), 1));
    processor.shaperPresetIndex = -1;
}

void ShaperEditor::invertActiveBand()
{
    const int band = activeBand();
    for (int i = 0; i < numSamples; ++i)
        storeValue (band, i, 1.0f - processor.sidechainShapes[band][i].load());
    processor.shaperPresetIndex = -1;
    repaint();
}

void ShaperEditor::copyActiveBandToOthers()
{
    const int from = activeBand();
    // Reads the source band fresh for each target band; the source itself is skipped, so it is
    // never rewritten.
    for (int band = 0; band < LaneCurves::numSidechainShapes; ++band)
        if (band != from)
            for (int i = 0; i < numSamples; ++i)
                storeValue (band, i, processor.sidechainShapes[from][i].load());
    processor.shaperPresetIndex = -1;
    repaint();
}

void ShaperEditor::applyMenuItem (int id)
{
    using namespace shaperMenuIds;
    // Transforms are numbered from 0 at id 300 and shapes from 0 at id 1. Any other id, such as 0
    // for a dismissed menu, changes nothing but still repaints and sends onChange.
    if (id >= firstTransform && id <= lastTransform)
        processor.transformSidechain (activeBand(), id - firstTransform);
    else if (id >= firstShape && id <= lastShape)
        applyShape (id - firstShape);
    repaint();
    changed();
}

juce::PopupMenu buildShaperMenu()
{
    juce::PopupMenu shapes;
    const auto names = shapeNames();
    // Items are added in shapeMenuOrder, but each id carries the shape number itself, so
    // applyMenuItem needs no reverse lookup.
    for (const int s : shapeMenuOrder())
        shapes.addItem (shaperMenuIds::firstShape + s, names[s]);

    juce::PopupMenu menu;
    menu.addSubMenu ("Shape", shapes);
    const auto transforms = transformNames();
    for (int i = 0; i < transforms.size(); ++i)
        menu.addItem (shaperMenuIds::firstTransform + i, transforms[i]);
    return menu;
}

void ShaperEditor::showShapeMenu()
{
    ui::showAtMouse (buildShaperMenu(), *this, [this] (int result) { applyMenuItem (result); });
}

//==============================================================================
void ShaperEditor::mouseDown (const juce::MouseEvent& e)
{
    // Cleared on every press, so a flag from the last gesture cannot steer this one.
    lineDrag = false;
    pointDrag = false;
    overlayPress = false;
    const auto pos = e.position;

    // While the overlay is open, any press closes it, even one outside every tile. overlayPress
    // then keeps mouseDrag from drawing for the rest of the gesture.
    if (shapesOpen)
    {
        overlayPress = true;
        if (const int entry = overlayEntryAt (pos); entry >= 0)
            applyShape (shapeMenuOrder()[(size_t) entry]);
        shapesOpen = false;
        repaint();
        changed();
        return;
    }

    if (tool != pointsTool)
    {
        // The right button never draws; mouseDrag ignores it too, but mouseUp still sends
        // onChange.
        if (e.mods.isRightButtonDown())
            return;
        startPos = lastPos = pos;
        // The line tool only records the start point and writes on release. Draw and step write at
        // the press point at once.
        lineDrag = tool == lineTool;
        if (! lineDrag)
            drawSamples (pos, pos);
        return;
    }

    // The point editor maps the pointer by the plot's size: a plot of no size takes no edit.
    if (plotTakesEdits())
    {
        // Copied before each press so the point editor uses the page's current grid value.
        pointEditor.gridSteps = gridSteps;
        pointDrag = pointEditor.mouseDown (e, plotArea());
    }
    repaint();
}

void ShaperEditor::mouseDrag (const juce::MouseEvent& e)
{
    // Once a point drag has begun, it goes on to the point editor even if the tool or overlay
    // changes mid-gesture.
    if (pointDrag)
    {
        pointEditor.mouseDrag (e, plotArea());
        return;
    }
    if (tool == pointsTool || shapesOpen || overlayPress || e.mods.isRightButtonDown())
        return;
    if (lineDrag)
    {
        lastPos = e.position;
        repaint();
        return;
    }
    // Each drag segment starts where the last one ended, so consecutive segments join without
    // gaps.
    drawSamples (lastPos, e.position);
    lastPos = e.position;
}

void ShaperEditor::mouseUp (const juce::MouseEvent& e)
{
    if (pointDrag)
        pointEditor.mouseUp (e, plotArea());
    else if (lineDrag)
        drawSamples (startPos, e.position);
    pointDrag = false;
    lineDrag = false;
    repaint();
    changed();
}

void ShaperEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Double clicks matter only to the POINTS tool, and only while the overlay is closed and the
    // plot has a size.
    if (tool == pointsTool && ! shapesOpen && plotTakesEdits())
        pointEditor.mouseDoubleClick (e, plotArea());
}
