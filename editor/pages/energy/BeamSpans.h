#pragma once

#include "editor/pages/energy/DjScene.h"

#include <juce_graphics/juce_graphics.h>

// A light beam of the energy animation filled straight into an image's pixels, row by row: each
// edge sampled and each pixel's coverage summed as JUCE's software renderer does for the same
// triangle as a path, so the picture is the path fill's pixel for pixel, without building,
// sorting and clipping an edge table per beam and frame. Message thread.
namespace dj
{
// A triangle with its apex above a horizontal bottom edge, in the image's pixels.
struct BeamTriangle
{
    juce::Point<float> apex;
    float bottomY, bottomLeft, bottomRight;
};

// Blends colour (premultiplied, as JUCE's fills use it) over the triangle's pixels in an RGB
// image; what lies outside the image is left out.
void fillBeamSpans (const juce::Image::BitmapData& pixels, const BeamTriangle& beam, juce::PixelARGB colour) noexcept;

// Every beam of frame f, in the order paintBeams draws them, into an RGB image of the whole
// component drawn at `scale` (physical pixels per component unit).
void fillBeams (const juce::Image::BitmapData& pixels, const FigureFrame& f, float scale) noexcept;
} // namespace dj
