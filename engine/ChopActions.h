#pragma once

#include "engine/EngineParams.h"
#include "engine/PatternRecords.h"

#include <cstdint>

// Chop action codes and rows as the engine acts on them.
namespace chopCode
{
enum : int
{
    none,
    repeat8,
    repeat16,
    repeat32,
    repeat64,
    pitchDown,
    pitchUp,
    reverse,
    shortDecay,
    mute,
    tapeSlow,
    release,
    swell
};
} // namespace chopCode

namespace chopRowIndex
{
enum : int
{
    repeat,
    pitch,
    reverse,
    envelope,  // "DECAY / MUTE / RELEASE"
    tape
};
} // namespace chopRowIndex

// The action 0..12 of sixteenth `step` (from the start of the build) in chop row `row`.
// The ending fill of `endFill` decides within its row and window before the pattern does;
// nothing acts at or past the fill end, or in a row that is switched off.
int chopActionFor (const lft::ChopPattern* pattern, int64_t step, float chopAmount, double fillEnd, int row,
                   const EngineParams& params) noexcept;

// Length in beats of the ending tape stop; 0 when there is none.
double tapeStopLength (const EngineParams& params) noexcept;

// Build position at which the tape stop starts, or -1 when there is none.
double tapeStopStart (const EngineParams& params, double fillEnd) noexcept;
