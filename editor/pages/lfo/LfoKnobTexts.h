#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The LFO page's knob texts, and the readers of what a user types into a knob's text box.
// A reader takes the text in the form the knob shows it and gives the knob value, or nothing
// when it cannot read it (the knob then keeps its value).
namespace lfotext
{
// A free LFO rate of lowestHz x span^v Hz for the rate value v (0..1).
struct FreeRate
{
    double lowestHz, span;
};
inline constexpr FreeRate laneFreeRate { 0.05, 800.0 };     // 0.05 Hz .. 40 Hz
inline constexpr FreeRate mainFreeRate { 0.02, 100000.0 };  // 0.02 Hz .. 2 kHz

// "straight" near 0, else the whole percent followed by "% late" (v > 0) or "% early".
juce::String curveText (double v);
// The whole percent followed by "%".
juce::String depthText (double v);

// A synced knob takes a division name ("1 bar" .. "1/64") as its step / 9, and a frequency
// ("6 Hz", "2 kHz") as the division nearest to it on a log scale. A free knob takes a frequency
// (a bare number counts as hertz, the form it shows) as the rate value that plays it, and a
// division as the frequency it plays; both are held to 0..1. Divisions and frequencies meet at
// `bpm`, the tempo the processor plays at; without a usable tempo they do not cross.
std::optional<double> readRate (const juce::String& typed, bool synced, FreeRate free, double bpm);
// "60%" or "60" gives 0.6.
std::optional<double> readPercent (const juce::String& typed);
// "straight" gives 0, "20% late" 0.2, "20% early" -0.2; a signed number is a percent.
std::optional<double> readCurve (const juce::String& typed);
} // namespace lfotext
