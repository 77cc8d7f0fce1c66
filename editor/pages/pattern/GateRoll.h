#pragma once

#include "editor/Fonts.h"
#include "editor/MovingHead.h"
#include "engine/PatternRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <vector>

class LofterisAudioProcessor;

// The one-lane roll of the big hit-pattern editor: the whole build left to right, its hits drawn
// as bars of their held length and edited like MIDI notes (press on empty space: add and
// stretch; drag a body: move; drag the right edge: length; right press or drag: erase; double
// click: delete). It holds no hits of its own: it reads the hits in force from the processor and
// hands every edit back as a whole new list. Message thread only.
class GateRoll : public juce::Component
{
public:
    enum Mode { none = 0, moveHit = 1, setLength = 2, erase = 3 };

    explicit GateRoll (LofterisAudioProcessor& p);
    ~GateRoll() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The beat under x (0..build length); unless raw, floor-snapped to the grid and kept at
    // least one grid step before the end. Needs a positive width.
    double beatAt (float x, bool raw) const;
    // The hit under a point (only x counts), tried from the last hit to the first; onEdge tells
    // that the point is on the hit's length handle (6 px left to 4 px right of its end), which
    // wins over the body. -1 when none.
    int hitAt (juce::Point<float> position, bool& onEdge) const;
    // Removes the hit under a point, if any.
    void eraseAt (juce::Point<float> position);

    // The tick: the play head moves to where the build stands now, and its old and new columns
    // are repainted, which is all that changes.
    void repaintPlayhead();
    // Takes the play head's place again and repaints the whole roll: after a change of the
    // build's length or of what the roll shows.
    void refresh();

    // Snap grid in beats; the big editor's grid choice writes it.
    double grid = 0.25;
    std::function<void()> onChange;

    // What a test may look at.
    int getMode() const noexcept { return mode; }
    int getIndex() const noexcept { return index; }
    double getHoverBeat() const noexcept { return hoverBeat; }

    // Geometry: grid lines from y = gridTop, hit bars from y = barTop.
    static constexpr float gridTop = 22.0f;
    static constexpr float barTop = 28.0f;
    // How far the grid lines and the play head run down from gridTop in a roll `height` px tall
    // (to 4 px above its foot), never negative. Pure geometry, so that a tool that looks at the
    // roll on the screen can share it.
    static constexpr float areaHeightFor (float height) noexcept
    {
        return std::max (std::max (height - 8.0f, 0.0f) + 4.0f - gridTop, 0.0f);
    }

private:
    struct Frame;
    Frame frame() const;
    void changed();
    void repaintColumn (int x, float width);
    // Where the play head stands now; the paint draws the place the last tick took instead.
    ui::MovingHead::Place playheadNow() const;

    LofterisAudioProcessor& processor;
    int mode = none;
    int index = -1;
    double grabOffset = 0.0;
    double hoverBeat = -1.0;
    std::vector<lft::Hit> snapshot;
    ui::MovingHead head;
    // Keeps the embedded faces alive between paints, so a font call never loads one again.
    ui::TypefaceHold typefaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateRoll)
};
