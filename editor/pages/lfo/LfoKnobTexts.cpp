#include "editor/pages/lfo/LfoKnobTexts.h"

#include "engine/ChoiceLists.h"

#include <cmath>

namespace lfotext
{
namespace
{
constexpr double straightBelow = 0.03;

// The number a text starts with (after spaces), or nothing when it starts with none.
std::optional<double> leadingNumber (const juce::String& typed)
{
    const auto number = typed.trim().initialSectionContainingOnly ("+-0123456789.");
    if (! number.containsAnyOf ("0123456789"))
        return std::nullopt;
    const double v = number.getDoubleValue();
    return std::isfinite (v) ? std::optional<double> (v) : std::nullopt;
}
} // namespace

juce::String curveText (double v)
{
    if (std::abs (v) < straightBelow)
        return "straight";
    return juce::String (juce::roundToInt (std::abs (v) * 100.0)) + (v > 0.0 ? "% late" : "% early");
}

juce::String depthText (double v)
{
    return juce::String (juce::roundToInt (v * 100.0)) + "%";
}

std::optional<double> readRate (const juce::String& typed, bool synced, FreeRate free)
{
    const auto t = typed.trim();
    const auto names = choices::syncedRateNames();
    for (int i = 0; i < names.size(); ++i)
        if (t.equalsIgnoreCase (names[i]))
            return (double) i / (double) (names.size() - 1);

    const bool hertz = t.containsIgnoreCase ("hz");
    if (! hertz && synced)
        return std::nullopt;
    const auto number = leadingNumber (t);
    if (! number.has_value() || *number <= 0.0)
        return std::nullopt;
    const double hz = *number * (t.containsIgnoreCase ("khz") ? 1000.0 : 1.0);
    return juce::jlimit (0.0, 1.0, std::log (hz / free.lowestHz) / std::log (free.span));
}

std::optional<double> readPercent (const juce::String& typed)
{
    const auto number = leadingNumber (typed);
    if (! number.has_value())
        return std::nullopt;
    return *number / 100.0;
}

std::optional<double> readCurve (const juce::String& typed)
{
    const auto t = typed.trim();
    if (t.equalsIgnoreCase ("straight"))
        return 0.0;
    const auto number = leadingNumber (t);
    if (! number.has_value())
        return std::nullopt;
    const double amount = *number / 100.0;
    return t.containsIgnoreCase ("early") ? -std::abs (amount) : amount;
}
} // namespace lfotext
