#include "editor/pages/lfo/LfoKnobTexts.h"

#include "engine/ChoiceLists.h"

#include <cmath>
#include <iterator>
#include <limits>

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

constexpr int numDivisions = (int) std::size (choices::syncedRateCycles);

// The index of the division a text names ("1/8T", "1 BAR"), or nothing.
std::optional<int> divisionNamed (const juce::String& t)
{
    const auto names = choices::syncedRateNames();
    for (int i = 0; i < names.size(); ++i)
        if (t.equalsIgnoreCase (names[i]))
            return i;
    return std::nullopt;
}

// The frequency a text gives ("6 Hz", "2 kHz"; a bare number only when bareIsHertz), or nothing
// when it gives none above 0.
std::optional<double> typedHertz (const juce::String& t, bool bareIsHertz)
{
    if (! bareIsHertz && ! t.containsIgnoreCase ("hz"))
        return std::nullopt;
    const auto number = leadingNumber (t);
    if (! number.has_value() || *number <= 0.0)
        return std::nullopt;
    const double hz = *number * (t.containsIgnoreCase ("khz") ? 1000.0 : 1.0);
    return std::isfinite (hz) ? std::optional<double> (hz) : std::nullopt;
}

double divisionValue (int division)
{
    return (double) division / (double) (numDivisions - 1);
}

double freeValue (double hz, FreeRate free)
{
    return juce::jlimit (0.0, 1.0, std::log (hz / free.lowestHz) / std::log (free.span));
}

// The division whose cycles per beat lie nearest on a log scale, as the divisions are spaced:
// the border between 1/4 and 1/8 is at 1.41 cycles a beat, not 1.5.
int nearestDivision (double cyclesPerBeat)
{
    int nearest = 0;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < numDivisions; ++i)
    {
        const double distance = std::abs (std::log (cyclesPerBeat / choices::syncedRateCycles[i]));
        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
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

std::optional<double> readRate (const juce::String& typed, bool synced, FreeRate free, double bpm)
{
    const auto t = typed.trim();
    const bool tempoKnown = std::isfinite (bpm) && bpm > 0.0;
    if (const auto division = divisionNamed (t))
    {
        if (synced)
            return divisionValue (*division);
        if (! tempoKnown)
            return std::nullopt;
        return freeValue (choices::syncedRateCycles[*division] * bpm / 60.0, free);
    }

    const auto hz = typedHertz (t, ! synced);
    if (! hz.has_value())
        return std::nullopt;
    if (! synced)
        return freeValue (*hz, free);
    if (! tempoKnown)
        return std::nullopt;
    return divisionValue (nearestDivision (*hz * 60.0 / bpm));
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
