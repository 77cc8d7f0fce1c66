#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace editortest
{
// The largest difference of one colour channel between two pictures of the same size: the
// measure for "the same picture" drawn two ways (a cached copy and a plain paint).
inline int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()));
        }
    return worst;
}
} // namespace editortest
