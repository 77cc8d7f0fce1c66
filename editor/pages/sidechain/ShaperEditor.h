#pragma once

#include "editor/Fonts.h"
#include "editor/pages/common/CurvePointEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LofterisAudioProcessor;

// The drawing surface of one sidechain duck shape: 256 volume values (0 silent, 1 full) over
// one cycle of the sidechain rate, edited with four tools, replaced from the SHAPES overlay or
// the shape menu, or transformed. It keeps no copy of the curve: every edit stores single
// values into the processor's `sidechainShapes` and marks the shape as no classic one. The
// SIDECHAIN page sets the band, tool, grid and overlay flag. Message thread only.
class ShaperEditor : public juce::Component
{
public:
    enum Tool { pointsTool = 0, drawTool = 1, lineTool = 2, stepTool = 3 };

    explicit ShaperEditor (LofterisAudioProcessor& p);
    ~ShaperEditor() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    // Writes the tool's values between two pointer positions into the active band.
    void drawSamples (juce::Point<float> from, juce::Point<float> to);
    // A shape menu result: 1..29 a curve shape (id - 1), 300..307 a transform, anything else
    // (0 for a dismissed menu) nothing; onChange follows in every case.
    void applyMenuItem (int id);
    // Opens the shape menu at the mouse; its result goes to applyMenuItem.
    void showShapeMenu();
    // Fills the active band with curve shape 0..28 (one cycle of it).
    void applyShape (int shape);
    // Turns the active band upside down (v becomes 1 - v).
    void invertActiveBand();
    // Gives the other bands the active band's values.
    void copyActiveBandToOthers();

    // `selectedBand` while multiband is on, else band 0.
    int activeBand() const;
    // "scMulti" is on. Read from the parameter itself, which holds the new value while its
    // listeners (the toggle's attachment among them) still run; the state's raw value follows
    // only after them.
    static bool multibandOn (const LofterisAudioProcessor& p);

    // Geometry, in this component's pixels: the plot (12, 10, pw, ph) and the SHAPES overlay.
    juce::Rectangle<float> plotArea() const noexcept;
    juce::Rectangle<float> overlayArea() const noexcept;
    // The shapeMenuOrder position under a click in the overlay, or -1 for none.
    int overlayEntryAt (juce::Point<float> pos) const noexcept;
    // The tile of shapeMenuOrder position k inside the overlay.
    juce::Rectangle<float> overlayTile (int k) const noexcept;

    // Where the play head stands in the cycle, 0..1 (below 1), for a host beat and an "scLen"
    // index (clamped to 0..7); negative beats of a count-in wrap into the cycle as well.
    static float cyclePhase (double hostBeat, int lengthIndex) noexcept;

    int selectedBand = 0;
    int tool = pointsTool;
    int gridSteps = 16;
    bool shapesOpen = false;
    std::function<void()> onChange;

    static constexpr int numSamples = 256;
    static constexpr int overlayColumns = 7;

private:
    struct Geometry;

    void setUpPointEditor();
    bool plotTakesEdits() const noexcept;
    int indexAt (float x) const noexcept;
    float valueAt (float y) const noexcept;
    void storeValue (int band, int index, float value);
    void changed();

    void paintGrid (juce::Graphics& g, const Geometry& geo) const;
    void paintCurve (juce::Graphics& g, const Geometry& geo, juce::Colour colour) const;
    void paintOverlay (juce::Graphics& g, const Geometry& geo, juce::Colour colour) const;
    void paintPlayhead (juce::Graphics& g, const Geometry& geo) const;
    void paintAxisLabels (juce::Graphics& g, const Geometry& geo) const;

    LofterisAudioProcessor& processor;
    juce::Point<float> lastPos, startPos;
    bool lineDrag = false;
    bool pointDrag = false;
    // The press closed the overlay: the rest of that gesture draws nothing.
    bool overlayPress = false;
    // Keeps the embedded faces alive between paints.
    ui::TypefaceHold typefaces;
    // The POINTS tool: control points fitted to the active band, rendered back into it.
    CurvePointEditor pointEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShaperEditor)
};

// The shape menu: a "Shape" sub-menu of the menu's curve shapes (id shape + 1), then the eight
// transforms (ids 300..307).
juce::PopupMenu buildShaperMenu();

namespace shaperMenuIds
{
enum : int
{
    firstShape = 1,
    lastShape = 29,
    firstTransform = 300,
    lastTransform = 307
};
} // namespace shaperMenuIds
