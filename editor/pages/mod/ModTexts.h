#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the MOD page shows of a modulator's numbers, and how it reads them back. Message thread.
namespace modtext
{
// Depth -1..1 as a whole percent, "+" in front above 0.005: 0.5 "+50%", -0.3 "-30%", 0.004 "0%".
juce::String depthText (double depth);
// A typed depth in the form depthText shows it; empty when the text holds no number.
std::optional<double> depthFromText (const juce::String& typed);

// A typed rate in the form lfoRateText shows it: a division name ("1/8T") while synced, a
// frequency ("6.00 Hz", "2.00 kHz") while free; empty when the text names neither.
std::optional<double> rateFromText (const juce::String& typed, bool synced);

// Cycles of the wave the preview draws across its width: one bar of the synced division, or
// two beats of the free rate at the host's tempo, kept within 0.25..64.
double previewCycles (float rate, bool synced, double bpm);
} // namespace modtext
