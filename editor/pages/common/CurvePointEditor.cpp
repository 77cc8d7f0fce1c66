/*
 * Turns mouse gestures on a rectangle into edits of the host's point list. A press reads the list
 * through getPoints, keeps a copy of it as it was, and picks a mode: bend handle first, then
 * point, else empty space. A right press instead deletes an inner point or, away from every point,
 * calls onMenu. Each drag starts again from the press copy and writes its result through
 * setPoints, and a release turns a short press on empty space into a new point. Points map onto
 * the area as 0..1 in x to the right and in y upwards.
 */
#include "editor/pages/common/CurvePointEditor.h"

#include "editor/Theme.h"
#include "processor/CurvePoints.h"

#include <algorithm>
#include <cmath>

namespace
{
using PointList = std::vector<CurvePointEditor::Point>;

// An area without width or height (or not a number) takes no gesture: every position in it
// would divide by zero on the way to a point.
bool pointAreaIsUsable (juce::Rectangle<float> area)
{
    return area.getWidth() > 0.0f && area.getHeight() > 0.0f && std::isfinite (area.getX())
        && std::isfinite (area.getY()) && std::isfinite (area.getWidth()) && std::isfinite (area.getHeight());
}

juce::Point<float> pointCentreOnScreen (juce::Rectangle<float> area, const CurvePointEditor::Point& p)
{
    // y is flipped: 0 at the area's bottom, 1 at its top.
    return { area.getX() + p.x * area.getWidth(), area.getBottom() - p.y * area.getHeight() };
}

// The press area grows by the margin on every side, computed from the left and top edges so an
// area of negative size takes nothing.
bool pressIsInsideGrownArea (juce::Point<float> m, juce::Rectangle<float> area, float margin)
{
    const float left = area.getX() - margin, top = area.getY() - margin;
    return m.x >= left && m.y >= top && m.x < left + std::max (area.getWidth() + 2.0f * margin, 0.0f)
        && m.y < top + std::max (area.getHeight() + 2.0f * margin, 0.0f);
}

// First and last points are never removed, and dragging them changes only their y.
bool isInnerIndex (int i, const PointList& list) { return i > 0 && i < (int) list.size() - 1; }
} // namespace

float CurvePointEditor::snapX (float x, bool bypass) const
{
    if (bypass || gridSteps <= 0)
        return x;
    // Rounds to the nearest of gridSteps steps: with 16 steps, 0.3 gives round(4.8) = 5, which is
    // 0.3125.
    return (float) juce::roundToInt (x * (float) gridSteps) / (float) gridSteps;
}

float CurvePointEditor::valueAtMouse (float mouseY, juce::Rectangle<float> area) const
{
    // Positions above or below the area clamp to 0..1 before snapValue sees them.
    const float y = std::clamp ((area.getBottom() - mouseY) / area.getHeight(), 0.0f, 1.0f);
    return snapValue ? snapValue (y) : y;
}

int CurvePointEditor::pointAt (juce::Rectangle<float> area, juce::Point<float> position) const
{
    int nearest = -1;
    // Starting the best distance at pointRadius sets the hit range, so a press near no point
    // leaves -1.
    float nearestDistance = pointRadius;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const float d = pointCentreOnScreen (area, points[i]).getDistanceFrom (position);
        if (d < nearestDistance)
        {
            nearest = (int) i;
            nearestDistance = d;
        }
    }
    return nearest;
}

std::optional<juce::Point<float>> CurvePointEditor::bendHandleCentre (juce::Rectangle<float> area, size_t segment) const
{
    const auto& a = points[segment];
    const auto& b = points[segment + 1];
    const float widthOnScreen = (b.x - a.x) * area.getWidth();
    // Handles are hidden on segments narrower than 22 px on screen or nearly flat; the negated
    // comparisons also reject a NaN width or rise.
    if (! (widthOnScreen >= minHandleSegmentWidth) || ! (std::abs (b.y - a.y) >= minHandleRise))
        return std::nullopt;
    // The handle sits on the curve's value halfway along the segment, with x midway between the
    // two points.
    const float middle = curveValue (a.y, b.y, a.curve, 0.5f);
    return juce::Point<float> { area.getX() + (a.x + b.x) * 0.5f * area.getWidth(), area.getBottom() - middle * area.getHeight() };
}

int CurvePointEditor::bendHandleAt (juce::Rectangle<float> area, juce::Point<float> position) const
{
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (const auto centre = bendHandleCentre (area, i); centre && centre->getDistanceFrom (position) < handleRadius)
            return (int) i;
    return -1;
}

bool CurvePointEditor::mouseDown (const juce::MouseEvent& e, juce::Rectangle<float> area)
{
    // Presses up to pressMargin px outside the area still reach the editor, which lets it take the
    // outer side of points lying on the edge.
    if (! pointAreaIsUsable (area) || ! pressIsInsideGrownArea (e.position, area, pressMargin) || ! getPoints)
        return false;

    points = getPoints();
    pointsAtPress = points;
    mode = none;

    if (e.mods.isRightButtonDown())
    {
        const int i = pointAt (area, e.position);
        if (isInnerIndex (i, points))
        {
            points.erase (points.begin() + i);
            setPoints (points);
        }
        else if (i < 0 && onMenu)
        {
            onMenu();
        }
        // A right press is taken even when it changes nothing, such as one on an end point.
        return true;
    }

    // Handles are tested before points, so a handle lying over a point wins the press.
    if (const int segment = bendHandleAt (area, e.position); segment >= 0)
    {
        mode = bendingSegment;
        index = segment;
        bendAtPress = points[(size_t) segment].curve;
        return true;
    }

    index = pointAt (area, e.position);
    // A press on empty space changes nothing until mouseUp decides whether it was a click.
    mode = index >= 0 ? draggingPoint : pressOnEmptySpace;
    return true;
}

