#pragma once

#include "editor/Theme.h"
#include "editor/build/CurveEditor.h"
#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"

// What one paint of the curve editor reads, once at its start, and the geometry every layer
// shares. The column range is the part of the plot inside the clip, widened by what the widest
// stroke needs, so a play-head strip repaint evaluates a few dozen columns, not the whole plot.
struct CurveEditor::PaintContext
{
    int lane = 0;
    juce::Colour lc;
    const ui::Theme* theme = nullptr;
    EngineParams params;
    LaneCurves curves;
    double bpm = 126.0;
    bool synced = false, on = true;
    float pw = 0, ph = 0, right = 0, bottom = 0, hitBottom = 0;
    double length = 32.0, gap = 0.0, drop = 32.0, ppb = 1.0;
    juce::Rectangle<int> clip;
    int firstColumn = 0, lastColumn = -1;  // plot columns 0 .. pw - 1 to evaluate, inclusive
    double playhead = 0.0;                  // the play head's place in the build, 0 .. 1

    juce::Colour colour (int role) const { return (*theme)[role]; }
    float xOf (double beat) const { return CurveEditor::plotLeft + (float) (beat / length * pw); }
    bool clipTouches (float x0, float x1) const { return x1 >= (float) clip.getX() && x0 <= (float) clip.getRight(); }
};

// A polyline kept as short paths. A wave that zigzags across the whole plot costs the rasteriser
// several times more as one path (every scanline sorts every edge) than as pieces of a few dozen
// columns. Pieces share their end points, so the line stays unbroken; the caller breaks it at
// fixed columns, so a strip repaint draws the same pieces as a full paint.
class PolylinePieces
{
public:
    static constexpr int columnsPerPiece = 16;

    void breakHere() noexcept { broken = true; }

    // Goes on from p without drawing up to it: the next point starts a new piece there.
    void jumpTo (juce::Point<float> p) noexcept
    {
        last = p;
        hasLast = broken = true;
    }

    void add (juce::Point<float> p)
    {
        if (! hasLast)
            pieces.emplace_back().startNewSubPath (p);
        else if (broken)
        {
            auto& piece = pieces.emplace_back();
            piece.startNewSubPath (last);
            piece.lineTo (p);
        }
        else
            pieces.back().lineTo (p);
        broken = false;
        hasLast = true;
        last = p;
    }

    void stroke (juce::Graphics& g, const juce::PathStrokeType& type) const
    {
        for (const auto& piece : pieces)
            g.strokePath (piece, type);
    }

private:
    std::vector<juce::Path> pieces;
    juce::Point<float> last;
    bool hasLast = false, broken = false;
};

// Anti-aliased one-pixel-wide fills drawn as whole-pixel rectangles, which the software renderer
// fills directly; a fractional rectangle or a line goes through an edge table each, and the plot
// draws a thousand of them.
namespace curvepaint
{
// The column x .. x + 1 (x whole) from top to bottom, its end pixels by their coverage.
void fillColumn (juce::Graphics& g, juce::Colour colour, int x, float top, float bottom);
// A vertical line one pixel thick centred on x, from top to bottom (whole pixels).
void verticalLine (juce::Graphics& g, juce::Colour colour, float x, int top, int bottom);
} // namespace curvepaint
