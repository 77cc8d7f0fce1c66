#include "editor/pages/pattern/GateRoll.h"

#include "editor/Theme.h"
#include "processor/LofterisAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double heldThreshold = 1.0e-6;    // a hold at or below this is a hit that is not held
constexpr double gridTolerance = 1.0e-6;    // beats: a grid line this close to a bar or beat is one
constexpr double shortestHold = 1.0 / 64.0; // beats
constexpr double unheldShare = 0.55;        // shown and pinned length of a hit that is not held
constexpr double unheldMinimum = 0.03;      // beats
constexpr double finestDrawnGrid = 1.0 / 128.0;
constexpr float edgeReachLeft = 6.0f, edgeReachRight = 4.0f, minimumBody = 4.0f;
constexpr int labelWidth = 30, labelHeight = 16, labelInset = 3;
const juce::Colour rollBlue { 0xff60a5fa };

double shownLength (const lft::Hit& h)
{
    return h.hold > heldThreshold ? h.hold : std::max (unheldShare * h.length, unheldMinimum);
}

void sortByBeat (std::vector<lft::Hit>& hits)
{
    std::stable_sort (hits.begin(), hits.end(), [] (const lft::Hit& a, const lft::Hit& b) { return a.beat < b.beat; });
}

double roundToGrid (double beat, double grid)
{
    return grid > 0.0 ? std::round (beat / grid) * grid : beat;
}

// Where a grid line falls: on a bar, on a beat or between. Line k sits at k x grid; a line within
// the tolerance of a bar or beat on either side is put exactly on it, so a triplet grid whose
// multiples land a hair below a bar still draws and numbers every bar.
struct RollGridLine
{
    enum Kind { bar, beat, off };
    Kind kind;
    double beatPosition;
};

// A rounded bar as tall as the roll: the straight middle as a rectangle, the rounded ends as the
// rounded rectangle drawn in their own bands. The picture of one rounded rectangle (to two levels
// of a channel on an anti-aliased edge), but the curve's scan lines are worked out for the ends
// only: one full-height path per hit made a paint of a thousand hits take three times as long.
void fillTallRoundedBar (juce::Graphics& g, juce::Rectangle<float> bar)
{
    constexpr float corner = 3.0f;
    if (bar.getHeight() <= 2.0f * corner)
    {
        g.fillRoundedRectangle (bar, corner);
        return;
    }
    g.fillRect (bar.withTrimmedTop (corner).withTrimmedBottom (corner));
    for (const auto band : { bar.withHeight (corner), bar.withTrimmedTop (bar.getHeight() - corner) })
    {
        const juce::Graphics::ScopedSaveState keep (g);
        g.reduceClipRegion (band.getSmallestIntegerContainer());
        g.fillRoundedRectangle (bar, corner);
    }
}

RollGridLine classifyRollGridLine (double t)
{
    const double nearestBar = 4.0 * std::round (t / 4.0);
    if (std::abs (t - nearestBar) < gridTolerance)
        return { RollGridLine::bar, nearestBar };
    const double nearestBeat = std::round (t);
    if (std::abs (t - nearestBeat) < gridTolerance)
        return { RollGridLine::beat, nearestBeat };
    return { RollGridLine::off, t };
}
} // namespace

// The roll's measures for one event or paint: the build length in beats, the width, and the
// height of the grid area.
struct GateRoll::Frame
{
    double length = 4.0;
    float width = 0.0f, height = 0.0f;

    float areaHeight() const noexcept { return areaHeightFor (height); }
    float barHeight() const noexcept { return areaHeight() - 12.0f; }
    float xOf (double beat) const noexcept { return (float) (beat / length * (double) std::max (width, 0.0f)); }
};

GateRoll::GateRoll (LofterisAudioProcessor& p) : processor (p) {}

GateRoll::~GateRoll() = default;

GateRoll::Frame GateRoll::frame() const
{
    EngineParams params;
    processor.snapshotParams (params);
    Frame f;
    f.length = std::max (params.bars, 1) * 4.0;
    f.width = (float) getWidth();
    f.height = (float) getHeight();
    return f;
}

double GateRoll::beatAt (float x, bool raw) const
{
    const auto f = frame();
    if (f.width <= 0.0f)
        return 0.0;
    double b = juce::jlimit (0.0, f.length, f.length * (double) x / (double) f.width);
    if (! raw && grid > 0.0)
    {
        b = std::floor (b / grid + gridTolerance) * grid;
        b = juce::jlimit (0.0, std::max (f.length - grid, 0.0), b);
    }
    return b;
}

