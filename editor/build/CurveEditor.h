#pragma once

#include "engine/PatternRecords.h"
#include "processor/LofterisAudioProcessor.h"

#include "editor/Fonts.h"
#include "editor/MovingHead.h"
#include "editor/build/StillLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

struct EngineParams;
struct LaneCurves;

// The large editor of the current lane's line under the lane bar: a bar of controls, the plot
// of the lane, five chop rows and the hit row. It keeps no model: every edit goes straight into
// the processor, then the editor repaints and calls onChange.
class CurveEditor : public juce::Component,
                    public juce::FileDragAndDropTarget
{
public:
    using CurvePoint = LofterisAudioProcessor::CurvePoint;

    enum EditMode { pointsMode = 0, drawMode = 1, stepMode = 2, lfoMode = 3 };
    enum class DragMode
    {
        none, paintLine, movePoints, bend, band, pendingInsert,
        paintChops, eraseChops, resizeChop, paintHits, eraseHits, pendingMenu
    };

    explicit CurveEditor (LofterisAudioProcessor& p);
    ~CurveEditor() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    // Dropped files belong to the sample slots.
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}

    // Operations the editor window calls.
    void setPatternLayout (int pattern, int bars, double gapBeats);
    void refresh();
    void setEditMode (int mode);
    void stepGrid (int delta);
    void selectAllPoints();
    void deleteSelectedPoints();
    // The tick: the play head moves to where the build stands now (nowhere while the host is
    // stopped), and the strips where it was drawn and where it stands, its line and its dots
    // included, are repainted; gives them.
    ui::MovingHead::Areas repaintPlayhead();
    void stepShape (int delta);

    // The hit and chop rows' editing and the menus that open from the curve editor.
    void showLaneMenu();
    void showHitMenu();
    void showChopMenu (int row);

    // A run of equal action codes around a step in one chop row; row -1 when there is none.
    struct ChopSegment { int row = -1, first = 0, last = 0, kind = 0; };
    ChopSegment chopSegmentAt (int row, int step) const;
    // Steps a painted cell of `kind` covers: the grid, and for the 1/8 and 1/16 repeats at
    // least two repeats.
    int chopCellWidth (int kind) const;

    // Geometry: plot (88, 28, pw, ph) under the control bar, chop rows and hit row below it.
    float plotWidth() const noexcept;
    float plotHeight() const noexcept;
    // The plot's size in an editor `width` x `height` px, never negative. Pure geometry, so that a
    // tool that looks at the editor on the screen can share it.
    static constexpr float plotWidthFor (int width) noexcept { return (float) juce::jmax (width - 102, 0); }
    static constexpr float plotHeightFor (int height) noexcept { return (float) juce::jmax (height - 126, 0); }
    float plotBottom() const noexcept { return plotTop + plotHeight(); }
    double gridBeats() const;
    double beatAtX (float x) const noexcept;
    int stepAtX (float x) const noexcept;
    juce::Point<float> toScreen (const CurvePoint& point) const noexcept;
    float valueForY (float y) const;
    float snapX (float t, bool free) const;
    float lfoValue (float px, float y) const;
    int pointAt (juce::Point<float> p) const;
    int bendHandleAt (juce::Point<float> p) const;
    juce::Rectangle<float> shapesPanelBounds() const noexcept;
    juce::Rectangle<float> chopRowBounds (int row) const noexcept;
    juce::Rectangle<float> hitRowBounds() const noexcept;

    // What a test or the window may look at.
    int getEditMode() const noexcept { return editMode; }
    DragMode getDragMode() const noexcept { return dragMode; }
    const std::vector<int>& getSelection() const noexcept { return selection; }
    int getHoverStep() const noexcept { return hoverStep; }
    bool isShowingShapes() const noexcept { return showShapes; }
    double getLengthBeats() const noexcept { return lengthBeats; }
    double getGapBeats() const noexcept { return gapBeats; }
    int getLastPlayheadX() const noexcept { return lastPlayheadX; }
    const StillLayer& getStillLayer() const noexcept { return stillLayer; }
    const std::vector<lft::Hit>& getHits() const noexcept { return hits; }

    // The controls, in the order of the control bar.
    struct Controls
    {
        juce::TextButton pointsButton { "POINTS" }, drawButton { "DRAW" }, stepButton { "STEP" }, lfoButton { "LFO" };
        juce::TextButton shapesButton { "SHAPES" }, previousShape { "<" }, nextShape { ">" };
        juce::TextButton laneLfoButton { "LFO ~" }, onButton { "ON" };
        juce::ComboBox grid;
    };

    juce::Component* midiDragSlot = nullptr;  // not owned; laid out only
    bool snapToGrid = true;
    std::function<void()> onChange;
    Controls controls;

    static constexpr float plotLeft = 88.0f;
    static constexpr float plotTop = 28.0f;
    static constexpr int hitRowsHeight = 89;  // the chop rows and the hit row under the plot, where the play head runs on
    static constexpr double insertGuardMs = 600.0;

    // What one paint reads at its start (CurveEditorPaintContext.h).
    struct PaintContext;

