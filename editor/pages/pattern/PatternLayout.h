#pragma once

#include <juce_graphics/juce_graphics.h>

// The PATTERN page's panels for a page size: PATTERN (the control column, at most 250 px wide),
// HITS (the upper 56 % of the rest), RATE PATTERN (below it) and the sequencer's, which has no
// width. Pure geometry, so tools that aim at the page can share it.
struct PatternPanels
{
    juce::Rectangle<int> pattern, hits, rate, seq;
};

PatternPanels patternPanelsFor (int width, int height);

// The part of a panel its header leaves to the content: 10 px each side, 28 px at the top and
// 6 px at the bottom; never of negative size.
juce::Rectangle<int> patternPanelContent (juce::Rectangle<int> panel);

inline constexpr int patternPanelMaxWidth = 250;

// The RATE PATTERN panel's tool column (at most 150 px of its content) and, right of it after
// an 8 px gap, the rate lane; never of negative size.
inline constexpr int patternRateToolColumnWidth = 150;
juce::Rectangle<int> patternRateLaneBounds (juce::Rectangle<int> rateContent);

// The rate lane's expand box, in the lane's own pixels: 20 x 16 px, 4 px in from its right edge
// and 2 px down from its top.
juce::Rectangle<float> rateLaneExpandBox (int laneWidth);
