#pragma once

#include "tools/editor-check/HeadLines.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>
#include <vector>

namespace editorcheck
{
// The views whose play heads the tool counts.
enum class HeadView
{
    grid,      // the PATTERN page's hit grid: one row a bar, eight rows a page
    rateLane,  // the PATTERN page's hit-rate lane: the whole build left to right
    gateRoll,  // the big hit-pattern window's roll (the rate lane's expand box opens it)
    curve      // the BUILD page's curve editor, with its chop and hit rows
};

std::optional<HeadView> headViewNamed (const juce::String& name);
const char* nameOf (HeadView view);
// The editor page that shows the view (the gate roll's window opens from the PATTERN page).
int pageOf (HeadView view);

// One band of a view in which a head runs: the part of the build it shows, from `fromShare` to
// `toShare` of the build's length, spread from the band's left edge over `spanPx` columns.
struct HeadLane
{
    HeadBand band;
    double fromShare = 0.0, toShare = 1.0;
    double spanPx = 0.0;
};

// Where a view is on the screen and where its head runs: the area to grab, and its lanes in the
// grab's pixels (the grid's rows past the build's end show no head: their share is empty).
struct ViewPlace
{
    screen::Area area;
    std::vector<HeadLane> lanes;
};

// Where the editor's views lie for an editor of `editorSize` whose top-left corner is at
// `editorOrigin` on the screen, with a build of `bars` bars. The gate roll's place is worked out
// from its window's area (`bigWindow`), the others from the editor's layout.
ViewPlace placeOf (HeadView view, juce::Point<int> editorOrigin, juce::Rectangle<int> editorSize, int bars,
                   std::optional<screen::Area> bigWindow);

// A line seen in a grab: which lane, where in the build (0..1 of its length).
struct PlacedLine
{
    int lane = 0;
    HeadLine line;
    double share = 0.0;
};

std::vector<PlacedLine> placedLines (const screen::Grab& grab, const ViewPlace& place);
} // namespace editorcheck
