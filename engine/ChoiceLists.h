#pragma once

#include <juce_core/juce_core.h>

// The vocabulary of choices: every list is built anew on each call, items indexed from 0.
// A choice parameter stores the item index, so the order of every list is fixed.
namespace choices
{
juce::StringArray hitPatternNames();
juce::StringArray lengthNames();
juce::StringArray gridOffsetNames();
juce::StringArray lineSourceNames();
juce::StringArray dropGapNames();
juce::StringArray slotModeNames();
juce::StringArray lfoShapeNames();
juce::StringArray lfoTargetNames();
juce::StringArray tapeStopNames();
juce::StringArray endFillNames();
juce::StringArray chopRowNames();
juce::StringArray reverbTypeNames();
juce::StringArray echoTypeNames();
juce::StringArray echoTimeNames();
juce::StringArray sidechainLengthNames();
juce::StringArray bandNames();
juce::StringArray buildRunsNames();
juce::StringArray triggerModeNames();
juce::StringArray widthTypeNames();
juce::StringArray swingGridNames();
juce::StringArray sequencerModeNames();
juce::StringArray modTargetNames();
juce::StringArray bomberTargetNames();
juce::StringArray laneNames();
juce::StringArray syncedRateNames();

// Identifier keys of the lanes (index clamped into 0..14) and BOMBER targets (into 0..7).
juce::String laneKey (int lane);
juce::String bomberKey (int target);

// What the items mean, index for index with the lists above.
inline constexpr int lengthBars[] = { 1, 2, 4, 8, 16, 32 };
inline constexpr double gridOffsetBeats[] = { -32, -28, -24, -20, -16, -12, -8, -4, -3, -2, -1, 0,
                                              1, 2, 3, 4, 8, 12, 16, 20, 24, 28, 32 };
inline constexpr double dropGapBeats[] = { 0, 0.25, 0.5, 1, 2, 4 };
inline constexpr double tapeStopBeats[] = { 0, 1, 2, 4, 8 };
inline constexpr double echoTimeBeats[] = { 0.25, 0.5, 0.75, 1, 1.5, 2, 1.0 / 3.0, 2.0 / 3.0 };
inline constexpr double sidechainLengthBeats[] = { 0.25, 0.5, 1, 2, 4, 8, 1.0 / 3.0, 2.0 / 3.0 };
inline constexpr double swingGridBeats[] = { 0.25, 0.5 };
inline constexpr double syncedRateCycles[] = { 0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 16 };

inline constexpr int numLanes = 15;
inline constexpr int numBomberTargets = 8;
inline constexpr int ratePatternIndex = 24;

// The synced rate a 0..1 rate value selects: nearest to v x 9, ties to the even index.
int syncedRateIndex (float rateValue) noexcept;
} // namespace choices
