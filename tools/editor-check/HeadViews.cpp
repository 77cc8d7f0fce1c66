#include "tools/editor-check/HeadViews.h"

#include "editor/EditorLayout.h"
#include "editor/pages/pattern/PatternLayout.h"

#include <algorithm>
#include <cmath>

namespace editorcheck
{
namespace
{
// The views' own geometry, as their paint code lays it out (the editor's layout and the PATTERN
// page's panels come from the shared layout functions; what lies inside a view is repeated here).
namespace grid
{
// HitGrid: the grid area is (left, top, width - left - rightInset, height - top - bottomInset),
// eight rows of one bar each; the head is 2 px wide and as tall as its row.
constexpr int left = 50, top = 20, rightInset = 6, bottomInset = 4, rows = 8;
// The head: white at 0xd9 (>= 215), 2 px wide off the pixel grid, so that its edge columns show
// it at about half that; the paint-grid lines: white at 0x38 (about 70 over the cells).
constexpr int minBrightness = 140, faintBrightness = 85;
} // namespace grid

namespace rate
{
// RateLane: the lane area is (8, 22, width - 16, height - 28); the head is 1 px wide at
// 8 + share x lane width, from y = 10 to the area's bottom.
constexpr int edge = 8, top = 22, bottomInset = 6;
// The head is white at 0xd9 (>= 215), but under the "not in use" veil that covers the lane while
// the rate pattern is not in force it shows at about 105; the bar lines show at most about 45.
constexpr int minBrightness = 75;
} // namespace rate

namespace roll
{
// ChopBigView: the roll in the window at (22, 42 + row 28 + gap 6), width - 44 wide and
// height - 94 high (zoom 1). GateRoll: the head 1 px wide at share x width, from y = 22 over
// height - 26 rows.
constexpr int x = 22, y = 76, widthTrim = 44, heightTrim = 94;
constexpr int top = 22, heightTrimOfHead = 26;
constexpr int minBrightness = 150;  // the head: white at 0xcc (>= 205); bar lines: white at 0x59 (< 110)
} // namespace roll

namespace curve
{
// CurveEditor: the plot from (88, 28), width - 102 wide and height - 126 high; the head 1 px wide
// at 88 + share x plot width, from the plot's top to 89 px under its bottom (the chop and hit rows).
constexpr int plotLeft = 88, plotTop = 28, widthTrim = 102, heightTrim = 126, rowsUnderPlot = 89;
constexpr int minBrightness = 150;  // the head: white at 0.8 (>= 205); bar and beat lines: far dimmer
} // namespace curve

// A band's rows, kept a pixel inside the head's ends (an anti-aliased end is half lit).
HeadBand bandOf (int left, int right, double top, double bottom, int minBrightness, int faintBrightness = 0)
{
    return { left, right, (int) std::ceil (top) + 1, (int) std::floor (bottom) - 1, minBrightness, faintBrightness };
}

screen::Area onScreen (juce::Rectangle<int> r, juce::Point<int> origin)
{
    return { r.getX() + origin.x, r.getY() + origin.y, r.getWidth(), r.getHeight() };
}

// The grid's lanes: one per row; a row past the build's end shows nothing of it.
ViewPlace gridPlace (juce::Rectangle<int> page, juce::Point<int> origin, int bars)
{
    const auto content = patternPanelContent (patternPanelsFor (page.getWidth(), page.getHeight()).hits);
    const auto component = content + page.getPosition();
    ViewPlace place { onScreen (component, origin), {} };
    const double width = std::max (component.getWidth() - grid::left - grid::rightInset, 0);
    const double height = std::max (component.getHeight() - grid::top - grid::bottomInset, 0);
    const double rowHeight = height / grid::rows;
    for (int row = 0; row < grid::rows; ++row)
    {
        HeadLane lane;
        lane.band = bandOf (grid::left, grid::left + (int) width + 2, grid::top + row * rowHeight,
                            grid::top + (row + 1) * rowHeight, grid::minBrightness, grid::faintBrightness);
        lane.spanPx = width;
        const double share = 1.0 / std::max (bars, 1);
        lane.fromShare = row < bars ? row * share : 1.0;
        lane.toShare = row < bars ? (row + 1) * share : 1.0;
        place.lanes.push_back (lane);
    }
    return place;
}

ViewPlace rateLanePlace (juce::Rectangle<int> page, juce::Point<int> origin)
{
    const auto content = patternPanelContent (patternPanelsFor (page.getWidth(), page.getHeight()).rate);
    const auto component = patternRateLaneBounds (content) + page.getPosition();
    const int width = std::max (component.getWidth() - 2 * rate::edge, 0);
    const int bottom = std::max (component.getHeight() - rate::bottomInset, rate::top);
    HeadLane lane;
    lane.band = bandOf (rate::edge, rate::edge + width + 1, rate::top, bottom, rate::minBrightness);
    lane.spanPx = width;
    return { onScreen (component, origin), { lane } };
}

ViewPlace gateRollPlace (screen::Area window)
{
    const int width = std::max (window.width - roll::widthTrim, 0), height = std::max (window.height - roll::heightTrim, 0);
    HeadLane lane;
    lane.band = bandOf (0, width, roll::top, roll::top + std::max (height - roll::heightTrimOfHead, 0), roll::minBrightness);
    lane.spanPx = width;
    return { { window.x + roll::x, window.y + roll::y, width, height }, { lane } };
}

ViewPlace curvePlace (juce::Rectangle<int> component, juce::Point<int> origin)
{
    const int width = std::max (component.getWidth() - curve::widthTrim, 0);
    const int plotBottom = curve::plotTop + std::max (component.getHeight() - curve::heightTrim, 0);
    HeadLane lane;
    lane.band = bandOf (curve::plotLeft, curve::plotLeft + width + 1, curve::plotTop, plotBottom + curve::rowsUnderPlot,
                        curve::minBrightness);
    lane.spanPx = width;
    return { onScreen (component, origin), { lane } };
}
} // namespace

std::optional<HeadView> headViewNamed (const juce::String& name)
{
    for (auto view : { HeadView::grid, HeadView::rateLane, HeadView::gateRoll, HeadView::curve })
        if (name == nameOf (view))
            return view;
    return std::nullopt;
}

const char* nameOf (HeadView view)
{
    switch (view)
    {
        case HeadView::grid: return "grid";
        case HeadView::rateLane: return "ratelane";
        case HeadView::gateRoll: return "gateroll";
        case HeadView::curve: return "curve";
    }
    return "";
}

int pageOf (HeadView view)
{
    return view == HeadView::curve ? 0 : 1;
}

namespace
{
// The place with a few pixels of what lies around it in the grab, so that a head on the view's
// edge has its sides to stand out from.
ViewPlace withMargin (ViewPlace place)
{
    const int left = std::min (place.area.x, headrule::sidePx + 1), top = std::min (place.area.y, headrule::sidePx + 1);
    place.area = { place.area.x - left, place.area.y - top, place.area.width + left + headrule::sidePx + 1,
                   place.area.height + top + headrule::sidePx + 1 };
    for (auto& lane : place.lanes)
    {
        lane.band.left += left;
        lane.band.right += left;
        lane.band.top += top;
        lane.band.bottom += top;
    }
    return place;
}

ViewPlace placeInView (HeadView view, const ui::EditorLayout& layout, juce::Point<int> editorOrigin, int bars,
                       std::optional<screen::Area> bigWindow)
{
    switch (view)
    {
        case HeadView::grid: return gridPlace (layout.fullPage, editorOrigin, bars);
        case HeadView::rateLane: return rateLanePlace (layout.fullPage, editorOrigin);
        case HeadView::gateRoll: return bigWindow ? gateRollPlace (*bigWindow) : ViewPlace {};
        case HeadView::curve: return curvePlace (layout.curveEditor, editorOrigin);
    }
    return {};
}
} // namespace

ViewPlace placeOf (HeadView view, juce::Point<int> editorOrigin, juce::Rectangle<int> editorSize, int bars,
                   std::optional<screen::Area> bigWindow)
{
    const auto layout = ui::computeEditorLayout (editorSize.getWidth(), editorSize.getHeight(), {});
    return withMargin (placeInView (view, layout, editorOrigin, bars, bigWindow));
}

std::vector<PlacedLine> placedLines (const screen::Grab& grab, const ViewPlace& place)
{
    std::vector<PlacedLine> found;
    for (size_t i = 0; i < place.lanes.size(); ++i)
    {
        const auto& lane = place.lanes[i];
        for (const auto& line : findHeadLines (grab, lane.band))
        {
            const double along = lane.spanPx > 0.0 ? (line.centre() - lane.band.left) / lane.spanPx : 0.0;
            const double share = lane.fromShare + std::clamp (along, 0.0, 1.0) * (lane.toShare - lane.fromShare);
            found.push_back ({ (int) i, line, share });
        }
    }
    return found;
}
} // namespace editorcheck
