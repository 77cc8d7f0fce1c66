/*
 * Splits a page size into the PATTERN page's panel rectangles and derives the boxes inside them,
 * using only integer arithmetic. Every width and height is clamped so it never goes negative.
 * patternPanelsFor gives the panels, patternPanelContent trims a panel to its content, and
 * patternRateLaneBounds splits the rate panel's content.
 */
#include "editor/pages/pattern/PatternLayout.h"

#include <algorithm>

namespace
{
constexpr int patternPanelGap = 10;
constexpr double hitsPanelShare = 0.56;
constexpr int rateLaneGap = 8;
} // namespace

PatternPanels patternPanelsFor (int w, int h)
{
    w = std::max (w, 0);
    h = std::max (h, 0);
    // Worked example for an 800 x 500 page: pw is 250, gap is 10, x0 is 260 and rw is 540.
    const int pw = std::min (w, patternPanelMaxWidth);
    // The gap shrinks on a narrow page: at w = 255 it is 5 and rw is 0, so the right column never
    // goes negative.
    const int gap = std::min (w - pw, patternPanelGap);
    const int x0 = pw + gap, rw = w - pw - gap;
    // For h = 500, th is 280 and gap2 is 10, so RATE gets y 290 and height 210; seq sits at x = w
    // with no width.
    const int th = std::min (h, (int) (h * hitsPanelShare));
    const int gap2 = std::min (h - th, patternPanelGap);
    return { { 0, 0, pw, h }, { x0, 0, rw, th }, { x0, th + gap2, rw, h - th - gap2 }, { w, th + gap2, 0, h - th - gap2 } };
}

juce::Rectangle<int> patternPanelContent (juce::Rectangle<int> panel)
{
    return { panel.getX() + 10, panel.getY() + 28, std::max (panel.getWidth() - 20, 0), std::max (panel.getHeight() - 34, 0) };
}

juce::Rectangle<int> patternRateLaneBounds (juce::Rectangle<int> rateContent)
{
    const int iw = rateContent.getWidth();
    const int c = std::min (patternRateToolColumnWidth, iw);
    return { rateContent.getX() + c + std::min (iw - c, rateLaneGap), rateContent.getY(),
             std::max (iw - c - rateLaneGap, 0), std::max (rateContent.getHeight(), 0) };
}

juce::Rectangle<float> rateLaneExpandBox (int laneWidth)
{
    return { (float) laneWidth - 24.0f, 2.0f, 20.0f, 16.0f };
}
