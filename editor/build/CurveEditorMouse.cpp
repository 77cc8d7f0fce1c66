// The mouse on the curve editor: the dispatch of every press by zone, and the gestures on the
// lane line in the four edit modes.
#include "editor/build/CurveEditor.h"

#include "content/CurveShapes.h"

namespace
{
constexpr float bandThreshold = 4.0f;     // a press that moves further becomes a band selection
// bendDrag changes a segment's curve by 1 for every 90 px of vertical drag, so crossing the whole
// -1..1 range takes 180 px.
constexpr float pixelsPerBendUnit = 90.0f;
// Holding shift scales a move to a quarter of the mouse's travel for finer placement.
constexpr float shiftMoveScale = 0.25f;
// A moved point stays at least this far from an unselected neighbour, so the points keep their
// order in x.
constexpr float neighbourGap = 0.0001f;

bool listHas (const std::vector<int>& list, int value)
{
    return std::find (list.begin(), list.end(), value) != list.end();
}
} // namespace

float CurveEditor::pressDistance (const juce::MouseEvent& e, juce::Point<float> from)
{
    // The distance is rounded to whole pixels, so with bandThreshold 4 a move of 4.4 px still
    // counts as a click and 4.5 px starts a band.
    return (float) juce::roundToInt (from.getDistanceFrom (e.position));
}

void CurveEditor::mouseDown (const juce::MouseEvent& e)
{
    // Resetting first means a press outside every zone leaves mouseDrag doing nothing.
    dragMode = DragMode::none;
    downPos = lastPos = e.position;
    const auto p = e.position;
    const float pw = plotWidth(), bottom = plotBottom();

    // The first zone that matches takes the press, so the shapes panel wins over the plot beneath
    // it, then the chop labels, the chop cells, the hit row and lastly the plot zone.
    if (showShapes && shapesPanelBounds().contains (p))
        return shapesPanelDown (p);
    for (int k = 0; k < numChopRows; ++k)
    {
        const float rowY = bottom + 4.0f + 12.0f * (float) k;
        if (p.x >= 14.0f && p.x < 84.0f && p.y >= rowY && p.y < rowY + 11.0f)
            return chopLabelDown (e, k);
    }
    for (int k = 0; k < numChopRows; ++k)
    {
        const float rowY = bottom + 4.0f + 12.0f * (float) k;
        // The cell test is widened by half a pixel each way so the 1 px gaps between the 11 px
        // rows still hit a row.
        if (p.x >= plotLeft && p.x < plotLeft + pw && p.y >= rowY - 0.5f && p.y < rowY + 11.5f)
            return chopCellsDown (e, k);
    }
    if (p.x >= plotLeft && p.x < plotLeft + pw && p.y >= bottom + 64.0f && p.y < bottom + 92.0f)
        return hitRowDown (e);
    if (inPlotZone (p))
        laneDown (e);
}

void CurveEditor::shapesPanelDown (juce::Point<float> p)
{
    const auto panel = shapesPanelBounds();
    const int n = (int) shapeMenuOrder().size();
    // Nine tiles per row, rounded up: 20 shapes give 3 rows.
    const int rows = (n + 8) / 9;
    const float cellWidth = (panel.getWidth() - 8.0f) / 9.0f;
    const float cellHeight = (panel.getHeight() - 8.0f) / (float) rows;
    // A panel too small for its tiles has nothing to hit.
    if (cellWidth <= 0.0f || cellHeight <= 0.0f)
        return;
    const int column = (int) ((p.x - panel.getX() - 4.0f) / cellWidth);
    const int row = (int) ((p.y - panel.getY() - 4.0f) / cellHeight);
    const int index = column + 9 * row;
    if (index >= 0 && index < n)
        applyShape (shapeMenuOrder()[(size_t) index]);
}

void CurveEditor::laneDown (const juce::MouseEvent& e)
{
    // Without a plot there is no line to edit and every position divides by zero.
    if (plotIsEmpty())
        return;

    const int lane = shownLane();
    // A popup click outside points mode opens the lane menu; in points mode it deletes the point
    // under it unless that is the first or last point, and otherwise opens the menu.
    if (e.mods.isPopupMenu())
    {
        if (editMode != pointsMode)
            return showLaneMenu();
        // The points are read fresh so the index that pointAt returns matches the stored lane.
        points = processor.getLanePoints (lane);
        const int i = pointAt (e.position);
        if (i > 0 && i < (int) points.size() - 1)
        {
            points.erase (points.begin() + i);
            processor.setLanePoints (lane, points);
            // Erasing shifts every later index, so the old selection would name the wrong points.
            selection.clear();
            changed();
        }
        else
        {
            showLaneMenu();
        }
        return;
    }

    if (editMode != pointsMode)
    {
        processor.enableLane (lane);
        dragMode = DragMode::paintLine;
        // The press itself paints, so a click without any drag still writes values.
        if (editMode == drawMode)
            drawStroke (e.position);
        else
            fillCell (e.position);
        changed();
        return;
    }
    pointsDown (e);
}

