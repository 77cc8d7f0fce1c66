#include "tools/editor-check/HeadViews.h"

#include "editor/EditorLayout.h"
#include "editor/build/CurveEditor.h"
#include "editor/pages/pattern/ChopBigView.h"
#include "editor/pages/pattern/GateRoll.h"
#include "editor/pages/pattern/HitGrid.h"
#include "editor/pages/pattern/PatternLayout.h"
#include "editor/pages/pattern/RateLane.h"

#include <algorithm>
#include <cmath>

namespace editorcheck
{
namespace
{
// How bright each view's head shows at least, between the brightest line of the view that is not
// a head and the dimmest head it draws. Where each view lies, and its plot or rows in it, come
// from the editor's layout and from the views' own geometry.
namespace grid
{
// The head: white at 0xd9 (>= 215), drawn off the pixel grid, so that its edge columns show it
// at about half that; the paint-grid lines: white at 0x38 (about 70 over the cells).
constexpr int minBrightness = 140, faintBrightness = 85;
} // namespace grid

namespace rate
{
// The head is white at 0xd9 (>= 215), but under the "not in use" veil that covers the lane while
// the rate pattern is not in force it shows at about 105; the bar lines show at most about 45.
constexpr int minBrightness = 75;
} // namespace rate

namespace roll
{
constexpr int minBrightness = 150;  // the head: white at 0xcc (>= 205); bar lines: white at 0x59 (< 110)
} // namespace roll

namespace curve
{
constexpr int minBrightness = 150;  // the head: white at 0.8 (>= 205); bar and beat lines: far dimmer
} // namespace curve

// The rate lane's, the gate roll's and the curve editor's heads are 1 px wide.
constexpr int thinHeadPx = 1;

// A band's rows, kept a pixel inside the head's ends (an anti-aliased end is half lit).
HeadBand bandOf (int left, int right, double top, double bottom, int minBrightness, int faintBrightness = 0)
{
    return { left, right, (int) std::ceil (top) + 1, (int) std::floor (bottom) - 1, minBrightness, faintBrightness };
}

screen::Area onScreen (juce::Rectangle<int> r, juce::Point<int> origin)
{
    return { r.getX() + origin.x, r.getY() + origin.y, r.getWidth(), r.getHeight() };
}

// The grid's lanes: one per row, one bar a row; a row past the build's end shows nothing of it.
// The head is as tall as its row.
ViewPlace gridPlace (juce::Rectangle<int> page, juce::Point<int> origin, int bars)
{
    const auto content = patternPanelContent (patternPanelsFor (page.getWidth(), page.getHeight()).hits);
    const auto component = content + page.getPosition();
    ViewPlace place { onScreen (component, origin), {} };
    const auto area = HitGrid::gridAreaFor (component.getWidth(), component.getHeight());
    const double rowHeight = (double) area.getHeight() / HitGrid::barsPerPage;
    for (int row = 0; row < HitGrid::barsPerPage; ++row)
    {
        HeadLane lane;
        lane.band = bandOf ((int) area.getX(), (int) (area.getRight() + HitGrid::playheadWidth), area.getY() + row * rowHeight,
                            area.getY() + (row + 1) * rowHeight, grid::minBrightness, grid::faintBrightness);
        lane.spanPx = area.getWidth();
        const double share = 1.0 / std::max (bars, 1);
        lane.fromShare = row < bars ? row * share : 1.0;
        lane.toShare = row < bars ? (row + 1) * share : 1.0;
        place.lanes.push_back (lane);
    }
    return place;
}

// The head runs over the lane area (and the hit marks above it).
ViewPlace rateLanePlace (juce::Rectangle<int> page, juce::Point<int> origin)
{
    const auto content = patternPanelContent (patternPanelsFor (page.getWidth(), page.getHeight()).rate);
    const auto component = patternRateLaneBounds (content) + page.getPosition();
    const auto area = RateLane::laneAreaFor (component.getWidth(), component.getHeight());
    HeadLane lane;
    lane.band = bandOf ((int) area.getX(), (int) area.getRight() + thinHeadPx, area.getY(), area.getBottom(), rate::minBrightness);
    lane.spanPx = area.getWidth();
    return { onScreen (component, origin), { lane } };
}

// The big window's view fills the window; the roll fills its viewport (not zoomed), and the head
// runs from the grid's top down its area.
ViewPlace gateRollPlace (screen::Area window)
{
    const auto viewport = ChopBigView::rollViewportFor (window.width, window.height);
    HeadLane lane;
    lane.band = bandOf (0, viewport.getWidth(), GateRoll::gridTop,
                        GateRoll::gridTop + GateRoll::areaHeightFor ((float) viewport.getHeight()), roll::minBrightness);
    lane.spanPx = viewport.getWidth();
    return { onScreen (viewport, { window.x, window.y }), { lane } };
}

// The head runs from the plot's top down through the chop rows and the hit row under it.
ViewPlace curvePlace (juce::Rectangle<int> component, juce::Point<int> origin)
{
    const auto width = CurveEditor::plotWidthFor (component.getWidth());
    const auto plotBottom = CurveEditor::plotTop + CurveEditor::plotHeightFor (component.getHeight());
    HeadLane lane;
    lane.band = bandOf ((int) CurveEditor::plotLeft, (int) (CurveEditor::plotLeft + width) + thinHeadPx, CurveEditor::plotTop,
                        plotBottom + CurveEditor::hitRowsHeight, curve::minBrightness);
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
