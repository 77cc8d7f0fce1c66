#pragma once

#include "editor/pages/pattern/PatternLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace hostkit
{
// Where the PATTERN page puts the centre of the hit-rate lane's expand box, for a page placed at
// `page` in the editor (to aim real clicks at it): the lane lies in the rate panel's content
// right of its 150 px tool column, and the box is the 20 x 16 px square 4 px in from the lane's
// top right corner.
inline juce::Point<int> patternExpandBoxCentre (juce::Rectangle<int> page)
{
    const auto inner = patternPanelContent (patternPanelsFor (page.getWidth(), page.getHeight()).rate);
    const int c = std::min (150, inner.getWidth());
    const int laneX = inner.getX() + c + std::min (inner.getWidth() - c, 8), laneW = inner.getWidth() - c - 8;
    return page.getPosition() + juce::Point<int> (laneX + laneW - 14, inner.getY() + 10);
}
} // namespace hostkit
