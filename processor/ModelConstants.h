#pragma once

#include "content/SequenceRows.h"
#include "engine/LaneCurves.h"

#include <cstddef>

// Units and limits that several operations on the model (editing, MIDI files, melody capture,
// the state reader and writer, lock groups) must agree on.
inline constexpr double beatsPerBar = 4.0;              // builds count 4/4 bars
inline constexpr double edgeMargin = 1e-6;              // beats: closer than this to an edge is on it
inline constexpr double endGapMargin = 1e-9;            // beats
inline constexpr double unfinishedNoteLength = 0.25;    // beats: a note-on whose note-off never came
inline constexpr double shortestNote = 1.0 / 32.0;      // beats, of a melody note
inline constexpr int minMelodyBars = 1, maxMelodyBars = 8;
inline constexpr int maxPitch = 24;                     // semitones either way of a melody note
inline constexpr int octave = 12;
inline constexpr int laneSize = LaneCurves::laneSize;
inline constexpr int numCcs = 128;
inline constexpr int maxSeqRow = 32;
inline constexpr int maxMelody = 9;
inline constexpr int maxShaperPreset = 21;
inline constexpr int stepsPerBar = 16;                  // sixteenths of a bar

// Lanes with an on switch of their own.
inline constexpr int switchedLanes[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14 };

// The state attribute that holds the Chop lane's LFO curve, which has no parameter and no field
// in the lane's laneLfos entry (whose readers count its fields); written while the curve bends.
inline constexpr const char* chopLfoCurveAttribute = "glitchLfoCurve";

// Sample slot references: "builtin:N" or "file:PATH".
inline constexpr const char* builtinPrefix = "builtin:";
inline constexpr const char* filePrefix = "file:";