int GateRoll::hitAt (juce::Point<float> position, bool& onEdge) const
{
    onEdge = false;
    const auto f = frame();
    const auto hits = processor.currentHitEvents();
    const float x = position.x;
    for (int i = (int) hits.size() - 1; i >= 0; --i)
    {
        const auto& h = hits[(size_t) i];
        const float x0 = f.xOf (h.beat);
        const float x1 = std::max (f.xOf (std::min (h.beat + shownLength (h), f.length)), x0 + minimumBody);
        if (x >= x1 - edgeReachLeft && x <= x1 + edgeReachRight)
        {
            onEdge = true;
            return i;
        }
        if (x >= x0 && x < x1)
            return i;
    }
    return -1;
}

void GateRoll::eraseAt (juce::Point<float> position)
{
    bool onEdge = false;
    const int i = hitAt (position, onEdge);
    if (i < 0)
        return;
    auto hits = processor.currentHitEvents();
    if (i >= (int) hits.size())
        return;
    hits.erase (hits.begin() + i);
    processor.setHitEvents (std::move (hits));
    changed();
}

void GateRoll::changed()
{
    if (onChange)
        onChange();
    repaint();
}

void GateRoll::mouseDown (const juce::MouseEvent& e)
{
    mode = none;
    index = -1;
    // Without a width no beat lies under the mouse.
    if (getWidth() <= 0)
        return;
    if (e.mods.isRightButtonDown())
    {
        mode = erase;
        eraseAt (e.position);
        return;
    }

    const bool free = e.mods.isCommandDown();
    bool onEdge = false;
    int i = hitAt (e.position, onEdge);
    auto hits = processor.currentHitEvents();
    const bool added = i < 0;
    if (added)
    {
        const double d = beatAt (e.position.x, free);
        hits.push_back ({ d, 0.0, 0.0f, grid });
        sortByBeat (hits);
        processor.setHitEvents (hits);
        hits = processor.currentHitEvents();
        for (int j = (int) hits.size() - 1; j >= 0 && i < 0; --j)
            if (std::abs (hits[(size_t) j].beat - d) <= gridTolerance)
                i = j;
        if (i < 0)
            return;  // the processor dropped the new hit
    }

    if (hits[(size_t) i].hold <= heldThreshold)
    {
        // A press on a hit that plays out pins its length, so that the bar drawn is what plays.
        auto& h = hits[(size_t) i];
        double hold = std::max (unheldShare * h.length, unheldMinimum);
        if ((size_t) i + 1 < hits.size())
            hold = std::min (hold, hits[(size_t) i + 1].beat - h.beat);
        h.hold = hold;
        processor.setHitEvents (hits);
        hits = processor.currentHitEvents();
        if (i >= (int) hits.size())
            return;
    }

    snapshot = std::move (hits);
    index = i;
    grabOffset = beatAt (e.position.x, true) - snapshot[(size_t) i].beat;
    mode = added || onEdge ? setLength : moveHit;
    changed();
}

void GateRoll::mouseDrag (const juce::MouseEvent& e)
{
    if (getWidth() <= 0)
        return;
    if (mode == erase)
    {
        eraseAt (e.position);
        return;
    }
    if (mode == none || index < 0 || index >= (int) snapshot.size())
        return;

    // Every step starts again from the hits at the press, so a hit moved across others leaves
    // them as they were.
    const double length = frame().length;
    const bool free = e.mods.isCommandDown();
    auto hits = snapshot;
    auto& h = hits[(size_t) index];
    if (mode == setLength)
    {
        double f = beatAt (e.position.x, true);
        if (! free)
            f = roundToGrid (f, grid);
        f -= h.beat;
        h.hold = f < shortestHold ? shortestHold : std::min (length - h.beat, f);
    }
    else
    {
        double g = beatAt (e.position.x, true) - grabOffset;
        if (! free)
            g = roundToGrid (g, grid);
        h.beat = g < 0.0 ? 0.0 : std::min (length - shortestHold, g);
        h.hold = std::min (length - h.beat, h.hold);
        sortByBeat (hits);
    }
    processor.setHitEvents (std::move (hits));
    changed();
}

void GateRoll::mouseUp (const juce::MouseEvent&)
{
    mode = none;
    index = -1;
}

void GateRoll::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (getWidth() <= 0)
        return;
    bool onEdge = false;
    if (hitAt (e.position, onEdge) >= 0)
        eraseAt (e.position);
}

