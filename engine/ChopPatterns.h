#pragma once

#include "engine/PatternRecords.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The chop vocabulary (twelve actions in five rows) and the generator that turns a chop
// preset, a bar count and a seed into one step per sixteenth note.
//
// Action codes: 1..4 repeat 1/8, 1/16, 1/32, 1/64 (row 0); 5, 6 pitch -12, +12 (row 1);
// 7 reverse (row 2); 8 short decay, 9 mute, 11 release, 12 swell (row 3); 10 tape slow (row 4).
// Code 0 is no action.

inline constexpr int numChopActions = 12;
inline constexpr int numChopRowsUsed = 5;    // entries 5..7 of ChopStep::action stay 0
inline constexpr int numChopPresets = 23;    // 0 "None" .. 22 "Glitch Groove"
inline constexpr int firstMelodicChopPreset = 13;

// The row 0..4 an action belongs to, or -1 for any code outside 1..12.
int chopActionRow (int action) noexcept;

// Beats between repeats for the repeat actions 1..4; 0 for every other code.
double repeatBeats (int action) noexcept;

// Presets 13..22 are built from fixed four-bar action strings.
bool isMelodicChopPreset (int preset) noexcept;

// The action a character of a chop grid string stands for; 0 for any other character.
int chopActionForChar (juce::juce_wchar c) noexcept;

juce::StringArray chopPresetNames();
juce::StringArray chopActionNames();       // menu names, index = code; 0 is "Erase"
juce::StringArray chopActionShortNames();  // step labels, index = code; 0 is empty

// Fills `out` in place: bars (1..32), preset, seed and bars x 16 steps. The same
// arguments always give the same steps; the seed is used as an unsigned 32-bit value.
// Message thread, on a record that is not yet shared.
void generateChopPattern (int preset, int bars, int32_t seed, lft::ChopPattern& out);
