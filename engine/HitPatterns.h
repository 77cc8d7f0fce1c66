#pragma once

#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"
#include "engine/PatternRecords.h"

#include <vector>

// The hit pattern generators: the 24 factory patterns over a build length, the rate pattern
// that follows the hit-rate lane, and the finishing step that gives every list its lengths and
// velocities. Deterministic and without state. On the audio thread they do not allocate as long
// as the output list has room for `maxPatternHits` hits.

inline constexpr int numFactoryPatterns = 24;        // 0..23; 24 is the rate pattern
inline constexpr int maxRateHits = 4096;
inline constexpr std::size_t maxPatternHits = 8192;  // no generator writes more

// Patterns 19..24 play a flat velocity; the others rise along the build.
bool isSteadyPattern (int pattern) noexcept;

// Fills `out` with factory pattern 0..24 over totalBeats, finalised. Pattern 24 gives the plain
// "Steady 1/8" grid here; a pattern outside 0..24 or a build that is not a positive length gives
// an empty list.
void generateHitPattern (int pattern, double totalBeats, std::vector<lft::Hit>& out);

// Fills `out` with the rate pattern: hits spaced by the hit-rate lane's value at each hit, at
// least 1/64 beat apart, at most `maxRateHits` of them, finalised flat over `bars` x 4 beats.
void generateRateHits (const EngineParams& params, const LaneCurves& lanes, double bpm, std::vector<lft::Hit>& out);

// Sorts the hits, merges hits within 1e-4 beat of the last one kept, and sets each hit's length
// (to the next hit, the last to the build end) and velocity. Hits whose beat is not a finite
// number are dropped.
void finaliseHits (std::vector<lft::Hit>& hits, double totalBeats, bool flatVelocity);

// A number that moves whenever an input of the rate pattern that it covers changes, so the
// engine knows when to generate the rate pattern again.
double rateFingerprint (const EngineParams& params, const LaneCurves& lanes, double bpm) noexcept;