private:
    static constexpr int rateLevels = 9;  // ten levels k / 9 stand for the ten synced rates
    static constexpr int lastIndex = LaneCurves::laneSize - 1;
    static constexpr int numChopRows = LofterisAudioProcessor::numChopRows;
    static constexpr int shortDecay = 8;  // the chop kind that is always a segment of its own, one step long
    static constexpr int playheadDotReach = 10;  // the current lane's dot on the play head, its radius and a pixel
    static constexpr int playheadStripReach = 12;  // the play head's strip, each side of its line

    int shownLane() const noexcept;
    // How far the mouse is from where a press began, in whole pixels.
    static float pressDistance (const juce::MouseEvent& e, juce::Point<float> from);

    LofterisAudioProcessor& processor;
    // Keeps the embedded faces alive between paints, so a font call never loads one again.
    ui::TypefaceHold typefaces;
    std::vector<lft::Hit> hits;
    double lengthBeats = 32.0;
    double gapBeats = 0.5;
    juce::Point<float> lastPos, downPos;
    DragMode dragMode = DragMode::none;
    int anchorStep = 0, chopKind = 0, chopRow = 0;
    int hoverStep = -1;
    ChopSegment resizeSegment;
    double anchorBeat = 0.0;
    std::vector<lft::ChopStep> chopSnapshot;
    int editMode = pointsMode;
    int lastInsertIndex = -1;
    double lastInsertTime = 0.0;
    int lastPlayheadX = 0;  // the line's x when the play head was last taken while shown
    // Its position is the build's fraction, 0 .. 1. One strip per move: the paint copies what
    // lies under the head from the still layer only where its clip's bounds are strips the head
    // asked for, and two strips apart would be bounded by the plot between them.
    ui::MovingHead head { ui::MovingHead::alwaysOneStrip };
    StillLayer stillLayer { true };
    bool showShapes = false;
    std::vector<CurvePoint> points, pointsAtPress;
    std::vector<int> selection;
    int bendSegment = -1, pendingRow = 0;
    float bendStart = 0.0f;
    juce::Rectangle<float> rubberBand;

    void buildControls();
    void modeButtonClicked (int mode, juce::Button& b);
    void changed();
    bool plotIsEmpty() const noexcept;
    bool inPlotZone (juce::Point<float> p) const noexcept;
    bool snapsToRateLevels() const;
    void setHoverStep (int step);
    void applyShape (int shape);
    void writeValue (int index, float value);

    // Lane gestures.
    void shapesPanelDown (juce::Point<float> p);
    void laneDown (const juce::MouseEvent& e);
    void pointsDown (const juce::MouseEvent& e);
    void movePointsDrag (const juce::MouseEvent& e);
    void bendDrag (const juce::MouseEvent& e);
    void bandDrag (const juce::MouseEvent& e);
    void insertPointUp (const juce::MouseEvent& e);
    void drawStroke (juce::Point<float> p);
    void fillCell (juce::Point<float> p);

    // Hit and chop rows.
    void chopLabelDown (const juce::MouseEvent& e, int row);
    void chopCellsDown (const juce::MouseEvent& e, int row);
    void hitRowDown (const juce::MouseEvent& e);
    void rowsDrag (const juce::MouseEvent& e);
    void pendingMenuUp();
    bool overChopEdge (juce::Point<float> p) const;
    int buildSteps() const noexcept;
    ChopSegment chopEdgeNear (int row, float x) const;
    void chopsDrag (const juce::MouseEvent& e);
    void resizeChopDrag (float x);
    void hitsDrag (float x);
    void reloadHits();

    // Painting, layer by layer (CurveEditorPaint*.cpp); everything but the play head and the
    // shapes panel, in order.
    void paintUnderPlayhead (juce::Graphics& g, const PaintContext& c);
    // Where the play head stands now (nowhere while the host is stopped); the paint draws the
    // place the last tick took instead.
    ui::MovingHead::Place playheadNow() const;
    void retakePlayhead();
    void paintGrid (juce::Graphics& g, const PaintContext& c) const;
    void paintGuides (juce::Graphics& g, const PaintContext& c) const;
    void paintBuildEnd (juce::Graphics& g, const PaintContext& c) const;
    void paintMainLfo (juce::Graphics& g, const PaintContext& c) const;
    void paintLaneLine (juce::Graphics& g, const PaintContext& c) const;
    void paintLaneLfo (juce::Graphics& g, const PaintContext& c) const;
    void paintPoints (juce::Graphics& g, const PaintContext& c);
    void paintChopRows (juce::Graphics& g, const PaintContext& c) const;
    void paintHitRow (juce::Graphics& g, const PaintContext& c) const;
    void paintPlayhead (juce::Graphics& g, const PaintContext& c) const;
    void paintShapesPanel (juce::Graphics& g, const PaintContext& c) const;
    void paintTitle (juce::Graphics& g, const PaintContext& c) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveEditor)
};
