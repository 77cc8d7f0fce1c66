/*
 * Tracks a filled rectangle that moves, and works out which areas must repaint when it does.
 * moveTo stores the new place and returns either the union of the old and new bounds, when they
 * meet within mergePx sideways, or the two separately; moveIn also repaints them in a view. Areas
 * keeps up to rects.size() non-empty rectangles.
 */
#include "editor/MovingHead.h"

namespace ui
{
juce::Rectangle<int> MovingHead::Areas::bounds() const noexcept
{
    juce::Rectangle<int> all;
    for (const auto& r : *this)
        all = all.isEmpty() ? r : all.getUnion (r);
    return all;
}

void MovingHead::Areas::add (juce::Rectangle<int> r) noexcept
{
    // Empty rectangles, and any beyond capacity, are dropped.
    if (! r.isEmpty() && count < (int) rects.size())
        rects[(size_t) count++] = r;
}

void MovingHead::Areas::offsetAll (juce::Point<int> by) noexcept
{
    for (int i = 0; i < count; ++i)
        rects[(size_t) i] += by;
}

MovingHead::Areas MovingHead::moveTo (const Place& now) noexcept
{
    Areas areas;
    const auto before = isShown() ? shown.bounds() : juce::Rectangle<int>();
    const auto after = now.area.isEmpty() ? juce::Rectangle<int>() : now.bounds();
    // Returns no areas and keeps the old place when nothing visible moves.
    if (before == after)
        return areas;
    shown = now;
    // For example, x 10..20 before and 25..35 after merge into one area when mergePx is at least
    // 5.
    if (! before.isEmpty() && ! after.isEmpty() && before.expanded (mergePx, 0).intersects (after))
    {
        areas.add (before.getUnion (after));
        return areas;
    }
    areas.add (before);
    areas.add (after);
    return areas;
}

MovingHead::Areas MovingHead::moveIn (juce::Component& view, const Place& now)
{
    const auto areas = moveTo (now);
    for (const auto& r : areas)
        view.repaint (r);
    return areas;
}

void MovingHead::paint (juce::Graphics& g, juce::Colour colour) const
{
    if (! isShown())
        return;
    g.setColour (colour);
    g.fillRect (shown.area);
}
} // namespace ui
