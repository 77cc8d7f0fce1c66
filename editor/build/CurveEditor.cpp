/*
 * Sets up the curve editor's control bar, lays it out, and handles the edits and play-head
 * bookkeeping that lie outside painting and mouse handling. Each edit reads the shown lane from
 * the processor, changes it and writes it back, then calls changed, which repaints and runs
 * onChange. shownLane clamps processor.currentLane, so a stale lane index never reaches past the
 * lanes. The play head is a MovingHead: retakePlayhead sets its place without repainting strips,
 * for layout changes and reshowing, while repaintPlayhead moves it on each tick and repaints only
 * the strips it reports, telling the still layer about each strip first.
 */
#include "editor/build/CurveEditor.h"

#include "content/CurveShapes.h"
#include "editor/LaneSwitch.h"
#include "editor/ParameterBinding.h"
#include "engine/ChoiceLists.h"
#include "editor/Theme.h"
#include "engine/LaneEvaluation.h"

namespace
{
// The four mode buttons share this radio group, so only one stays down.
constexpr int modeRadioGroup = 7;
// stepShape wraps shape numbers through 0 .. 28.
constexpr int numShapes = 29;
constexpr int numGridItems = 6;
// addItemList numbers the items from 1, so id 5 is the fifth item.
constexpr int defaultGridId = 5;  // "1/16"

// "LFO ~": only the LFO's on field changes, written as one host gesture.
void switchLaneLfo (LofterisAudioProcessor& p, int lane, bool on)
{
    auto* param = p.parameters.getParameter ("lfo_" + choices::laneKey (lane) + "_on");
    if (param == nullptr)
    {
        // The chop lane keeps its LFO outside the parameter tree: no host gesture to make.
        auto lfo = p.getLaneLfo (lane);
        lfo.on = on;
        p.setLaneLfo (lane, lfo);
        return;
    }
    // laneParamsVersion is raised only on this path; the chop-lane branch returns before it.
    ui::writeAsGesture (*param, on ? 1.0f : 0.0f);
    ++p.laneParamsVersion;
}
} // namespace

int CurveEditor::shownLane() const noexcept
{
    return juce::jlimit (0, LofterisAudioProcessor::numLanes - 1, processor.currentLane);
}

CurveEditor::CurveEditor (LofterisAudioProcessor& p) : processor (p)
{
    // Its corners are painted in the window's colour, so the window need not paint under it.
    setOpaque (true);
    buildControls();
}

CurveEditor::~CurveEditor() = default;

void CurveEditor::buildControls()
{
    auto& c = controls;
    const std::pair<juce::TextButton*, int> modes[] = {
        { &c.pointsButton, pointsMode }, { &c.drawButton, drawMode }, { &c.stepButton, stepMode }, { &c.lfoButton, lfoMode }
    };
    for (auto [button, mode] : modes)
    {
        button->setClickingTogglesState (true);
        button->setRadioGroupId (modeRadioGroup);
        // Each handler captures its own button and mode.
        button->onClick = [this, b = button, m = mode] { modeButtonClicked (m, *b); };
    }
    c.pointsButton.setToggleState (true, juce::dontSendNotification);
    c.pointsButton.setTooltip ("Points: click = point, drag = move, double / right click = delete, drag the round handle = bend");
    c.drawButton.setTooltip ("Draw freehand (B)");
    c.stepButton.setTooltip ("Each grid cell gets one flat value - steps, on / off, gates");
    c.lfoButton.setTooltip ("Draw with the lane's LFO: the mouse height sets the level, the LFO cuts it");

    c.shapesButton.setClickingTogglesState (true);
    c.shapesButton.setTooltip ("Shapes with pictures: one click puts it on this lane");
    c.shapesButton.onClick = [this] {
        showShapes = controls.shapesButton.getToggleState();
        repaint();
    };
    c.previousShape.setTooltip ("Previous shape on this lane");
    c.previousShape.onClick = [this] { stepShape (-1); };
    c.nextShape.setTooltip ("Next shape on this lane");
    c.nextShape.onClick = [this] { stepShape (1); };

    c.laneLfoButton.setClickingTogglesState (true);
    c.laneLfoButton.setTooltip ("This lane's own LFO on / off (shape, rate, depth: LFO page)");
    c.laneLfoButton.onClick = [this] {
        switchLaneLfo (processor, shownLane(), controls.laneLfoButton.getToggleState());
        changed();
    };
    c.onButton.setClickingTogglesState (true);
    c.onButton.setTooltip ("This lane on / off (0). Off = the effect rests; the master's switch = master line on / off (M)");
    c.onButton.onClick = [this] {
        ui::switchLane (processor, shownLane(), controls.onButton.getToggleState());
        refresh();
        changed();
    };

    // Ids 1 to 6 in this order; stepGrid moves by item index, not by id.
    c.grid.addItemList ({ "1 bar", "1/2", "1/4", "1/8", "1/16", "1/32" }, 1);
    c.grid.setSelectedId (defaultGridId, juce::dontSendNotification);
    c.grid.setTooltip ("Grid: points snap to it (Cmd = free), step cells, what a drag on the hits / chops fills");

    for (juce::Component* child : { (juce::Component*) &c.pointsButton, (juce::Component*) &c.drawButton,
                                    (juce::Component*) &c.stepButton, (juce::Component*) &c.lfoButton,
                                    (juce::Component*) &c.shapesButton, (juce::Component*) &c.previousShape,
                                    (juce::Component*) &c.nextShape, (juce::Component*) &c.laneLfoButton,
                                    (juce::Component*) &c.onButton, (juce::Component*) &c.grid })
        addAndMakeVisible (child);
}

