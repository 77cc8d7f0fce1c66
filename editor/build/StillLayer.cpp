/*
 * Holds the bookkeeping behind StillLayer::draw. prepare rebuilds the cached image whenever the
 * size, scale or theme changes; staleAreaOf picks what must be painted again; copyOut draws the
 * cached pixels back at component scale.
 */
#include "editor/build/StillLayer.h"

void StillLayer::prepare (juce::Rectangle<int> size, float scale, int theme)
{
    // With an unchanged key, what was drawn before is kept.
    if (size == keySize && scale == keyScale && theme == keyTheme && image.isValid())
        return;
    keySize = size;
    keyScale = scale;
    keyTheme = theme;
    // The physical size rounds up, with at least 1 px each way: 100 x 50 at scale 1.5 gives 150 x
    // 75.
    const auto physical = (size.toFloat() * scale).getSmallestIntegerContainer();
    image = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, juce::jmax (1, physical.getWidth()), juce::jmax (1, physical.getHeight()), true);
    fresh.clear();
}

juce::RectangleList<int> StillLayer::staleAreaOf (juce::Rectangle<int> clip)
{
    juce::RectangleList<int> stale (clip);
    // Fresh areas are skipped only when the whole clip lies inside the moving part's repaints; any
    // other repaint redraws the full clip.
    if (movingArea.containsRectangle (clip))
        stale.subtract (fresh);
    movingArea.clear();
    return stale;
}

juce::Rectangle<int> StillLayer::physicalOf (juce::Rectangle<int> area) const
{
    return (area.toFloat() * keyScale).getSmallestIntegerContainer().getIntersection (image.getBounds());
}

void StillLayer::clearInCopy (const juce::RectangleList<int>& area)
{
    for (const auto& r : area)
        image.clear (physicalOf (r));
}

void StillLayer::copyOut (juce::Graphics& g, juce::Rectangle<int> clip) const
{
    const auto part = physicalOf (clip);
    if (part.isEmpty())
        return;
    g.setOpacity (1.0f);  // images take the opacity of the last colour set
    // Translating to the part's physical origin and then scaling by 1/keyScale puts the pixels
    // back in component coordinates.
    g.drawImageTransformed (image.getClippedImage (part),
                            juce::AffineTransform::translation ((float) part.getX(), (float) part.getY()).scaled (1.0f / keyScale));
}
