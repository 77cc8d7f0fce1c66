#pragma once

#include "editor/MovingHead.h"
#include "engine/PatternRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

class LofterisAudioProcessor;

// The grid on which the hits of the build are painted: eight bars a page, one bar a row,
// sixteen sixteenth cells a row. A left press paints hits on the paint grid, a drag paints a
// run, a right (or Alt) press erases, a drag on the right end of a hit sets its hold, and a right
// click on empty space asks the owner for the hit menu. It keeps no hit list: it reads the hits
// in force from the processor and hands every edit back whole. Message thread only.
class HitGrid : public juce::Component
{
public:
    explicit HitGrid (LofterisAudioProcessor& processor);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Rectangle<float> gridArea() const;
    // The grid area of a grid `width` x `height` px: from (left, top) to rightInset and
    // bottomInset off its far edges, never of negative size. Pure geometry, so that a tool that
    // looks at the grid on the screen can share it.
    static juce::Rectangle<float> gridAreaFor (int width, int height)
    {
        return { left, top, std::max ((float) width - (left + rightInset), 0.0f),
                 std::max ((float) height - (top + bottomInset), 0.0f) };
    }
    // The beat under a point: its row clamped to the bars of the page, its x to the bar.
    double beatAt (juce::Point<float> position, bool snap) const;
    // The index among the hits in force of the first hit whose right end lies under a point, or -1.
    int hitEndAt (juce::Point<float> position) const;

    // The beats a hit takes on the grid: its hold when held, else a sixteenth at most.
    static double shownLength (const lft::Hit& hit);
    static bool isHeld (const lft::Hit& hit);

    double grid = 0.25;  // the paint grid, beats
    int page = 0;        // page p shows bars 8p+1 .. 8p+8
    std::function<void()> onMenu;

    // Shows bar page p, play head included.
    void showPage (int p);

    // The tick's move of the play head to where the build stands now: in its row while the host
    // plays a bar of this page, nowhere otherwise. Gives the areas to repaint and leaves the
    // repainting to the caller.
    ui::MovingHead::Areas movePlayhead();
    // Takes the play head's place again for a paint of the whole grid that follows (a new size,
    // page or length, the page shown again).
    void retakePlayhead();
    // Repaints the whole grid when the hits or the build's end differ from what the last check
    // saw. The check keeps its own record: a paint of the play head's strip shows too little to
    // stand for the picture.
    void repaintIfHitsChanged();

    static constexpr int barsPerPage = 8;
    static constexpr int cellsPerBar = 16;
    static constexpr float left = 50.0f, top = 20.0f;
    static constexpr float rightInset = 6.0f, bottomInset = 4.0f;
    static constexpr float playheadWidth = 2.0f;  // as tall as its row
    static constexpr float pressMargin = 2.0f;
    static constexpr float endGrabPx = 6.0f;
    static constexpr int clickTolerancePx = 4;
    static constexpr double eraseToleranceBeats = 0.02;

private:
    struct BuildSpan
    {
        int bars = 1;
        double endLimit = 0.0;  // cells and hits at or after it lie in the end gap
    };
    BuildSpan buildSpan() const;
    int lastRowOfPage (int bars) const;
    bool isInsideGridArea (juce::Point<float> position, float margin) const;
    void eraseAt (juce::Point<float> position);
    void dragHold (juce::Point<float> position);
    void paintRow (juce::Graphics& g, int row, int rowsInBuild, const BuildSpan& span, const std::vector<lft::Hit>& hits) const;
    void paintHitsOfBar (juce::Graphics& g, int bar, float rowY, float cellH, const BuildSpan& span,
                         const std::vector<lft::Hit>& hits) const;
    // Where the play head stands now; the paint draws the place the last tick took instead.
    ui::MovingHead::Place playheadNow() const;
    static std::uint64_t shownHitsKey (const std::vector<lft::Hit>& hits, const BuildSpan& span);

    LofterisAudioProcessor& processor;
    double pressBeat = 0.0;
    double hoverBeat = -1.0;
    double dragBeat = -1.0;
    bool painting = true;
    bool moved = false;
    bool erasing = false;
    bool pressTaken = false;  // the current press started a gesture; a refused press starts none
    int resizeIndex = -1;
    std::vector<lft::Hit> resizeSnapshot;
    std::uint64_t checkedHitsKey = 0;
    ui::MovingHead head;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HitGrid)
};
