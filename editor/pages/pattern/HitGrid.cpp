/*
 * Turns mouse gestures on the paged bar grid into edits of the processor's hit list. A point maps
 * to a beat through gridArea and the page: its row picks the bar and its x the share of that bar.
 * A press picks one gesture (erase, stretch the hold of the hit whose right end lies under it, or
 * paint) and sets the flags that mouseDrag and mouseUp then read. Each edit goes straight back
 * through setHitEvents or paintHits, and a hold drag is rebuilt each step from the list taken at
 * the press.
 */
#include "editor/pages/pattern/HitGrid.h"

#include "processor/LofterisAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double beatsPerGridBar = 4.0;
constexpr double snapSlack = 1.0e-6;
constexpr double holdThreshold = 1.0e-6;
constexpr double oneShotShownBeats = 0.25;
// Keeps a point at the row's right edge inside that row's bar; a share of 1.0 would give the first
// beat of the next bar.
constexpr double maxBarFraction = 0.9999;

} // namespace

double HitGrid::shownLength (const lft::Hit& hit)
{
    return isHeld (hit) ? hit.hold : std::min (oneShotShownBeats, hit.length);
}

bool HitGrid::isHeld (const lft::Hit& hit) { return hit.hold > holdThreshold; }

HitGrid::HitGrid (LofterisAudioProcessor& p) : processor (p) {}

void HitGrid::resized() { retakePlayhead(); }

void HitGrid::showPage (int p)
{
    page = p;
    retakePlayhead();
    repaint();
}

HitGrid::BuildSpan HitGrid::buildSpan() const
{
    EngineParams params;
    processor.snapshotParams (params);
    // Example: 2 bars with a gap of 1 beat give 7 - 1e-9, so a hit at exactly beat 7 already
    // counts as in the end gap.
    return { params.bars, params.bars * beatsPerGridBar - params.gapBeats - 1.0e-9 };
}

juce::Rectangle<float> HitGrid::gridArea() const
{
    return gridAreaFor (getWidth(), getHeight());
}

int HitGrid::lastRowOfPage (int bars) const
{
    // Example: 10 bars on page 1 give min (2, 8) - 1 = 1. A page past the build gives 0, never a
    // negative row.
    return std::max (0, std::min (bars - barsPerPage * page, barsPerPage) - 1);
}

double HitGrid::beatAt (juce::Point<float> position, bool snap) const
{
    const auto area = gridArea();
    const float rowH = area.getHeight() / (float) barsPerPage;
    const int row = rowH > 0.0f ? (int) std::floor ((position.y - top) / rowH) : 0;
    const int clampedRow = std::clamp (row, 0, lastRowOfPage (buildSpan().bars));
    const double f = area.getWidth() > 0.0f ? ((double) position.x - left) / (double) area.getWidth() : 0.0;
    // Example: page 1, row 2, half way across gives (8 + 2) x 4 + 2 = beat 42.
    const double beat = (barsPerPage * page + clampedRow) * beatsPerGridBar + beatsPerGridBar * std::clamp (f, 0.0, maxBarFraction);
    if (! snap || ! (grid > 0.0))
        return beat;
    // The slack lifts a beat a hair below a grid line onto it, e.g. 0.7499999 on a 0.25 grid
    // floors to 0.75, not 0.5.
    return std::floor (beat / grid + snapSlack) * grid;
}

int HitGrid::hitEndAt (juce::Point<float> position) const
{
    const auto area = gridArea();
    const double rowH = area.getHeight() / (double) barsPerPage;
    const auto hits = processor.currentHitEvents();
    for (size_t i = 0; i < hits.size(); ++i)
    {
        const double end = hits[i].beat + shownLength (hits[i]);
        // The end is pulled back a hair so that a hit ending on a bar line belongs to the row it
        // ends in. Example: end 8.0 gives row 1 with x at the right edge, (8 - 4) / 4 of the
        // width.
        const double u = (end - 1.0e-6) / beatsPerGridBar;
        const int row = (int) std::floor (u + 1.0e-9) - barsPerPage * page;
        const double x = left + (end - beatsPerGridBar * std::floor (u)) / beatsPerGridBar * area.getWidth();
        const double rowTop = top + row * rowH;
        // The first hit in list order whose end is within endGrabPx wins.
        if (std::abs (position.x - x) <= endGrabPx && position.y >= rowTop && position.y < rowTop + rowH)
            return (int) i;
    }
    return -1;
}