void CurveEditor::pointsDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    points = processor.getLanePoints (shownLane());
    // Every drag step rebuilds from this snapshot, so moves and bends stay relative to the press
    // instead of adding up.
    pointsAtPress = points;
    const int handle = bendHandleAt (p);
    int segment = -1;
    // With Alt, the press bends whichever segment spans its x; the first match wins, so an x
    // shared by two segments picks the left one.
    if (e.mods.isAltDown())
    {
        const float t = (p.x - plotLeft) / plotWidth();
        for (int i = 0; i + 1 < (int) points.size() && segment < 0; ++i)
            if (points[(size_t) i].x <= t && t <= points[(size_t) i + 1].x)
                segment = i;
    }

    // A handle or Alt segment takes priority, so pressing a handle bends even when a point lies
    // within reach.
    if (handle < 0 && segment < 0)
    {
        const int i = pointAt (p);
        if (i < 0)
        {
            // An empty press keeps the selection only with shift; it inserts a point on release
            // unless the drag turns it into a band.
            if (! e.mods.isShiftDown())
                selection.clear();
            dragMode = DragMode::pendingInsert;
        }
        else
        {
            const auto found = std::find (selection.begin(), selection.end(), i);
            // Shift toggles the point; a plain press on a point already selected keeps the whole
            // selection so all of it moves together.
            if (e.mods.isShiftDown())
            {
                if (found != selection.end())
                    selection.erase (found);
                else
                    selection.push_back (i);
            }
            else if (found == selection.end())
            {
                selection = { i };
            }
            dragMode = DragMode::movePoints;
        }
        repaint();
        return;
    }

    dragMode = DragMode::bend;
    // A handle under the press wins over the Alt segment.
    bendSegment = handle >= 0 ? handle : segment;
    bendStart = points[(size_t) bendSegment].curve;
}

void CurveEditor::mouseDrag (const juce::MouseEvent& e)
{
    switch (dragMode)
    {
        case DragMode::paintLine:
            if (editMode == drawMode)
                drawStroke (e.position);
            else
                fillCell (e.position);
            changed();
            break;
        case DragMode::movePoints: movePointsDrag (e); break;
        case DragMode::bend: bendDrag (e); break;
        // pendingInsert falls through to bandDrag, which becomes a band once the mouse travels
        // past bandThreshold.
        case DragMode::pendingInsert:
        case DragMode::band: bandDrag (e); break;
        case DragMode::none: break;
        case DragMode::paintChops:
        case DragMode::eraseChops:
        case DragMode::resizeChop:
        case DragMode::paintHits:
        case DragMode::eraseHits:
        case DragMode::pendingMenu: rowsDrag (e); break;
    }
}

void CurveEditor::movePointsDrag (const juce::MouseEvent& e)
{
    if (selection.empty() || plotIsEmpty())
        return;

    const float k = e.mods.isShiftDown() ? shiftMoveScale : 1.0f;
    // Offsets are measured from the press, not the last event, and y is negated because screen y
    // grows downward.
    const float dy = -(e.position.y - downPos.y) / plotHeight() * k;
    const float dx = (e.position.x - downPos.x) / plotWidth() * k;
    const bool rateLevelsOnly = snapsToRateLevels();
    const int n = (int) pointsAtPress.size();

    points = pointsAtPress;
    for (int m : selection)
    {
        // Selection indices outside the press snapshot are skipped.
        if (m < 0 || m >= n)
            continue;
        auto& point = points[(size_t) m];
        point.y = juce::jlimit (0.0f, 1.0f, pointsAtPress[(size_t) m].y + dy);
        if (rateLevelsOnly)
            point.y = (float) std::round (point.y * rateLevels) / (float) rateLevels;
        if (m == 0 || m == n - 1)
            continue;  // the ends stay at the start and the end of the build

        float t = pointsAtPress[(size_t) m].x + dx;
        // Only a single moved point snaps to the grid, and holding command frees it.
        if (selection.size() == 1)
            t = snapX (t, e.mods.isCommandDown());
        // A neighbour that is also selected moves too, so the bound opens to 0 or 1; otherwise the
        // point stays between its neighbours' press positions, e.g. within 0.2001 to 0.4999 for
        // neighbours at 0.2 and 0.5.
        const float lower = listHas (selection, m - 1) ? 0.0f : pointsAtPress[(size_t) m - 1].x + neighbourGap;
        const float upper = listHas (selection, m + 1) ? 1.0f : pointsAtPress[(size_t) m + 1].x - neighbourGap;
        point.x = juce::jmin (juce::jmax (t, lower), upper);
    }
    processor.setLanePoints (shownLane(), points);
    changed();
}

void CurveEditor::bendDrag (const juce::MouseEvent& e)
{
    // bendSegment must have a following point; mouseUp resets it to -1.
    if (bendSegment < 0 || bendSegment >= (int) pointsAtPress.size() - 1)
        return;

    points = pointsAtPress;
    // Dragging 45 px up gives s = 0.5; on a rising or flat segment the sign flips to -0.5.
    float s = -(e.position.y - downPos.y) / pixelsPerBendUnit;
    // Dragging up lifts the middle of the segment whichever way it runs.
    if (points[(size_t) bendSegment + 1].y >= points[(size_t) bendSegment].y)
        s = -s;
    // The curve is clamped to -1..1 around the value it had at the press.
    points[(size_t) bendSegment].curve = juce::jlimit (-1.0f, 1.0f, bendStart + s);
    processor.setLanePoints (shownLane(), points);
    changed();
}

