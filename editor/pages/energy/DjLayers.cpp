#include "editor/pages/energy/DjLayers.h"

#include <cmath>
#include <cstring>

namespace dj
{
void Layers::prepare (int width, int height, float scale, int theme)
{
    const Key wanted { width, height, scale, theme };
    if (wanted == key)
        return;
    key = wanted;
    redraw();
}

Layers::Piece Layers::makePiece (juce::Rectangle<int> physical, bool opaque,
                                 const std::function<void (juce::Graphics&)>& paintInComponentUnits) const
{
    Piece piece { juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, juce::jmax (physical.getWidth(), 1),
                               juce::jmax (physical.getHeight(), 1), true),
                  physical.getPosition() };
    juce::Graphics g (piece.image);
    g.addTransform (juce::AffineTransform::scale (key.scale)
                        .translated ((float) -physical.getX(), (float) -physical.getY()));
    paintInComponentUnits (g);
    return piece;
}

void Layers::redraw()
{
    ++redrawCount;
    const float w = (float) key.width, h = (float) key.height, s = key.scale;
    const int pw = juce::roundToInt (w * s), ph = juce::roundToInt (h * s);

    // The corners go on last, over everything a frame draws, as the rounded clip would cut it.
    backdrop = makePiece ({ 0, 0, pw, ph }, true, [&] (juce::Graphics& g) { paintBackground (g, w, h); });

    const int c = juce::jmin ((int) std::ceil (cornerSize * s) + 1, pw, ph);
    const juce::Point<int> origins[] = { { 0, 0 }, { pw - c, 0 }, { 0, ph - c }, { pw - c, ph - c } };
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i] = makePiece ({ origins[i].x, origins[i].y, c, c }, false,
                                [&] (juce::Graphics& g) { paintCornerMask (g, w, h, scratch); });

    frame = { juce::Image (juce::Image::RGB, backdrop.image.getWidth(), backdrop.image.getHeight(), false), {} };

    const int crowdTop = juce::jlimit (0, ph, (int) std::floor (restingCrowdTop (h) * s) - 2);
    restingCrowd = makePiece ({ 0, crowdTop, pw, ph - crowdTop }, false, [&] (juce::Graphics& g)
    {
        paintCrowd (g, makeFrame (w, h, 0.0f, 0.0, 0.0, false));
    });
}

void Layers::draw (juce::Graphics& g, const Piece& piece) const
{
    g.setOpacity (1.0f);  // images take the opacity of the last colour set
    g.drawImageTransformed (piece.image, juce::AffineTransform::translation ((float) piece.origin.x, (float) piece.origin.y)
                                             .scaled (1.0f / key.scale));
}

const juce::Image& Layers::startFrame()
{
    const juce::Image::BitmapData from (backdrop.image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (frame.image, juce::Image::BitmapData::writeOnly);
    const auto rowBytes = (size_t) (from.width * from.pixelStride);
    for (int y = 0; y < from.height; ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), rowBytes);
    return frame.image;
}

void Layers::drawFrame (juce::Graphics& g) const { draw (g, frame); }

void Layers::drawBackdrop (juce::Graphics& g) const { draw (g, backdrop); }
void Layers::drawRestingCrowd (juce::Graphics& g) const { draw (g, restingCrowd); }

void Layers::drawCorners (juce::Graphics& g) const
{
    for (const auto& corner : corners)
        draw (g, corner);
}
} // namespace dj
