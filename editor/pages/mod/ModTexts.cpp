/*
 * Formats a modulator's depth as its percent label and works out how many wave cycles its preview
 * draws, either from a synced division's table or from a free rate at the host's tempo.
 */
#include "editor/pages/mod/ModTexts.h"

#include "engine/ChoiceLists.h"
#include "engine/LfoShapes.h"

#include <cmath>

namespace modtext
{
namespace
{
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

double previewCycles (float rate, bool synced, double bpm)
{
    if (synced)
        return beatsPerBar * choices::syncedRateCycles[choices::syncedRateIndex (rate)];

    // A non-finite or below-1 tempo counts as 1; for example, a rate of 2 Hz at 120 BPM gives 2 x
    // 2 x 60 / 120 = 2 cycles.
    const double tempo = std::isfinite (bpm) ? juce::jmax (bpm, 1.0) : 1.0;
    return juce::jlimit (minPreviewCycles, maxPreviewCycles, lfoHz (rate) * freePreviewBeats * 60.0 / tempo);
}
} // namespace modtext
