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
