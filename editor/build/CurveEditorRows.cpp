// The chop rows and the hit row under the plot: painting, erasing and stretching chop segments,
// the rows' switches and kinds, painting and erasing hits, and the menus that open from the
// curve editor. The hits and chops in force live in the processor: every edit hands it a whole
// new record, and the editor's own hit list is only what it last read back.
#include "editor/build/CurveEditor.h"

#include "editor/ParameterBinding.h"
#include "editor/build/ChopMenu.h"
#include "editor/build/HitMenu.h"
#include "editor/build/LaneMenu.h"
#include "engine/ChopPatterns.h"

namespace
{
constexpr float edgeGrabPixels = 5.0f; // how near a segment's right edge a press grabs it
constexpr float hitGrabPixels = 5.0f;  // how near a hit a right click deletes it
constexpr float menuThreshold = 4.0f;  // a pending right press that moves further erases
constexpr float dotRight = 28.0f;      // the switch dot of a row label ends here
constexpr int hitRowPending = -2;      // pendingRow of a right press on the hit row
constexpr int minRepeatsPerCell = 2;

// What a click on a row's name makes that row paint next.
int nextChopKind (int row, int kind) noexcept
{
    switch (row)
    {
        case 0: return kind == 2 ? 3 : kind == 3 ? 4 : kind == 4 ? 1 : 2;
        case 1: return kind == 5 ? 6 : 5;
        case 2: return 7;
        case 3: return kind == 8 ? 9 : kind == 9 ? 11 : kind == 11 ? 12 : 8;
        default: return 10;
    }
}
} // namespace

int CurveEditor::buildSteps() const noexcept
{
    return juce::jmax ((int) std::floor (4.0 * lengthBeats), 0);
}

CurveEditor::ChopSegment CurveEditor::chopSegmentAt (int row, int step) const
{
    const auto pattern = processor.chops;
    const int steps = buildSteps();
    if (pattern == nullptr || pattern->steps.empty() || row < 0 || row >= LofterisAudioProcessor::numChopRows
        || step < 0 || step >= steps)
        return {};

    // A pattern shorter than the build repeats.
    const auto& cells = pattern->steps;
    const auto codeAt = [&] (int s) { return (int) cells[(size_t) s % cells.size()].action[row]; };
    const int kind = codeAt (step);
    if (kind == 0)
        return {};

    ChopSegment s { row, step, step, kind };
    if (kind != shortDecay)
    {
        while (s.first > 0 && codeAt (s.first - 1) == kind)
            --s.first;
        while (s.last < steps - 1 && codeAt (s.last + 1) == kind)
            ++s.last;
    }
    return s;
}

int CurveEditor::chopCellWidth (int kind) const
{
    const int cell = juce::jmax (juce::roundToInt (gridBeats() * 4.0), 1);
    // A repeat cell shorter than two repeats would not be heard as a repeat.
    if (kind == 1 || kind == 2)
        return juce::jmax (cell, minRepeatsPerCell * juce::roundToInt (repeatBeats (kind) * 4.0));
    return cell;
}

// The segment whose right edge lies within reach of x, looked for from the step under x and
// from the one before it, so the edge can be taken from either side.
CurveEditor::ChopSegment CurveEditor::chopEdgeNear (int row, float x) const
{
    const int steps = buildSteps();
    if (steps <= 0)
        return {};
    const float cw = plotWidth() / (float) steps;
    const int under = stepAtX (x);
    for (int step : { under, under - 1 })
        if (const auto s = chopSegmentAt (row, step); s.row >= 0)
            if (std::abs ((float) (s.last + 1) * cw + plotLeft - x) <= edgeGrabPixels)
                return s;
    return {};
}

bool CurveEditor::overChopEdge (juce::Point<float> p) const
{
    for (int k = 0; k < LofterisAudioProcessor::numChopRows; ++k)
        if (chopRowBounds (k).contains (p) && chopEdgeNear (k, p.x).row >= 0)
            return true;
    return false;
}

void CurveEditor::chopLabelDown (const juce::MouseEvent& e, int row)
{
    if (e.mods.isPopupMenu())
        return showChopMenu (row);

    if (e.position.x < dotRight)
    {
        if (auto* param = processor.parameters.getParameter ("chopRow" + juce::String (row)))
        {
            ui::writeAsGesture (*param, param->getValue() > 0.5f ? 0.0f : 1.0f);
            changed();
        }
        return;
    }

    // The kind only decides what the next painting puts in: the pattern stays as it is.
    processor.chopRowKind[row] = nextChopKind (row, processor.chopRowKind[row]);
    repaint();
}