void CurveEditor::modeButtonClicked (int mode, juce::Button& b)
{
    // A click that leaves the button up changes nothing, so only the button going down sets the
    // mode and drops the selection.
    if (! b.getToggleState())
        return;
    editMode = mode;
    selection.clear();
    repaint();
}

void CurveEditor::resized()
{
    retakePlayhead();
    const int w = getWidth(), h = getHeight();
    // The bar is at most 20 px tall and sits 12 px in from each side; jmax keeps a tiny editor
    // from giving negative sizes.
    juce::Rectangle<int> bar (12, 4, juce::jmax (w - 24, 0), juce::jmin (juce::jmax (h - 8, 0), 20));
    auto& c = controls;
    // place cuts from the right end, so the controls are laid out right to left: grid first, then
    // LFO, STEP, DRAW, POINTS, and so on.
    auto place = [&bar] (juce::Component& comp, int width) { comp.setBounds (bar.removeFromRight (width).reduced (1, 0)); };

    c.grid.setBounds (bar.removeFromRight (64));
    bar.removeFromRight (6);
    place (c.lfoButton, 56);
    place (c.stepButton, 56);
    place (c.drawButton, 56);
    place (c.pointsButton, 56);
    bar.removeFromRight (10);
    place (c.laneLfoButton, 54);
    place (c.onButton, 46);
    bar.removeFromRight (6);
    place (c.nextShape, 22);
    place (c.shapesButton, 64);
    place (c.previousShape, 22);

    if (midiDragSlot != nullptr)
    {
        // The slot runs from y 32 down to 6 px above the plot's bottom, since 32 + (plotBottom -
        // 38) = plotBottom - 6; under 40 px tall it gets empty bounds.
        const int slotHeight = (int) plotBottom() - 38;
        midiDragSlot->setBounds (slotHeight < 40 ? juce::Rectangle<int>() : juce::Rectangle<int> (8, 32, 74, slotHeight));
    }
}

void CurveEditor::setPatternLayout (int, int bars, double gap)
{
    // The window calls this on every tick while the rate pattern plays (its hits follow a lane
    // that changes without a counter); a full repaint is needed only when something moved.
    auto newHits = processor.currentHitEvents();
    const auto sameHit = [] (const lft::Hit& a, const lft::Hit& b) {
        return a.beat == b.beat && a.length == b.length && a.velocity == b.velocity && a.hold == b.hold;
    };
    // The comparison must run before the fields are overwritten; the four-iterator std::equal also
    // counts hit lists of different lengths as changed.
    const bool same = lengthBeats == bars * 4.0 && gapBeats == gap
                   && std::equal (hits.begin(), hits.end(), newHits.begin(), newHits.end(), sameHit);
    lengthBeats = bars * 4.0;
    gapBeats = gap;
    hits = std::move (newHits);
    if (same)
        return;
    retakePlayhead();  // the length may have changed
    repaint();
}

void CurveEditor::refresh()
{
    const int lane = shownLane();
    const auto colour = ui::laneColour (lane);
    auto& c = controls;

    c.laneLfoButton.setToggleState (processor.getLaneLfo (lane).on, juce::dontSendNotification);
    c.laneLfoButton.setColour (juce::TextButton::buttonOnColourId, colour);

    // The lfoRate and glitch lanes have no on switch: the button is disabled, off, and reads "-".
    const bool hasSwitch = lane != laneIndex::lfoRate && lane != laneIndex::glitch;
    const bool on = hasSwitch && ui::laneSwitchOn (processor, lane);
    c.onButton.setEnabled (hasSwitch);
    c.onButton.setToggleState (on, juce::dontSendNotification);
    c.onButton.setButtonText (hasSwitch ? (on ? "ON" : "OFF") : "-");  // repaints only on a new text
    c.onButton.setColour (juce::TextButton::buttonOnColourId, colour);

    // Selection indices belong to the previous lane's points.
    selection.clear();
}

