#pragma once

#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"

#include <span>

// How a lane's value at a build position is found: the curve, the lane's LFO, the lane switch,
// the dry/wet amount and the build line. Pure functions over caller-owned copies; the engine
// calls them on the audio thread, the editor on the message thread, so both see the same values.

// Lane indices in the order of the lane store.
namespace laneIndex
{
enum : int
{
    build,
    pitch,
    hp,
    lp,
    reverb,
    delay,
    vol,
    gate,
    width,
    pan,
    lfoDepth,
    lfoRate,
    glitch,
    hitRate,
    bomber
};
} // namespace laneIndex

using LaneValues = std::span<const float, LaneCurves::laneSize>;

// The curve at build position x (clamped to 0..1), interpolated between its 1024 values.
float laneCurveAt (LaneValues values, double x) noexcept;

// The value at which a lane has no effect; an off lane yields it.
float laneNeutralValue (int lane) noexcept;

// Lanes 1..10 and 14 have an on switch; the build lane's switch is `masterOn`.
bool laneHasSwitch (int lane) noexcept;

// Lanes whose LFO swings around the value instead of dipping it: pitch, pan, LFO rate, hit rate.
bool isBipolarLane (int lane) noexcept;

// Position along the hit-rate lane's default line: the build value while `masterOn` is set,
// else the plain build position.
float rateLanePosition (const LaneCurves& lanes, double x, float buildValue) noexcept;

// The main LFO's rate value 0..1 at build position x (the LFO-rate lane).
float lfoRateValue (const EngineParams& params, const LaneCurves& lanes, double x, float buildValue,
                    double bpm) noexcept;

// Spacing in beats between hits of the rate pattern for a hit-rate value 0..1: a synced
// division, or free 0.5 .. 30 hits per second.
double hitIntervalBeats (float value, bool sync, double bpm) noexcept;