void CurveEditor::chopCellsDown (const juce::MouseEvent& e, int row)
{
    chopRow = row;
    anchorStep = stepAtX (e.position.x);
    if (buildSteps() <= 0)
        return;

    if (e.mods.isPopupMenu() || e.mods.isAltDown())
    {
        if (const auto s = chopSegmentAt (row, anchorStep); s.row >= 0)
        {
            processor.editChops (s.first, s.last, 0, row);
            dragMode = DragMode::eraseChops;
            changed();
            return;
        }
        dragMode = e.mods.isPopupMenu() ? DragMode::pendingMenu : DragMode::eraseChops;
        pendingRow = row;
        return;
    }

    if (const auto edge = chopEdgeNear (row, e.position.x); edge.row >= 0)
    {
        dragMode = DragMode::resizeChop;
        resizeSegment = edge;
        const auto pattern = processor.chops;
        chopSnapshot.assign ((size_t) buildSteps(), lft::ChopStep {});
        if (pattern != nullptr && ! pattern->steps.empty())
            for (size_t i = 0; i < chopSnapshot.size(); ++i)
                chopSnapshot[i] = pattern->steps[i % pattern->steps.size()];
        return;
    }

    if (chopSegmentAt (row, anchorStep).row >= 0)
        return;  // inside a segment, away from its edge

    dragMode = DragMode::paintChops;
    chopKind = processor.chopRowKind[row];
    const int width = chopCellWidth (chopKind);
    anchorStep -= anchorStep % width;
    processor.editChops (anchorStep, anchorStep + width - 1, chopKind, row);
    changed();
}

void CurveEditor::hitRowDown (const juce::MouseEvent& e)
{
    anchorBeat = beatAtX (e.position.x);
    if (e.mods.isPopupMenu())
    {
        const double tolerance = hitGrabPixels / juce::jmax (plotWidth(), 1.0f) * lengthBeats;
        const int i = processor.findHitAt (anchorBeat, tolerance);
        if (i < 0)
        {
            dragMode = DragMode::pendingMenu;
            pendingRow = hitRowPending;
            return;
        }
        auto events = processor.currentHitEvents();
        if (i < (int) events.size())
        {
            events.erase (events.begin() + i);
            processor.setHitEvents (std::move (events));
        }
        reloadHits();
        dragMode = DragMode::eraseHits;
        changed();
        return;
    }

    dragMode = DragMode::paintHits;
    processor.paintHits (anchorBeat, anchorBeat, gridBeats(), true);
    reloadHits();
    changed();
}

void CurveEditor::rowsDrag (const juce::MouseEvent& e)
{
    if (dragMode == DragMode::pendingMenu)
    {
        if (pressDistance (e, downPos) <= menuThreshold)
            return;
        dragMode = pendingRow == hitRowPending ? DragMode::eraseHits : DragMode::eraseChops;
        chopRow = pendingRow < 1 ? 0 : pendingRow;
    }

    if (dragMode == DragMode::paintChops || dragMode == DragMode::eraseChops)
        chopsDrag (e);
    else if (dragMode == DragMode::resizeChop)
        resizeChopDrag (e.position.x);
    else if (dragMode == DragMode::paintHits || dragMode == DragMode::eraseHits)
        hitsDrag (e.position.x);
}

void CurveEditor::chopsDrag (const juce::MouseEvent& e)
{
    const int c = stepAtX (e.position.x);
    if (dragMode == DragMode::paintChops)
    {
        // The first cell stays painted whichever way the mouse goes.
        const int width = chopCellWidth (chopKind);
        processor.editChops (juce::jmin (c, anchorStep), juce::jmax (c, anchorStep + width - 1), chopKind, chopRow);
    }
    else
    {
        processor.editChops (juce::jmin (c, anchorStep), juce::jmax (c, anchorStep), 0, chopRow);
    }
    changed();
}

// Every event starts again from the steps as they were at the press, so shortening and
// lengthening again within one drag gives back what the segment covered.
void CurveEditor::resizeChopDrag (float x)
{
    if (chopSnapshot.empty())
        return;

    auto steps = chopSnapshot;
    const int n = (int) steps.size();
    const auto& s = resizeSegment;
    const int end = (int) std::round (beatAtX (x) * 4.0);
    // A code outside the known actions has no row of its own: it stays in the row it was found in.
    const int kindRow = chopActionRow (s.kind);
    const int targetRow = kindRow >= 0 ? kindRow : s.row;

    for (int i = juce::jmax (s.first, 0); i <= juce::jmin (s.last, n - 1); ++i)
        steps[(size_t) i].action[s.row] = 0;
    const int last = end - 1 >= s.first ? juce::jmin (n, end) - 1 : s.first;
    for (int i = juce::jmax (s.first, 0); i <= juce::jmin (last, n - 1); ++i)
    {
        steps[(size_t) i].action[targetRow] = (uint8_t) s.kind;
        steps[(size_t) i].threshold = 0.0f;
    }
    processor.setChopCells (std::move (steps));
    changed();
}

// Each event paints or erases the whole range from the press to the mouse.
void CurveEditor::hitsDrag (float x)
{
    processor.paintHits (anchorBeat, beatAtX (x), gridBeats(), dragMode == DragMode::paintHits);
    reloadHits();
    changed();
}

void CurveEditor::pendingMenuUp()
{
    if (pendingRow == hitRowPending)
        showHitMenu();
    else
        showChopMenu (pendingRow);
}

void CurveEditor::reloadHits()
{
    hits = processor.currentHitEvents();
}

void CurveEditor::showLaneMenu()
{
    ui::showLaneMenu (*this, processor, [this] {
        refresh();
        changed();
    });
}

void CurveEditor::showHitMenu()
{
    ui::hitMenu (processor, *this, gridBeats(), [this] {
        reloadHits();
        changed();
    });
}

void CurveEditor::showChopMenu (int row)
{
    ui::chopMenu (processor, *this, row, [this] { changed(); });
}
