/*
 * Handles the mouse tools of the hit-rate lane. In POINTS a press goes to the CurvePointEditor,
 * whose callbacks read and write the processor's point list for this lane. In DRAW and STEP it
 * goes to sample writes through processor.setLaneValue into indices 0 to laneSize - 1. mouseDown
 * sets editing and pressUsable, which mouseDrag and mouseUp then read. lastPos keeps the previous
 * stroke point so that DRAW fills the indices between moves. While hitSync is on, values snap to
 * nine synced divisions.
 */
#include "editor/pages/pattern/RateLane.h"

#include "editor/pages/pattern/PatternLayout.h"
#include "processor/LofterisAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int lastLaneIndex = LofterisAudioProcessor::laneSize - 1;
constexpr int beatsPerRateBar = 4;
constexpr float syncedSteps = 9.0f;

// Example: 0.3 becomes roundToInt (2.7) = 3, so 3/9 ≈ 0.333.
float snapToSyncedDivision (float v) { return (float) juce::roundToInt (syncedSteps * v) / syncedSteps; }
} // namespace

RateLane::RateLane (LofterisAudioProcessor& p) : processor (p)
{
    pointEditor.getPoints = [this] { return processor.getLanePoints (lane); };
    pointEditor.setPoints = [this] (std::vector<CurvePointEditor::Point> list)
    {
        processor.setLanePoints (lane, std::move (list));
        repaint();
    };
    // Point values snap the same way as drawn ones, but only while hitSync is on.
    pointEditor.snapValue = [this] (float v) { return hitSync() ? snapToSyncedDivision (v) : v; };
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

juce::Rectangle<float> RateLane::laneArea() const
{
    return laneAreaFor (getWidth(), getHeight());
}

bool RateLane::isInExpandBox (juce::Point<float> position) const
{
    return rateLaneExpandBox (getWidth()).contains (position);
}

bool RateLane::hitSync() const
{
    return processor.parameters.getRawParameterValue ("hitSync")->load() > 0.5f;
}

// Four beats per bar; this count is the STEP tool's step count and the point editor's grid.
int RateLane::beatsOfBuild() const
{
    EngineParams params;
    processor.snapshotParams (params);
    return params.bars * beatsPerRateBar;
}

float RateLane::valueUnderMouse (float y) const
{
    const auto area = laneArea();
    // The lane bottom gives 0 and its top gives 1; a mouse outside the lane clamps to the nearer
    // end.
    const float v = std::clamp ((area.getBottom() - y) / area.getHeight(), 0.0f, 1.0f);
    return hitSync() ? snapToSyncedDivision (v) : v;
}

void RateLane::writeValue (int index, float value)
{
    // Unlike a bare atomic store, this makes the audio callback copy the lane again.
    processor.setLaneValue (lane, index, value);
}

void RateLane::writeStep (float f, float value)
{
    const int n = std::max (beatsOfBuild(), 1);
    // h is the beat under the mouse. The clamp keeps f = 1.0 on the last beat and not past it.
    const int h = std::clamp ((int) std::floor (f * (float) n), 0, n - 1);
    // Neighbouring steps share their boundary index; the later stroke wins it.
    for (int i = lastLaneIndex * h / n; i <= lastLaneIndex * (h + 1) / n; ++i)
        writeValue (i, value);
}

// Fills every index from the previous point to the current one, both ends included, with y
// interpolated linearly. Example: from index 10 to 13 writes 10, 11, 12, 13 at t = 0, 1/3, 2/3, 1.
void RateLane::writeStroke (juce::Point<float> position)
{
    const float lw = laneArea().getWidth();
    const auto indexOf = [lw] (float x)
    { return std::clamp (juce::roundToInt ((x - laneLeftEdge) / lw * (float) lastLaneIndex), 0, lastLaneIndex); };
    const int from = indexOf (lastPos.x), to = indexOf (position.x);
    // An unchanged index just takes the current value; this also keeps to - from away from zero
    // below.
    if (from == to)
    {
        writeValue (to, valueUnderMouse (position.y));
        return;
    }
    // Every index between the two stroke points, on the straight line between them.
    const int direction = to > from ? 1 : -1;
    for (int j = from;; j += direction)
    {
        const float t = (float) (j - from) / (float) (to - from);
        writeValue (j, valueUnderMouse (lastPos.y + (position.y - lastPos.y) * t));
        if (j == to)
            break;
    }
}

void RateLane::drawSamples (juce::Point<float> position)
{
    const auto area = laneArea();
    // An empty lane would divide by zero when turning a position into a fraction.
    if (area.isEmpty())
        return;
    if (mode == step)
        writeStep ((position.x - laneLeftEdge) / area.getWidth(), valueUnderMouse (position.y));
    else
        writeStroke (position);
    // Updated after the write, so the next stroke starts where this one ended.
    lastPos = position;
    repaint();
}

void RateLane::mouseDown (const juce::MouseEvent& e)
{
    editing = false;
    // A lane without width or height takes no press: its positions would divide by zero.
    pressUsable = ! laneArea().isEmpty();
    // A press in the expand box is left to mouseUp, which opens the big editor.
    if (isInExpandBox (e.position) || ! pressUsable)
        return;

    processor.enableLane (lane);  // the first time, seeds the lane with the rate that played
    if (mode == draw || mode == step)
    {
        // Setting lastPos to the press point makes the first DRAW stroke a single index.
        lastPos = e.position;
        drawSamples (e.position);
        return;
    }
    pointEditor.gridSteps = std::max (beatsOfBuild(), 1);
    editing = pointEditor.mouseDown (e, laneArea());
    repaint();
}

void RateLane::mouseDrag (const juce::MouseEvent& e)
{
    if (editing)
        pointEditor.mouseDrag (e, laneArea());
    else if ((mode == draw || mode == step) && pressUsable && ! isInExpandBox (e.mouseDownPosition))
        drawSamples (e.position);
}

void RateLane::mouseUp (const juce::MouseEvent& e)
{
    // Opens only when both the press and the release are in the box; dragging out of it cancels.
    if (isInExpandBox (e.mouseDownPosition) && isInExpandBox (e.position))
    {
        if (onOpen)
            onOpen();
        return;
    }
    if (editing)
        pointEditor.mouseUp (e, laneArea());
    editing = false;
    repaint();
}

void RateLane::mouseDoubleClick (const juce::MouseEvent& e)
{
    // In POINTS the double click goes first to the point editor; it stops here if the editor uses
    // it.
    if (mode == points && pointEditor.mouseDoubleClick (e, laneArea()))
        return;
    // In the box, the release of each click already opened the editor through mouseUp.
    if (isInExpandBox (e.position))
        return;
    if (onOpen)
        onOpen();
}
