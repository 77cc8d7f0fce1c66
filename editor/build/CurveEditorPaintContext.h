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

    juce::Colour colour (int role) const { return (*theme)[role]; }
    float xOf (double beat) const { return CurveEditor::plotLeft + (float) (beat / length * pw); }
    bool clipTouches (float x0, float x1) const { return x1 >= (float) clip.getX() && x0 <= (float) clip.getRight(); }
};
