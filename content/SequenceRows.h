#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The step sequencer's factory pitch rows: 16 steps in semitones, named as the editor lists them.
struct SeqPitchRow
{
    const char* name;
    int steps[16];
};

inline constexpr int numSeqRows = 33;
inline constexpr int numSeqSteps = 16;

extern const SeqPitchRow seqPitchPatterns[numSeqRows];

// A copy of a row's steps; the row number is held to 0..32.
std::array<int, numSeqSteps> seqPatternRow (int row);

// The rows' names, index for index.
juce::StringArray melodyPatternNames();
