#pragma once

#include "editor/pages/energy/DjScene.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

// The parts of the energy animation that do not move, drawn once per size, display scale and
// theme at the display's own resolution and copied onto each frame: the backdrop gradient, the
// four corner pieces that round off whatever each frame draws over it (the window's colour
// outside the rounded outline), and the crowd at rest. At whole display scales from 2 a frame is
// built in an image of its own (the backdrop's rows filled in, the beams filled straight into
// its pixels, the rest drawn over) and copied out pixel for pixel. Message thread.
namespace dj
{
class Layers
{
public:
    // Redraws the layers when the key changed; otherwise does nothing.
    void prepare (int width, int height, float scale, int theme);

    void drawBackdrop (juce::Graphics& g) const;
    void drawCorners (juce::Graphics& g) const;
    void drawRestingCrowd (juce::Graphics& g) const;

    // Whether frames are built in an image of their own: from scale 2 up, where the beams cover
    // four times the pixels (at scale 1 the extra pass costs more than the beam spans save), and
    // only at whole scales, where the image maps onto the display's pixels without resampling.
    bool buildsFrames() const noexcept;
    // The frame image holding a fresh copy of the backdrop, at the display's resolution; only
    // when buildsFrames().
    const juce::Image& startFrame();
    // Copies the frame image onto g, which draws at the scale the layers were prepared for.
    void drawFrame (juce::Graphics& g) const;

    int redraws() const noexcept { return redrawCount; }

private:
    struct Key
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        int theme = -1;
        bool operator== (const Key&) const = default;
    };

    // An image of physical pixels whose top-left corner sits at `origin` (physical pixels).
    struct Piece
    {
        juce::Image image;
        juce::Point<int> origin;
    };

    void redraw();
    Piece makePiece (juce::Rectangle<int> physical, bool opaque,
                     const std::function<void (juce::Graphics&)>& paintInComponentUnits) const;
    void draw (juce::Graphics& g, const Piece& piece) const;

    // Each physical row's colour when the backdrop is one colour a row (its gradient runs
    // straight down): a frame then starts by filling rows, without reading the backdrop back.
    void findRowColours();

    Key key;
    Piece backdrop, restingCrowd, frame;
    std::vector<juce::PixelRGB> rowColours;
    std::array<Piece, 4> corners;
    juce::Path scratch;
    int redrawCount = 0;
};
} // namespace dj