void CurveEditor::bandDrag (const juce::MouseEvent& e)
{
    // While still within the threshold the press stays pendingInsert, so a release inserts a
    // point.
    if (pressDistance (e, downPos) <= bandThreshold)
        return;

    const auto p = e.position;
    dragMode = DragMode::band;
    rubberBand = { juce::jmin (p.x, downPos.x), juce::jmin (p.y, downPos.y), std::abs (downPos.x - p.x),
                   std::abs (downPos.y - p.y) };
    // The band is rebuilt on every move: without shift, shrinking it deselects points; with shift,
    // points it once covered stay selected.
    if (! e.mods.isShiftDown())
        selection.clear();
    for (int i = 0; i < (int) points.size(); ++i)
        if (rubberBand.contains (toScreen (points[(size_t) i])) && ! listHas (selection, i))
            selection.push_back (i);
    repaint();
}

void CurveEditor::mouseUp (const juce::MouseEvent& e)
{
    // Only a press that never became a band inserts a point on release.
    if (dragMode == DragMode::pendingInsert)
        insertPointUp (e);
    else if (dragMode == DragMode::pendingMenu)
        pendingMenuUp();

    // The hit events are read again on every release.
    hits = processor.currentHitEvents();
    dragMode = DragMode::none;
    bendSegment = -1;
    repaint();
}

void CurveEditor::insertPointUp (const juce::MouseEvent& e)
{
    if (plotIsEmpty())
        return;

    const int lane = shownLane();
    const float t = snapX ((e.position.x - plotLeft) / plotWidth(), e.mods.isCommandDown());
    points = processor.getLanePoints (lane);
    const auto firstNotBelow = std::find_if (points.begin(), points.end(), [t] (const CurvePoint& q) { return q.x >= t; });
    const int a = (int) std::distance (points.begin(), firstNotBelow);
    // a is the first point at or after t; a point is inserted only between the first and the last,
    // so t = 0.3 with points at 0, 0.5 and 1 gives a = 1, and t at an existing x goes before that
    // point.
    if (a >= 1 && a < (int) points.size())
    {
        points.insert (points.begin() + a, CurvePoint { t, valueForY (e.position.y), 0.0f });
        processor.setLanePoints (lane, points);
        selection = { a };
        lastInsertIndex = a;
        // The index and time let mouseDoubleClick spare the point this click just made.
        lastInsertTime = juce::Time::getMillisecondCounterHiRes();
    }
    changed();
}

void CurveEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (editMode != pointsMode || ! inPlotZone (e.position) || plotIsEmpty())
        return;

    const int lane = shownLane();
    points = processor.getLanePoints (lane);
    const int i = pointAt (e.position);
    // The second click of a double click leaves the point that its first click put in.
    if (i == lastInsertIndex && juce::Time::getMillisecondCounterHiRes() - lastInsertTime < insertGuardMs)
        return;
    if (i > 0 && i < (int) points.size() - 1)
    {
        points.erase (points.begin() + i);
        processor.setLanePoints (lane, points);
        selection.clear();
        changed();
    }
}

void CurveEditor::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const float pw = plotWidth();
    // The hover area covers the plot and the rows below it, down to 89 px under the plot's bottom.
    const bool over = pw > 0.0f && p.x >= plotLeft && p.x <= plotLeft + pw && p.y >= plotTop && p.y <= plotBottom() + 89.0f;
    const int step = over ? stepAtX (p.x) : -1;

    setMouseCursor (overChopEdge (p) ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    // Repaints happen only when the hovered step changes.
    if (step != hoverStep)
        setHoverStep (step);
}

void CurveEditor::mouseExit (const juce::MouseEvent&)
{
    setHoverStep (-1);
}

// Only the hover column and the hint change: the old and the new column and the title bar are
// repainted, not the whole plot.
void CurveEditor::setHoverStep (int step)
{
    const int old = std::exchange (hoverStep, step);
    const int top = (int) plotTop, height = (int) plotBottom() + 90 - top;
    for (int s : { old, step })
    {
        if (s < 0 || lengthBeats <= 0.0)
            continue;
        // Step s spans a quarter beat; the repaint widens it by 1 px on the left and 2 px on the
        // right to cover antialiased edges.
        const double x0 = plotLeft + s / 4.0 / lengthBeats * plotWidth();
        const double x1 = plotLeft + (s + 1) / 4.0 / lengthBeats * plotWidth();
        repaint ((int) std::floor (x0) - 1, top, (int) std::ceil (x1 - x0) + 3, height);
    }
    // The strip above the plot is repainted too, since the hint there changes with the hover.
    repaint (0, 0, getWidth(), (int) plotTop);
}
