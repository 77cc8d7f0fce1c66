#pragma once

#include <juce_core/juce_core.h>

// What the MOD page shows of a modulator's numbers. Typed rates and depths are read by the
// LFO page's readers (lfotext), which the main LFO's knobs share. Message thread.
namespace modtext
{
// Depth -1..1 as a whole percent, "+" in front above 0.005: 0.5 "+50%", -0.3 "-30%", 0.004 "0%".
juce::String depthText (double depth);
// Cycles of the wave the preview draws across its width: one bar of the synced division, or
// two beats of the free rate at the host's tempo, kept within 0.25..64.
double previewCycles (float rate, bool synced, double bpm);
} // namespace modtext
