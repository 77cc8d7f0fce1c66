#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace hostkit
{
// Where the PATTERN page puts the centre of the hit-rate lane's expand box, for a page placed at
// `page` in the editor (to aim real clicks at it): the rate panel is the lower right block under
// the 250 px pattern column and the hits panel (56 % of the height, less a 10 px gap), its lane
// lies right of the 150 px tool column, and the box is the 20 x 16 px square 4 px in from the
// lane's top right corner.
inline juce::Point<int> patternExpandBoxCentre (juce::Rectangle<int> page)
{
    const int w = page.getWidth(), h = page.getHeight();
    const int pw = std::min (w, 250);
    const int x0 = pw + std::min (w - pw, 10), rw = w - x0;
    const int th = std::min (h, (int) (h * 0.56));
    const int panelY = th + std::min (h - th, 10);
    const int ix = x0 + 10, iy = panelY + 28, iw = rw - 20;
    const int c = std::min (150, iw);
    const int laneX = ix + c + std::min (iw - c, 8), laneW = iw - c - 8;
    return page.getPosition() + juce::Point<int> (laneX + laneW - 14, iy + 10);
}
} // namespace hostkit
