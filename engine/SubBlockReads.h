#pragma once

#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"
#include "engine/SubBlock.h"

#include <cmath>

// Reads of one sub-block that the effect stages share.

// Build position of sample i of the sub-block, wrapped into the build.
inline double positionAt (const SubBlock& block, int i) noexcept
{
    const double p = block.position + i * block.beatsPerSample;
    return p >= block.buildLength ? std::fmod (p, block.buildLength) : p;
}

// Value 0..1 of a lane for the sub-block.
inline float laneAt (const EngineParams& params, const LaneCurves& lanes, const SubBlock& block, int lane)
{
    return params.laneValue (lanes, lane, block.fraction, block.buildValue, block.tempo);
}

// BOMBER pair value plus modulation sum: how far a target is pushed beyond its lane.
inline float pushOf (const EngineParams& params, const SubBlock& block, int pair, int target) noexcept
{
    return bomberPairValue (params, pair, block.bomber) + block.modulation.sums[(size_t) target];
}
