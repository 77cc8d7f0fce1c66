#include "editor/pages/pattern/PatternPage.h"

#include "engine/ChoiceLists.h"

#include <algorithm>
#include <cmath>

namespace
{
// Paint grids in beats, index for index with gridNames(). The triplet eighth is a third of a
// beat and the triplet sixteenth a sixth, as the big editor and the echo times count them.
constexpr double paintGridBeats[] = { 1.0, 0.5, 0.25, 0.125, 1.0 / 3.0, 1.0 / 6.0 };

constexpr double freeRateSlowest = 0.5;   // hits per second at 0
constexpr double freeRateSpan = 60.0;     // ... times this at 1
constexpr int syncedRateSteps = 9;
} // namespace

const juce::StringArray& PatternPage::gridNames()
{
    static const juce::StringArray names { "1/4", "1/8", "1/16", "1/32", "1/8 triplet", "1/16 triplet" };
    return names;
}

double PatternPage::gridBeats (int index)
{
    // No selection counts as the first choice.
    return paintGridBeats[std::clamp (index, 0, (int) std::size (paintGridBeats) - 1)];
}

juce::String PatternPage::timeText (double ms)
{
    if (ms < 10.0)
        return juce::String (ms, 1) + " ms";
    if (ms < 1000.0)
        return juce::String (juce::roundToInt (ms)) + " ms";
    return juce::String (ms / 1000.0, 2) + " s";
}

juce::String PatternPage::rateText (double value, bool sync)
{
    if (sync)
        return choices::syncedRateNames()[std::clamp (juce::roundToInt (syncedRateSteps * value), 0, syncedRateSteps)];
    const double c = std::clamp (value, 0.0, 1.0);
    return juce::String (freeRateSlowest * std::pow (freeRateSpan, c), 1) + "/s";
}

std::array<float, 4> PatternPage::envelopeSegments (float attackMs, float decayMs, float releaseMs, float width)
{
    const float total = attackMs + decayMs + sustainDrawnMs + releaseMs;
    if (! (total > 0.0f))
        return { 0.0f, 0.0f, width, 0.0f };
    const float a = width * attackMs / total, d = width * decayMs / total, s = width * sustainDrawnMs / total;
    return { a, d, s, width - a - d - s };
}