void CurveEditor::setEditMode (int mode)
{
    // An out-of-range mode is clamped: 7 becomes lfoMode and -1 becomes pointsMode.
    editMode = juce::jlimit (0, 3, mode);
    juce::TextButton* buttons[] = { &controls.pointsButton, &controls.drawButton, &controls.stepButton, &controls.lfoButton };
    buttons[editMode]->setToggleState (true, juce::dontSendNotification);
    selection.clear();
    repaint();
}

void CurveEditor::stepGrid (int delta)
{
    // The index stops at the ends: at "1/32", +1 stays there. The notification is async, so the
    // combo box's listeners run later.
    const int index = juce::jlimit (0, numGridItems - 1, controls.grid.getSelectedItemIndex() + delta);
    controls.grid.setSelectedItemIndex (index, juce::sendNotificationAsync);
    repaint();
}

void CurveEditor::selectAllPoints()
{
    editMode = pointsMode;
    controls.pointsButton.setToggleState (true, juce::dontSendNotification);
    selection.clear();
    repaint();
    // The points are reloaded from the processor first, so every selected index refers to the
    // current lane.
    points = processor.getLanePoints (shownLane());
    for (int i = 0; i < (int) points.size(); ++i)
        selection.push_back (i);
    repaint();
}

void CurveEditor::deleteSelectedPoints()
{
    if (editMode != pointsMode || selection.empty())
        return;
    const int lane = shownLane();
    points = processor.getLanePoints (lane);
    auto order = selection;
    // Erasing from the highest index down keeps the lower indices valid, and removing duplicates
    // keeps a point from being erased twice.
    std::sort (order.begin(), order.end(), std::greater<>());
    order.erase (std::unique (order.begin(), order.end()), order.end());
    // The first and last points are never erased: with 5 points and selection {0, 2, 2, 4}, order
    // becomes {4, 2, 0} and only index 2 goes.
    for (int b : order)
        if (b > 0 && b < (int) points.size() - 1)
            points.erase (points.begin() + b);
    selection.clear();
    processor.setLanePoints (lane, points);
    changed();
}

void CurveEditor::stepShape (int delta)
{
    const int lane = shownLane();
    // Any laneShape below 0 counts as -1, so next gives 0 and previous gives 27; from 28, next
    // wraps to 0. The second modulo keeps the result non-negative for large negative deltas.
    const int s = ((delta + juce::jmax (processor.laneShape[lane], -1) + numShapes) % numShapes + numShapes) % numShapes;
    applyShape (s);
}

void CurveEditor::applyShape (int shape)
{
    const int lane = shownLane();
    processor.laneShape[lane] = shape;
    processor.applyLaneShape (lane, shape, false);
    changed();
}

void CurveEditor::changed()
{
    repaint();
    if (onChange)
        onChange();
}

ui::MovingHead::Place CurveEditor::playheadNow() const
{
    // While the host is stopped the place is empty, so the head is hidden.
    if (! processor.isPlaying.load())
        return {};
    // A length of 0 falls back to 4 beats.
    const double length = lengthBeats > 0.0 ? lengthBeats : 4.0;
    double r = std::fmod (processor.buildBeat.load(), length);
    // fmod keeps the dividend's sign, so a beat of -1 in a 32-beat build wraps to 31; a NaN result
    // becomes 0.
    if (r < 0.0)
        r += length;
    if (! std::isfinite (r))
        r = 0.0;
    const double t = r / length;
    // With t = 0.5 and a plot 600 px wide, x = 88 + 300 = 388.
    const int x = juce::roundToInt (plotLeft + t * plotWidth());
    // From the top of the current lane's dot at the plot's top to the line's end under the hit
    // row: the control bar above stays out of it.
    const int top = (int) plotTop - playheadDotReach;
    const int h = juce::jmax (0, (int) std::ceil (plotBottom()) + hitRowsHeight + 1 - top);
    // The strip is 24 px wide, centred on the line.
    return { juce::Rectangle<int> (x - playheadStripReach, top, 2 * playheadStripReach, h).toFloat(), t };
}

ui::MovingHead::Areas CurveEditor::repaintPlayhead()
{
    const auto areas = head.moveTo (playheadNow());
    // The line's x is recovered by adding the reach back to the strip's left edge.
    if (head.isShown())
        lastPlayheadX = head.place().bounds().getX() + playheadStripReach;
    for (const auto& strip : areas)
    {
        stillLayer.movingPartRepainted (strip);
        repaint (strip);
    }
    return areas;
}

void CurveEditor::retakePlayhead()
{
    // Takes the head's new place without repainting any strips here.
    head.retake (playheadNow());
    if (head.isShown())
        lastPlayheadX = head.place().bounds().getX() + playheadStripReach;
}

void CurveEditor::visibilityChanged()
{
    // A head drawn before the editor was hidden may stand anywhere now, or nowhere: the editor
    // shown again is painted whole, with the head where the build stands.
    if (isVisible())
        retakePlayhead();
}