void CurvePointEditor::dragPoint (const juce::MouseEvent& e, juce::Rectangle<float> area)
{
    // Restarting from the press copy makes each drag step absolute from where the gesture began.
    points = pointsAtPress;
    auto& p = points[(size_t) index];
    p.y = valueAtMouse (e.position.y, area);
    if (isInnerIndex (index, points))
    {
        // Holding command skips the grid.
        const float x = snapX ((e.position.x - area.getX()) / area.getWidth(), e.mods.isCommandDown());
        const float previous = pointsAtPress[(size_t) index - 1].x;
        const float next = pointsAtPress[(size_t) index + 1].x;
        // The point stays at least minGap inside its neighbours as they were at the press:
        // neighbours at 0.25 and 0.5 keep x within 0.2501..0.4999.
        p.x = x < previous + minGap ? previous + minGap : std::min (next - minGap, x);
    }
    setPoints (points);
}

void CurvePointEditor::bendSegment (const juce::MouseEvent& e)
{
    points = pointsAtPress;
    // Upward travel is positive, and 90 px changes the curve by 1: dragging up 45 px gives 0.5
    // before the sign flip and the -1..1 clamp.
    float d = (e.mouseDownPosition.y - e.position.y) / bendPixelsPerUnit;
    // On a rising or flat segment a smaller curve lifts the middle, so the handle follows the mouse.
    if (points[(size_t) index + 1].y >= points[(size_t) index].y)
        d = -d;
    points[(size_t) index].curve = std::clamp (bendAtPress + d, -1.0f, 1.0f);
    setPoints (points);
}

void CurvePointEditor::mouseDrag (const juce::MouseEvent& e, juce::Rectangle<float> area)
{
    if (! pointAreaIsUsable (area) || index < 0)
        return;
    // Indices are checked against the press copy, because dragPoint and bendSegment rebuild from
    // it.
    if (mode == draggingPoint && index < (int) pointsAtPress.size())
        dragPoint (e, area);
    else if (mode == bendingSegment && index < (int) pointsAtPress.size() - 1)
        bendSegment (e);
}

void CurvePointEditor::insertPointAt (const juce::MouseEvent& e, juce::Rectangle<float> area)
{
    float x = std::clamp ((e.position.x - area.getX()) / area.getWidth(), 0.0f, 1.0f);
    x = snapX (x, e.mods.isCommandDown());
    const Point added { x, valueAtMouse (e.position.y, area), 0.0f };
    // The new point goes before the first point at or right of x, keeping the list sorted: points
    // at 0, 0.5 and 1 with x 0.3 give i = 1.
    const auto at = std::find_if (points.begin(), points.end(), [x] (const Point& p) { return p.x >= x; });
    const auto i = at - points.begin();
    // Left of the first point or right of the last adds nothing.
    if (i > 0 && i < (std::ptrdiff_t) points.size())
    {
        points.insert (at, added);
        setPoints (points);
    }
}

void CurvePointEditor::mouseUp (const juce::MouseEvent& e, juce::Rectangle<float> area)
{
    // A rounded movement under 4 px counts as a click: 3.4 px rounds to 3 and counts, while 3.6 px
    // rounds to 4 and does not.
    const bool wasClick = juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) < clickTolerancePx;
    if (mode == pressOnEmptySpace && wasClick && pointAreaIsUsable (area))
        insertPointAt (e, area);
    mode = none;
    index = -1;
}

bool CurvePointEditor::mouseDoubleClick (const juce::MouseEvent& e, juce::Rectangle<float> area)
{
    if (! pointAreaIsUsable (area) || ! getPoints)
        return false;
    // Works on a fresh read of the list, not the gesture's working copy.
    points = getPoints();
    const int i = pointAt (area, e.position);
    if (! isInnerIndex (i, points))
        return false;
    points.erase (points.begin() + i);
    setPoints (points);
    return true;
}

void CurvePointEditor::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    if (! getPoints)
        return;
    // Between gestures the list is read again, so edits made elsewhere show; during one the
    // working copy is shown.
    if (mode == none)
        points = getPoints();
    // A list longer than maxDrawnPoints gets no dots or handles at all.
    if (points.size() > maxDrawnPoints)
        return;

    const auto panel = ui::currentTheme()[1];
    const auto handleOutline = colour.withAlpha ((juce::uint8) 0xCC);
    // Each dot or handle is skipped unless it meets the clip, grown by a pixel for its outline,
    // which keeps small repaints cheap.
    const auto clip = g.getClipBounds().toFloat();
    // Handles are drawn first, so point dots sit over them.
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto centre = bendHandleCentre (area, i);
        if (! centre)
            continue;
        const auto handle = juce::Rectangle<float> (7.0f, 7.0f).withCentre (*centre);
        if (! clip.intersects (handle.expanded (1.0f)))
            continue;
        g.setColour (panel);
        g.fillEllipse (handle);
        g.setColour (handleOutline);
        g.drawEllipse (handle, 1.2f);
    }
    for (const auto& p : points)
    {
        const auto dot = juce::Rectangle<float> (9.0f, 9.0f).withCentre (pointCentreOnScreen (area, p));
        if (! clip.intersects (dot.expanded (1.0f)))
            continue;
        g.setColour (panel);
        g.fillEllipse (dot);
        g.setColour (colour);
        g.drawEllipse (dot, 1.8f);
    }
}