bool HitGrid::isInsideGridArea (juce::Point<float> position, float margin) const
{
    const auto area = gridArea();
    return position.x >= left - margin && position.y >= top - margin && position.x < left + area.getWidth() + margin
        && position.y < top + area.getHeight() + margin;
}

void HitGrid::eraseAt (juce::Point<float> position)
{
    // The beat is taken unsnapped, and the processor finds the hit within eraseToleranceBeats of
    // it.
    const int found = processor.findHitAt (beatAt (position, false), eraseToleranceBeats);
    if (found < 0)
        return;
    auto hits = processor.currentHitEvents();
    if (found < (int) hits.size())
        hits.erase (hits.begin() + found);
    processor.setHitEvents (std::move (hits));
    // A press that erased a hit never opens the menu.
    painting = false;
    moved = true;
}

void HitGrid::mouseDown (const juce::MouseEvent& e)
{
    // A grid without width or height takes no press: every position in it would divide by zero.
    pressTaken = ! gridArea().isEmpty() && isInsideGridArea (e.position, pressMargin);
    if (! pressTaken)
        return;

    // Snapped, so a paint run starts on a grid line.
    pressBeat = beatAt (e.position, true);
    dragBeat = -1.0;
    moved = false;
    resizeIndex = -1;

    // Alt with a left press erases like a right press.
    if (e.mods.isRightButtonDown() || e.mods.isAltDown())
    {
        erasing = true;
        painting = false;
        eraseAt (e.position);
    }
    else
    {
        erasing = false;
        painting = true;
        resizeIndex = hitEndAt (e.position);
        if (resizeIndex >= 0)
        {
            resizeSnapshot = processor.currentHitEvents();
            return;  // the first drag step repaints
        }
        // A plain press paints the single cell under it.
        processor.paintHits (pressBeat, pressBeat, grid, true);
    }
    repaint();
}

void HitGrid::dragHold (juce::Point<float> position)
{
    auto hits = resizeSnapshot;
    const double start = hits[(size_t) resizeIndex].beat;
    // Rounds to the nearest grid line and keeps at least one grid step. Example: start 1.0, grid
    // 0.25, pointer at 1.6 gives an end of 1.5 and a hold of 0.5. Needs grid > 0, which mouseDrag
    // checks.
    const double newEnd = std::round (beatAt (position, false) / grid) * grid;
    const double hold = std::max (newEnd - start, grid);
    hits[(size_t) resizeIndex].hold = hold;

    // Hits that the longer hold covers go; rebuilt from the snapshot, they return when it shrinks.
    std::vector<lft::Hit> kept;
    kept.reserve (hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        const double b = hits[i].beat;
        if ((int) i != resizeIndex && b > start + 1.0e-6 && b < start + hold - 1.0e-6)
            continue;
        kept.push_back (hits[i]);
    }
    processor.setHitEvents (std::move (kept));
}

void HitGrid::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressTaken || gridArea().isEmpty())
        return;

    // The gesture counts as moved once the pointer is more than clickTolerancePx from the press.
    if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) > clickTolerancePx)
        moved = true;
    dragBeat = beatAt (e.position, true);

    // A hold drag takes precedence; an erase press only erases a run once it has moved, having
    // erased its own hit at the press, and a paint press repaints the whole run from the press
    // beat to the drag beat.
    if (resizeIndex >= 0 && resizeIndex < (int) resizeSnapshot.size() && grid > 0.0)
        dragHold (e.position);
    else if (erasing && moved)
        processor.paintHits (pressBeat, dragBeat, grid, false);
    else if (painting)
        processor.paintHits (pressBeat, dragBeat, grid, true);
    repaint();
}

void HitGrid::mouseUp (const juce::MouseEvent& e)
{
    if (! pressTaken)
        return;
    pressTaken = false;
    // The menu opens only for an erase press that neither moved nor erased a hit, released inside
    // the grid.
    if (erasing && ! moved && isInsideGridArea (e.position, 0.0f) && onMenu)
        onMenu();
    resizeIndex = -1;
    dragBeat = -1.0;
    erasing = false;
    repaint();
}

void HitGrid::mouseMove (const juce::MouseEvent& e)
{
    const bool inside = ! gridArea().isEmpty() && isInsideGridArea (e.position, 0.0f);
    hoverBeat = inside ? beatAt (e.position, true) : -1.0;
    const bool onAnEnd = ! gridArea().isEmpty() && hitEndAt (e.position) >= 0;
    setMouseCursor (onAnEnd ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void HitGrid::mouseExit (const juce::MouseEvent&)
{
    hoverBeat = -1.0;
    repaint();
}
