#pragma once

#include <juce_graphics/juce_graphics.h>

// A copy, at the display's resolution, of what a component draws under a part that moves on its
// own (the curve editor's play head, which moves every tick while the host plays). While only
// that part's repaints reach the component, its paint copies the rest from here instead of
// drawing every layer again. Whatever else a paint covers (a repaint of the component, of a
// child, of the window over it) is drawn again, into the copy first. Message thread.
class StillLayer
{
public:
    // An opaque owner paints every pixel: its copy needs no clearing and copies out unblended.
    explicit StillLayer (bool ownerIsOpaque) : opaque (ownerIsOpaque) {}

    // Marks area (component coordinates) as repainted for the moving part only, until the next
    // paint.
    void movingPartRepainted (juce::Rectangle<int> area) { movingArea.add (area); }

    // Whether the copy can stand in at this display scale pixel for pixel (whole scales only).
    static bool exactAt (float scale) noexcept { return scale >= 1.0f && scale == std::floor (scale); }

    // Copies the still picture of a `size` component into g over g's clip, first drawing with
    // paintStill (given a context in component coordinates) whatever part of the clip the copy
    // does not hold or something other than the moving part repainted. `theme` is part of the
    // picture's key with the size and the scale.
    template <typename PaintStill>
    void draw (juce::Graphics& g, juce::Rectangle<int> size, int theme, PaintStill&& paintStill)
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        prepare (size, scale, theme);
        const auto clip = g.getClipBounds().getIntersection (size);
        if (clip.isEmpty())
            return;
        if (const auto stale = staleAreaOf (clip); ! stale.isEmpty())
        {
            if (! opaque)
                clearInCopy (stale);
            {
                juce::Graphics copy (image);
                copy.addTransform (juce::AffineTransform::scale (scale));
                copy.reduceClipRegion (stale);
                paintStill (copy);
            }
            fresh.add (stale);
            fresh.consolidate();
            ++redrawCount;
        }
        copyOut (g, clip);
    }

    // How many paints drew into the copy (the others only copied from it).
    int redraws() const noexcept { return redrawCount; }

private:
    void prepare (juce::Rectangle<int> size, float scale, int theme);
    // The part of clip to draw again, in component coordinates; forgets the moving part's areas.
    juce::RectangleList<int> staleAreaOf (juce::Rectangle<int> clip);
    void clearInCopy (const juce::RectangleList<int>& area);
    // Draws the part of the copy under clip (component coordinates) into g. Only that part: the
    // renderer's cost of an image follows the image's size, not the clip's.
    void copyOut (juce::Graphics& g, juce::Rectangle<int> clip) const;
    juce::Rectangle<int> physicalOf (juce::Rectangle<int> area) const;

    const bool opaque;
    juce::Image image;
    juce::Rectangle<int> keySize;
    float keyScale = 0.0f;
    int keyTheme = -1;
    juce::RectangleList<int> fresh, movingArea;
    int redrawCount = 0;
};
