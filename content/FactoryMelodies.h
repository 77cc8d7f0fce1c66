#pragma once

#include "engine/PatternRecords.h"

#include <juce_core/juce_core.h>

inline constexpr int numFactoryMelodies = 10;

// Factory melody `type` 0..8; every other type, negative ones included, gives "Octave Bounce".
lft::NotePattern melodyPattern (int type);

// The melodies' names, index = type; the last one is "Octave Bounce".
juce::StringArray melodyPresetNames();
