#pragma once

#include "editor/pages/pattern/PatternLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace hostkit
{
// Where the PATTERN page puts the centre of the hit-rate lane's expand box, for a page placed at
// `page` in the editor (to aim real clicks at it).
inline juce::Point<int> patternExpandBoxCentre (juce::Rectangle<int> page)
{
    const auto rateContent = patternPanelContent (patternPanelsFor (page.getWidth(), page.getHeight()).rate);
    const auto lane = patternRateLaneBounds (rateContent);
    return page.getPosition() + lane.getPosition() + rateLaneExpandBox (lane.getWidth()).getCentre().toInt();
}
} // namespace hostkit
