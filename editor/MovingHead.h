#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace ui
{
// The play head of a view that the editor's timer moves while the host plays. The tick takes the
// head's place once, from the build position it reads then, and repaints where the head was
// drawn and where it stands now; the view's paint draws the place taken and never reads the build
// position itself. So every paint, of a strip or of the whole view, draws the head where the ticks
// repaint it: it cannot fall outside its own strip, and one drawn by a larger paint goes with
// the next move. Message thread.
class MovingHead
{
public:
    // Old and new areas closer than mergeWithinPx (sideways) are repainted as one strip.
    explicit MovingHead (int mergeWithinPx = nearPx) noexcept : mergePx (mergeWithinPx) {}

    // Where the head stands: the area its drawing covers, in the view's coordinates (empty while
    // the view shows none), and the position it stands for, in the view's own unit, for a view
    // that draws more over that area than a bar.
    struct Place
    {
        juce::Rectangle<float> area;
        double position = 0.0;

        juce::Rectangle<int> bounds() const noexcept { return area.getSmallestIntegerContainer(); }
    };

    // What one move repaints: nothing, one strip, or two apart.
    struct Areas
    {
        std::array<juce::Rectangle<int>, 2> rects {};
        int count = 0;

        const juce::Rectangle<int>* begin() const noexcept { return rects.data(); }
        const juce::Rectangle<int>* end() const noexcept { return rects.data() + count; }
        bool isEmpty() const noexcept { return count == 0; }
        juce::Rectangle<int> bounds() const noexcept;
        void add (juce::Rectangle<int> r) noexcept;
        void offsetAll (juce::Point<int> by) noexcept;
    };

    // The tick: the head now stands at `now`. Gives the areas to repaint: none while it stays in
    // its pixels (the place drawn is kept, position and all), the old and the new area as one
    // strip when they lie near each other, else each alone; only the old one when the head goes
    // (stopped, another row or page), only the new one when it comes.
    [[nodiscard]] Areas moveTo (const Place& now) noexcept;
    // A move whose areas view repaints; gives them too.
    Areas moveIn (juce::Component& view, const Place& now);
    // For a paint of the whole view that comes anyway (a new size, bar page or length, the view
    // shown again): the head stands at `now` from that paint on, and nothing is repainted for it.
    void retake (const Place& now) noexcept { shown = now; }

    const Place& place() const noexcept { return shown; }
    bool isShown() const noexcept { return ! shown.area.isEmpty(); }
    // Fills the head's area: the whole head of a view whose head is a plain bar.
    void paint (juce::Graphics& g, juce::Colour colour) const;

    static constexpr int nearPx = 24;
    // For a view that wants one strip whatever the distance.
    static constexpr int alwaysOneStrip = 1 << 24;

private:
    const int mergePx;
    Place shown;
};
} // namespace ui