void GateRoll::mouseMove (const juce::MouseEvent& e)
{
    if (getWidth() <= 0)
        return;
    bool onEdge = false;
    const int i = hitAt (e.position, onEdge);
    if (i < 0)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    else
        setMouseCursor (onEdge ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::DraggingHandCursor);

    const double hover = i >= 0 ? -1.0 : beatAt (e.position.x, false);
    if (hover == hoverBeat)
        return;
    // Only the old and the new hover cell change.
    const auto f = frame();
    for (const double b : { hoverBeat, hover })
        if (b >= 0.0)
            repaintColumn ((int) std::floor (f.xOf (b)), std::max (f.xOf (b + grid) - f.xOf (b), 2.0f));
    hoverBeat = hover;
}

void GateRoll::repaintColumn (int x, float width)
{
    repaint (x - 1, 0, (int) std::ceil (width) + 2, getHeight());
}

ui::MovingHead::Place GateRoll::playheadNow() const
{
    // The play head stays where the build last played while the transport stands.
    const auto f = frame();
    double beat = processor.buildBeat.load();
    beat = std::isfinite (beat) ? std::fmod (std::max (beat, 0.0), f.length) : 0.0;
    return { { (float) (int) f.xOf (beat), gridTop, 1.0f, (float) (int) f.areaHeight() }, beat };
}

void GateRoll::repaintPlayhead() { head.moveIn (*this, playheadNow()); }

void GateRoll::refresh()
{
    head.retake (playheadNow());
    repaint();
}

void GateRoll::resized() { head.retake (playheadNow()); }

void GateRoll::paint (juce::Graphics& g)
{
    const auto f = frame();
    const auto& theme = ui::currentTheme();
    const auto clip = g.getClipBounds();
    const float areaHeight = f.areaHeight();

    g.setColour (theme[0].withAlpha ((juce::uint8) 0x99));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    // Grid lines over the clip, and the bar numbers that reach into it from the left.
    if (f.width > 0.0f)
    {
        const double step = std::max (grid, finestDrawnGrid);
        const double beatsPerPixel = f.length / (double) f.width;
        const double fromBeat = (clip.getX() - labelInset - labelWidth - 1) * beatsPerPixel;
        const double toBeat = (clip.getRight() + 1) * beatsPerPixel;
        g.setFont (ui::uiFont (10.0f, juce::Font::bold));
        for (auto k = (long) std::max (std::floor (fromBeat / step), 0.0);; ++k)
        {
            const double t = (double) k * step;
            if (t >= f.length + gridTolerance || t > toBeat)
                break;
            const auto line = classifyRollGridLine (t);
            const int x = (int) f.xOf (line.beatPosition);
            const auto alpha = line.kind == RollGridLine::bar ? 0x59 : line.kind == RollGridLine::beat ? 0x24 : 0x0d;
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) alpha));
            g.fillRect (x, (int) gridTop, 1, (int) areaHeight);
            if (line.kind == RollGridLine::bar)
            {
                g.setColour (theme[4]);
                g.drawText (juce::String (1 + juce::roundToInt (line.beatPosition / 4.0)),
                            juce::Rectangle<float> (f.xOf (line.beatPosition) + (float) labelInset, 0.0f,
                                                    (float) labelWidth, (float) labelHeight),
                            juce::Justification::centredLeft, false);
            }
        }
    }

    if (hoverBeat >= 0.0)
    {
        const float x = f.xOf (hoverBeat);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
        g.fillRect (x, gridTop, std::max (f.xOf (hoverBeat + grid) - x, 2.0f), areaHeight);
    }

    // Hits, each drawn up to the next hit's start.
    const float barHeight = f.barHeight();
    if (barHeight > 0.0f)
    {
        const auto hits = processor.currentHitEvents();
        for (size_t i = 0; i < hits.size(); ++i)
        {
            const auto& h = hits[i];
            double end = std::min (h.beat + shownLength (h), f.length);
            if (i + 1 < hits.size())
                end = std::min (end, hits[i + 1].beat);
            const float x = f.xOf (h.beat);
            const float w = std::max (f.xOf (end) - x - 1.0f, 3.0f);
            if (x > (float) clip.getRight() || x + w < (float) clip.getX())
                continue;
            g.setColour (rollBlue.withAlpha ((juce::uint8) (h.hold > heldThreshold ? 0xf2 : 0xb2)));
            fillTallRoundedBar (g, { x, barTop, w, barHeight });
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
            g.fillRect (x + w - 3.0f, barTop + 0.3f * barHeight, 3.0f, 0.4f * barHeight);
        }
    }

    head.paint (g, juce::Colours::white.withAlpha ((juce::uint8) 0xcc));
}
