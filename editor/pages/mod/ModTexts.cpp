#include "editor/pages/mod/ModTexts.h"

#include "editor/KnobKit.h"
#include "engine/ChoiceLists.h"
#include "engine/LfoShapes.h"

#include <cmath>

namespace modtext
{
namespace
{
// The free rate spans lfoHz: 0.02 Hz at 0 up to 0.02 × 100000 Hz at 1.
constexpr double slowestFreeHz = 0.02;
constexpr double freeRateSpan = 100000.0;
constexpr double beatsPerBar = 4.0;
constexpr double freePreviewBeats = 2.0;
constexpr double minPreviewCycles = 0.25;
constexpr double maxPreviewCycles = 64.0;
constexpr double showSignAbove = 0.005;
} // namespace

juce::String depthText (double depth)
{
    const auto body = juce::String (juce::roundToInt (depth * 100.0)) + "%";
    return depth > showSignAbove ? "+" + body : body;
}

std::optional<double> depthFromText (const juce::String& typed)
{
    if (const auto n = ui::readShownNumber (typed))
        return *n / 100.0;
    return std::nullopt;
}

std::optional<double> rateFromText (const juce::String& typed, bool synced)
{
    if (synced)
    {
        const int index = choices::syncedRateNames().indexOf (typed.trim(), true);
        if (index < 0)
            return std::nullopt;
        return index / 9.0;
    }

    const auto hz = ui::readShownNumber (typed);
    if (! hz || *hz <= 0.0)
        return std::nullopt;
    return juce::jlimit (0.0, 1.0, std::log (*hz / slowestFreeHz) / std::log (freeRateSpan));
}

double previewCycles (float rate, bool synced, double bpm)
{
    if (synced)
        return beatsPerBar * choices::syncedRateCycles[choices::syncedRateIndex (rate)];

    const double tempo = std::isfinite (bpm) ? juce::jmax (bpm, 1.0) : 1.0;
    return juce::jlimit (minPreviewCycles, maxPreviewCycles, lfoHz (rate) * freePreviewBeats * 60.0 / tempo);
}
} // namespace modtext
