/*
 * Computes every rectangle of the editor from the window size alone, top to bottom: the top strip
 * of tabs, meters and preset bar, then a content block split into an upper band (slots, drag tile,
 * animation, build combos) and a lower band (lane bar, curve editor, bomber panel, knob row). The
 * lay functions all write into one EditorLayout, and layBomberPanel reads the bomberArea that
 * layLowerBand stored just before calling it. Lengths are handed out through Cutter and clamped
 * with jmin and jmax, so a window too small for the nominal sizes yields empty rectangles instead
 * of negative widths.
 */
#include "editor/EditorLayout.h"

namespace ui
{
namespace
{
using Rect = EditorLayout::Rect;

constexpr int margin = 16;
constexpr int stripHeight = 42;
constexpr int tabTop = 22;
constexpr int tabGap = 4;
constexpr int stripGap = 8;
constexpr int metersWidth = 226;
constexpr int topKnob = 38;
constexpr int titleWidth = 166;
constexpr int presetBarMax = 600;
constexpr int upperBandMax = 190;
constexpr int slotsWidthMax = 330;
constexpr int dragOutWidthMax = 200;
constexpr int dragOutHeightMax = 118;
constexpr int animationWidthMax = 220;
constexpr int lockWidthMax = 58;
constexpr int labelLine = 18;
constexpr int controlLine = 28;
constexpr int bottomRowsMax = 150;
constexpr int bomberWidthMax = 390;
constexpr int bomberKnobMax = 112;
constexpr int knobLabelMax = 17;
constexpr int laneSwitchWidth = 20;
constexpr int laneSwitchHeight = 18;

// Cuts pieces off a length, never more than what is left.
struct Cutter
{
    int left;
    // The wanted size is clamped to [0, left], and a negative left counts as 0: with left = 30,
    // take (40) returns 30 and leaves 0, and a later take (10) returns 0.
    int take (int wanted) { const int n = juce::jlimit (0, juce::jmax (0, left), wanted); left -= n; return n; }
};

// Right-aligned cell of at most `wanted` pixels in a line; the line keeps the rest.
Rect takeRight (Rect& line, int wanted)
{
    return line.removeFromRight (juce::jlimit (0, line.getWidth(), wanted));
}

void layTopStrip (EditorLayout& l, int aw, int t)
{
    // Tabs are laid from the right edge leftwards, so page 6 ends up rightmost; page 5 is left out
    // and keeps an empty rectangle.
    constexpr int tabOrder[] = { 6, 4, 3, 2, 1, 0 };
    int right = margin + aw;
    Cutter strip { aw };
    for (int page : tabOrder)
    {
        const int w = strip.take (tabWidths[page]);
        right -= w;
        // Tabs hang from tabTop and are 12 pixels shorter than the strip; a strip of 12 or less
        // gives them no height.
        l.tabs[(size_t) page] = { right, tabTop, w, juce::jmax (0, t - 12) };
        right -= strip.take (tabGap);
    }
    right -= strip.take (stripGap);

    const int mw = strip.take (metersWidth);
    right -= mw;
    l.metersArea = { right, margin, mw, t };
    const int knobY = margin + (t - topKnob) / 2;
    // The comp knob is centred in the first 40 pixels of the meters area and the ceiling knob in a
    // slot starting 112 pixels in; c shrinks that slot when the meters area is narrower than 152.
    l.compKnob = { right + (juce::jmin (mw, 40) - topKnob) / 2, knobY, topKnob, topKnob };
    const int c = juce::jlimit (0, 40, mw - 112);
    l.ceilingKnob = { right + 112 + (c - topKnob) / 2, knobY, topKnob, topKnob };
    right -= strip.take (stripGap);

    const int space = juce::jmax (0, right - (margin + titleWidth));
    const int pw = juce::jmin (space, presetBarMax);
    // The bar is at most 600 wide and centred between the title and the meters. At width 1200: aw
    // = 1168, the six tabs, their gaps and the meters use 568 pixels from the right, right = 616,
    // space = 434, so the bar is 434 wide at x = 182.
    l.presetBar = { margin + titleWidth + (space - pw) / 2, margin, pw, stripHeight };
}

// One row of the control columns: the label line on top, the control line under it.
struct ControlRow
{
    Rect labelLine, controlLine;
};

ControlRow splitRow (int x, int y, int w, int h)
{
    Cutter c { h };
    // A short row loses its control line before its label line.
    const int lh = c.take (labelLine);
    const int chh = c.take (controlLine);
    return { { x, y, w, lh }, { x, y + lh, w, chh } };
}

void layBuildControls (EditorLayout& l, int x0, int cw, int y0, int ub)
{
    const int half = cw / 2;
    // Halves under 9 give column 1 no width, keeping half - 8 from going negative; each column is
    // inset 4 pixels on both sides.
    const int c1x = x0 + 4, c1 = half < 9 ? 0 : half - 8;
    const int c2x = x0 + half + 4, c2 = juce::jmax (0, cw - half - 8);

    Cutter rows { ub };
    const int third = ub / 3;
    // The third row takes the remainder, so ub = 190 gives rows of 63, 63 and 64.
    const int h1 = rows.take (third), h2 = rows.take (third), h3 = rows.left;
    const int y1 = y0, y2 = y0 + h1, y3 = y2 + h2;

    using C = EditorLayout::Combo;
    auto place = [&l] (C which, Rect labelRect, Rect comboRect)
    {
        l.comboLabels[(size_t) which] = labelRect;
        l.combos[(size_t) which] = comboRect;
    };

    // Column 1: pattern with its lock, line shape, drop gap with the tail toggle.
    auto r1 = splitRow (c1x, y1, c1, h1);
    // The lock is cut off the label line before place stores it, so the pattern label keeps only
    // what the lock leaves.
    l.patternLock = takeRight (r1.labelLine, juce::jmin (c1, lockWidthMax));
    place (C::pattern, r1.labelLine, r1.controlLine);
    const auto r2 = splitRow (c1x, y2, c1, h2);
    place (C::lineShape, r2.labelLine, r2.controlLine);
    auto r3 = splitRow (c1x, y3, c1, h3);
    l.tailToggle = takeRight (r3.labelLine, juce::jmin (c1, lockWidthMax));
    place (C::dropGap, r3.labelLine, r3.controlLine);

    // Column 2: length with its lock beside the start offset, tape stop, end fill.
    auto s1 = splitRow (c2x, y1, c2, h1);
    // The start combo takes two fifths of column 2, at most 100, and the length combo what is left
    // after an 8-pixel gap: with c2 = 200, s = 80 and lw = 112.
    const int s = juce::jmin (100, (2 * c2) / 5, c2);
    place (C::start, takeRight (s1.labelLine, s), takeRight (s1.controlLine, s));
    const int lw = c2 - s - juce::jmin (c2 - s, 8);
    auto lengthLabel = s1.labelLine.withWidth (lw);
    l.lengthLock = takeRight (lengthLabel, juce::jmin (lw, lockWidthMax));
    place (C::length, lengthLabel, s1.controlLine.withWidth (lw));
    const auto s2 = splitRow (c2x, y2, c2, h2);
    place (C::tapeStop, s2.labelLine, s2.controlLine);
    const auto s3 = splitRow (c2x, y3, c2, h3);
    place (C::endFill, s3.labelLine, s3.controlLine);
}

void layUpperBand (EditorLayout& l, int aw, int y0, int ub)
{
    const int sw = juce::jmin (aw, slotsWidthMax);
    const int g1 = juce::jmin (aw - sw, 12);
    // o is the width left after the slots and a gap of up to 12, shared by the combos, the
    // animation and the drag column.
    const int o = aw - sw - g1;
    l.sampleSlots = { margin, y0, sw, ub };

    const int dw = juce::jmin (o, dragOutWidthMax);
    Cutter column { ub };
    // The drag column stacks the tile (up to 118), a 10-pixel gap, the preview toggle (26) and the
    // MIDI toggle (24); in a short band the lower pieces shrink to nothing first.
    const int dh = column.take (dragOutHeightMax);
    l.dragOutButton = { margin + aw - dw, y0, dw, dh };
    const int gap = column.take (10);
    const int ph = column.take (26);
    l.previewToggle = { margin + aw - dw, y0 + dh + gap, dw, ph };
    l.midiOnlyToggle = { margin + aw - dw, y0 + dh + gap + ph, dw, column.take (24) };

    // At width 1200: sw = 330, g1 = 12, o = 826, dw = 200, mid = 614, the animation gets 220 at
    // the right of mid and the combos cw = 382.
    const int mid = o - dw - juce::jmin (o - dw, 12);
    const int jw = juce::jmin (mid, animationWidthMax);
    l.djAnimation = { margin + sw + g1 + mid - jw, y0, jw, ub };

    const int cw = mid - jw - juce::jmin (mid - jw, 12);
    layBuildControls (l, margin + sw + g1, cw, y0, ub);
}

void layBomberPanel (EditorLayout& l)
{
    const auto a = l.bomberArea;
    const int bw = a.getWidth(), br = a.getHeight();
    // Six pixels of padding above and below; a panel under 13 pixels high has no inner height.
    const int inner = br < 13 ? 0 : br - 12;
    const int head = juce::jmin (inner, 24);
    const int rowH = (inner - head) / 3;
    const int kb = juce::jmax (0, juce::jmin (bw - 20, bomberKnobMax));
    l.bomberKnob = { a.getX() + 10, a.getY() + head + 6, kb, inner - head };

    const int rest = bw - 20 - kb;
    const int gap = juce::jmin (rest, 8);
    const int colW = (rest - gap) / 2;
    const int cell = rest - gap < 10 ? 0 : colW - 4;
    // The toggle takes about 52% of a column less about 2 pixels: a 390-wide panel gives rest =
    // 258, colW = 125, cell = 121, tw = 62, and the bar gets the other 59.
    const int tw = juce::jmax (0, juce::jmin (cell, (52 * colW - 208) / 100));
    for (int k = 0; k < 6; ++k)
    {
        // k runs down the first column and then the second: k 0-2 are the left rows, k 3-5 the
        // right rows.
        const int column = k / 3, row = k % 3;
        const Rect toggle { a.getX() + 12 + kb + gap + column * colW, a.getY() + head + row * rowH + 9, tw,
                            rowH < 7 ? 0 : rowH - 6 };
        l.bomberToggles[(size_t) k] = toggle;
        l.bomberBars[(size_t) k] = { toggle.getX() + tw, a.getY() + head + row * rowH + 10, cell - tw,
                                     juce::jmax (0, rowH - 8) };
    }
}

void layKnobRow (EditorLayout& l, int kw, int yb, int br, const std::vector<bool>& hasSwitch)
{
    const int n = (int) hasSwitch.size();
    // An empty list leaves knobRow empty and avoids the division by zero below.
    if (n == 0)
        return;
    // Every cell is kw / n wide; the remainder of the division stays unused at the right end.
    const int cell = kw / n;
    const int ll = juce::jmax (0, juce::jmin (br - 8, knobLabelMax));
    Cutter row { kw };
    int x = margin;
    for (bool withSwitch : hasSwitch)
    {
        const int w = row.take (cell);
        const int inner = w < 3 ? 0 : w - 2;
        EditorLayout::KnobCell c;
        c.label = { x + 1, yb + 4, inner, ll };
        c.knob = { x + 1, yb + 4 + ll, inner, juce::jmax (0, br - 8 - ll) };
        if (withSwitch)
        {
            c.laneSwitch = { x + 3, yb + 4, laneSwitchWidth, laneSwitchHeight };
            // The label moves right by the switch's width so the two do not overlap; the knob
            // keeps the full cell.
            c.label = { c.label.getX() + laneSwitchWidth, c.label.getY(), juce::jmax (0, inner - laneSwitchWidth), ll };
        }
        // knobRow is only appended to, which holds because computeEditorLayout starts from a fresh
        // EditorLayout on every call.
        l.knobRow.push_back (c);
        x += w;
    }
}

void layLowerBand (EditorLayout& l, int aw, int yTop, int lh, const std::vector<bool>& hasSwitch)
{
    Cutter band { lh };
    int y = yTop + band.take (10);
    const int barH = band.take (30);
    l.laneBar = { margin, y, aw, barH };
    y += barH + band.take (6);
    const int r = band.left;
    // The bottom rows take at most 150 pixels at the bottom of what is left; the curve editor gets
    // the space above them less a gap of up to 10.
    const int br = juce::jmin (r, bottomRowsMax);
    const int yb = y + r - br;
    l.curveEditor = { margin, y, aw, r - br - juce::jmin (r - br, 10) };

    const int bw = juce::jmin (aw, bomberWidthMax);
    l.bomberArea = { margin + aw - bw, yb, bw, br };
    layBomberPanel (l);
    // The knob row takes the width left of the bomber panel, less a gap of up to 12.
    const int kw = (aw - bw) - juce::jmin (aw - bw, 12);
    layKnobRow (l, kw, yb, br, hasSwitch);
}
} // namespace

EditorLayout computeEditorLayout (int width, int height, const std::vector<bool>& knobHasSwitch)
{
    EditorLayout l;
    // A 16-pixel margin on every side; the strip takes up to 42 pixels and the content block
    // starts 10 below it.
    const int aw = juce::jmax (0, width - 2 * margin);
    const int ah = juce::jmax (0, height - 2 * margin);
    const int t = juce::jmin (ah, stripHeight);
    layTopStrip (l, aw, t);

    Cutter block { ah - t };
    const int y0 = margin + t + block.take (10);
    const int ch = block.left;
    l.fullPage = { margin, y0, aw, ch };
    // The upper band is at most 190 high; the LFO page covers exactly that band while fullPage
    // covers the whole block.
    const int ub = juce::jmin (ch, upperBandMax);
    l.lfoPage = { margin, y0, aw, ub };
    layUpperBand (l, aw, y0, ub);
    layLowerBand (l, aw, y0 + ub, ch - ub, knobHasSwitch);
    return l;
}
} // namespace ui
