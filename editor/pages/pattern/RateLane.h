#pragma once

#include "editor/MovingHead.h"
#include "editor/pages/common/CurvePointEditor.h"
#include "engine/LaneCurves.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

class LofterisAudioProcessor;

// The strip that shows and edits the hit-rate lane (lane 13), whose value picks the spacing of
// the hits while the rate pattern is in force. It draws the rate in force across the build with
// its scale, bar lines, resulting hits and play head. Three tools edit it: POINTS (a point line
// through a CurvePointEditor), DRAW (freehand into the 1024 values) and STEP (one flat value per
// beat). The expand box top right, or a double click, asks the owner for the big editor.
// Message thread only.
class RateLane : public juce::Component
{
public:
    explicit RateLane (LofterisAudioProcessor& processor);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The DRAW and STEP tools' write into the lane at a mouse position.
    void drawSamples (juce::Point<float> position);

    // Lane area, in component coordinates: (8, 22, W - 16, H - 28), never negative.
    juce::Rectangle<float> laneArea() const;
    // The lane area of a strip `width` x `height` px. Pure geometry, so that a tool that looks at
    // the lane on the screen can share it.
    static juce::Rectangle<float> laneAreaFor (int width, int height)
    {
        const float w = std::max ((float) width - 2.0f * laneLeftEdge, 0.0f);
        const float h = std::max (std::max ((float) height - 12.0f, 0.0f) + 6.0f - laneTopEdge, 0.0f);
        return { laneLeftEdge, laneTopEdge, w, h };
    }
    bool isInExpandBox (juce::Point<float> position) const;

    // The tick's move of the play head to where the build stands now (nowhere while the host is
    // stopped). Gives the areas to repaint and leaves the repainting to the caller.
    ui::MovingHead::Areas movePlayhead();
    // Takes the play head's place again for a paint of the whole strip that follows (a new size
    // or length, the page shown again).
    void retakePlayhead();
    // Repaints the whole strip when what it draws from differs from what the last check saw.
    // The check keeps its own record: a paint of the play head's column shows too little to
    // stand for the picture.
    void repaintIfInputsChanged();

    enum Tool
    {
        points = 0,
        draw = 1,
        step = 2
    };
    int mode = points;
    std::function<void()> onOpen;

    static constexpr int lane = 13;
    static constexpr juce::uint32 blue = 0xff60a5fa;
    static constexpr float laneLeftEdge = 8.0f, laneTopEdge = 22.0f;

private:
    float valueUnderMouse (float y) const;
    bool hitSync() const;
    int beatsOfBuild() const;
    void writeValue (int index, float value);
    void writeStep (float f, float value);
    void writeStroke (juce::Point<float> position);
    void paintScale (juce::Graphics& g, double bpm, bool sync) const;
    void paintTitle (juce::Graphics& g, bool drawn) const;
    void paintExpandBox (juce::Graphics& g) const;
    void paintNotInUse (juce::Graphics& g) const;
    // Where the play head stands now; the paint draws the place the last tick took instead.
    ui::MovingHead::Place playheadNow() const;
    std::uint64_t shownInputsKey() const;

    LofterisAudioProcessor& processor;
    juce::Point<float> lastPos;

public:
    CurvePointEditor pointEditor;

private:
    bool editing = false;
    bool pressUsable = false;  // the current press landed on a lane with an area to draw in
    // The lane copy each paint reads, made once: a paint allocates no 60 kB block.
    std::unique_ptr<LaneCurves> laneCopy = std::make_unique<LaneCurves>();
    std::uint64_t checkedInputsKey = 0;
    ui::MovingHead head;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RateLane)
};
