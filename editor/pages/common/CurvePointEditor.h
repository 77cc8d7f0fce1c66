#pragma once

#include "processor/LofterisAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

// Edits a drawn line given as a short list of control points: a click adds a point, a drag
// moves a point or bends a segment by its middle handle, a right click or a double click
// deletes an inner point. It is not a component: the host decides the rectangle the line is
// shown in, forwards its mouse events with that rectangle and lets it draw the points over its
// own drawing of the line. The list lives with the host, read and written through the
// callbacks; a host that sets `getPoints` must set `setPoints` too. Message thread only.
class CurvePointEditor
{
public:
    using Point = LofterisAudioProcessor::CurvePoint;

    CurvePointEditor() = default;

    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

    // True when the editor took the press; the host then sends it the drag and the release.
    bool mouseDown (const juce::MouseEvent& e, juce::Rectangle<float> area);
    void mouseDrag (const juce::MouseEvent& e, juce::Rectangle<float> area);
    void mouseUp (const juce::MouseEvent& e, juce::Rectangle<float> area);
    // True when a point was deleted.
    bool mouseDoubleClick (const juce::MouseEvent& e, juce::Rectangle<float> area);

    // The point of `points` nearest `position` among those closer than 8 px (the earlier one on
    // a tie), or -1.
    int pointAt (juce::Rectangle<float> area, juce::Point<float> position) const;
    // The first segment of `points` whose bend handle centre is closer than 7 px, or -1.
    int bendHandleAt (juce::Rectangle<float> area, juce::Point<float> position) const;
    float snapX (float x, bool bypass) const;

    std::function<std::vector<Point>()> getPoints;
    std::function<void (std::vector<Point>)> setPoints;
    // Maps a value (0..1) to its snapped value; empty: values are taken as they are.
    std::function<float (float)> snapValue;
    // A right click on empty space.
    std::function<void()> onMenu;
    // The number of equal steps x snaps to; hosts set it before they forward a press.
    int gridSteps = 16;

    // The gesture under way, kept between a press and its release.
    enum Mode
    {
        none = 0,
        draggingPoint = 1,
        bendingSegment = 2,
        pressOnEmptySpace = 3
    };
    int mode = none;
    std::vector<Point> points;         // the working copy
    std::vector<Point> pointsAtPress;  // the list as it was at the last press
    int index = -1;                    // the point or segment under the gesture
    float bendAtPress = 0.0f;          // the grabbed segment's curve at the press

    static constexpr float pressMargin = 6.0f;
    static constexpr float pointRadius = 8.0f;
    static constexpr float handleRadius = 7.0f;
    static constexpr float minHandleSegmentWidth = 22.0f;
    static constexpr float minHandleRise = 0.001f;
    static constexpr float bendPixelsPerUnit = 90.0f;
    static constexpr int clickTolerancePx = 4;
    static constexpr float minGap = 0.0001f;
    static constexpr size_t maxDrawnPoints = 96;

private:
    float valueAtMouse (float mouseY, juce::Rectangle<float> area) const;
    std::optional<juce::Point<float>> bendHandleCentre (juce::Rectangle<float> area, size_t segment) const;
    void dragPoint (const juce::MouseEvent& e, juce::Rectangle<float> area);
    void bendSegment (const juce::MouseEvent& e);
    void insertPointAt (const juce::MouseEvent& e, juce::Rectangle<float> area);
};
