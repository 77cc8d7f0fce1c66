/*
 * Draws the animation's still pieces once per size, scale and theme, at physical resolution, and
 * copies them onto each frame. prepare compares the key and calls redraw only on a change. redraw
 * paints the backdrop, the four corner pieces and the resting crowd. Where frames are built, it
 * also allocates the frame image and looks for one colour per backdrop row. startFrame refills the
 * frame from the backdrop each time, by row fills or row copies, before the caller paints over it.
 * draw maps each piece back to component units by dividing by the scale.
 */
#include "editor/pages/energy/DjLayers.h"

#include "editor/build/StillLayer.h"

#include <cmath>
#include <cstring>

namespace dj
{
void Layers::prepare (int width, int height, float scale, int theme)
{
    const Key wanted { width, height, scale, theme };
    // An unchanged key neither repaints nor counts a redraw.
    if (wanted == key)
        return;
    key = wanted;
    redraw();
}

Layers::Piece Layers::makePiece (juce::Rectangle<int> physical, bool opaque,
                                 const std::function<void (juce::Graphics&)>& paintInComponentUnits) const
{
    // At least 1 × 1, so an empty rectangle still gives a usable image. Non-opaque pieces are ARGB
    // and start cleared to transparent.
    Piece piece { juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, juce::jmax (physical.getWidth(), 1),
                               juce::jmax (physical.getHeight(), 1), true),
                  physical.getPosition() };
    juce::Graphics g (piece.image);
    // The points are scaled to physical pixels, then shifted so the piece's origin lands at image
    // (0, 0). A corner at pw − c therefore shows only the right end of the whole-component
    // painting.
    g.addTransform (juce::AffineTransform::scale (key.scale)
                        .translated ((float) -physical.getX(), (float) -physical.getY()));
    paintInComponentUnits (g);
    return piece;
}

void Layers::redraw()
{
    ++redrawCount;
    const float w = (float) key.width, h = (float) key.height, s = key.scale;
    // E.g. 300 × 120 units at scale 1.5 gives a 450 × 180 backdrop.
    const int pw = juce::roundToInt (w * s), ph = juce::roundToInt (h * s);

    // The corners go on last, over everything a frame draws, as the rounded clip would cut it.
    backdrop = makePiece ({ 0, 0, pw, ph }, true, [&] (juce::Graphics& g) { paintBackground (g, w, h); });

    // Corner pieces are ceil (8 × s) + 1 px square (17 at scale 2), capped by the image size. Each
    // paints the whole corner mask, but only its own corner falls inside its image.
    const int c = juce::jmin ((int) std::ceil (cornerSize * s) + 1, pw, ph);
    const juce::Point<int> origins[] = { { 0, 0 }, { pw - c, 0 }, { 0, ph - c }, { pw - c, ph - c } };
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i] = makePiece ({ origins[i].x, origins[i].y, c, c }, false,
                                [&] (juce::Graphics& g) { paintCornerMask (g, w, h, scratch); });

    // Cleared first, so at scales that do not build frames no frame image or row colours are left
    // over.
    frame = {};
    rowColours.clear();
    if (buildsFrames())
    {
        // Left uncleared, since startFrame writes every row before each use.
        frame = { juce::Image (juce::Image::RGB, backdrop.image.getWidth(), backdrop.image.getHeight(), false), {} };
        findRowColours();
    }

    // The crowd piece starts 2 physical px above the resting crowd's top, clamped to the image.
    const int crowdTop = juce::jlimit (0, ph, (int) std::floor (restingCrowdTop (h) * s) - 2);
    restingCrowd = makePiece ({ 0, crowdTop, pw, ph - crowdTop }, false, [&] (juce::Graphics& g)
    {
        // The crowd at energy 0, phase 0 and time 0, transport stopped.
        paintCrowd (g, makeFrame (w, h, 0.0f, 0.0, 0.0, false));
    });
}

// Needs scale 2 or more and a scale that StillLayer::exactAt accepts.
bool Layers::buildsFrames() const noexcept { return key.scale >= 2.0f && StillLayer::exactAt (key.scale); }

void Layers::draw (juce::Graphics& g, const Piece& piece) const
{
    g.setOpacity (1.0f);  // images take the opacity of the last colour set
    // Translates to the piece's physical origin, then scales everything by 1 / scale back into
    // component units.
    g.drawImageTransformed (piece.image, juce::AffineTransform::translation ((float) piece.origin.x, (float) piece.origin.y)
                                             .scaled (1.0f / key.scale));
}

void Layers::findRowColours()
{
    rowColours.clear();
    const juce::Image::BitmapData pixels (backdrop.image, juce::Image::BitmapData::readOnly);
    std::vector<juce::PixelRGB> found;
    found.reserve ((size_t) pixels.height);
    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* row = pixels.getLinePointer (y);
        // Each pixel's bytes are compared with the row's first pixel. On the first row that
        // varies, the search stops and rowColours stays empty, so startFrame falls back to
        // copying.
        for (int x = 1; x < pixels.width; ++x)
            if (std::memcmp (row, row + x * pixels.pixelStride, (size_t) pixels.pixelStride) != 0)
                return;
        found.push_back (*reinterpret_cast<const juce::PixelRGB*> (row));
    }
    rowColours = std::move (found);
}

const juce::Image& Layers::startFrame()
{
    jassert (buildsFrames());
    const juce::Image::BitmapData to (frame.image, juce::Image::BitmapData::writeOnly);
    const int rowBytes = to.width * to.pixelStride;
    // Row fills are used only with a colour for every row and 3-byte pixels; otherwise each
    // backdrop row is copied across.
    if (rowColours.size() != (size_t) to.height || to.pixelStride != 3)
    {
        const juce::Image::BitmapData from (backdrop.image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < from.height; ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) rowBytes);
        return frame.image;
    }

    // Sixteen pixels of the row's colour, stored over and over: writes only.
    constexpr int chunkBytes = 48;
    std::array<juce::uint8, chunkBytes> chunk;
    for (int y = 0; y < to.height; ++y)
    {
        // The chunk is rebuilt for each row from that row's colour.
        for (int i = 0; i < chunkBytes; i += 3)
            std::memcpy (chunk.data() + i, &rowColours[(size_t) y], 3);
        auto* row = to.getLinePointer (y);
        int done = 0;
        for (; done + chunkBytes <= rowBytes; done += chunkBytes)
            std::memcpy (row + done, chunk.data(), chunkBytes);
        // The rest of the row, shorter than a chunk, comes from the chunk's start: a 450-pixel row
        // of 1350 bytes takes 28 chunks (1344 bytes) and then 6 bytes.
        std::memcpy (row + done, chunk.data(), (size_t) (rowBytes - done));
    }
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
