#pragma once

#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"
#include "engine/SubBlock.h"

// Filter sweep positions and the maps from a position to a cutoff. A position of 0 leaves
// its filter open, 1 closes it; both maps reach 20 Hz or 20 kHz at their ends and enter a
// steep top segment above 0.85.

// Cutoff of the high-pass sweep: 20 Hz .. 8 kHz up to 0.85, then 8 kHz .. 20 kHz.
float hpCutoffHz (float x) noexcept;

// Cutoff of the low-pass sweep: 20 kHz .. 400 Hz up to 0.85, then 400 Hz .. 20 Hz.
float lpCutoffHz (float x) noexcept;

// Gain that fades the whole signal out over the top 5 % of a sweep: 1 up to 0.95, 0 at 1.
float sweepTopFade (float x) noexcept;

// A sweep position pushed by BOMBER and modulation. A positive push stops at 0.85, the start
// of the steep top segment, unless the base already stands above it; a negative push acts in full.
float addSweepPush (float base, float push) noexcept;

// The lane-driven values of the filter stage for one sub-block.
struct SweepPositions
{
    float hp = 0.0f;
    float lpBase = 0.0f;
    float lp = 0.0f;
    float chopAmount = 0.0f;
};

SweepPositions sweepPositions (const EngineParams& params, const LaneCurves& lanes, const SubBlock& block);

// The chop amount of a sub-block, 0..1: from it on, chop steps with a threshold act.
float chopAmount (const EngineParams& params, const LaneCurves& lanes, const SubBlock& block);

// The main LFO in Filter mode moves the low-pass only: lfoValue 0..1 at the sub-block's
// first sample, depth 0..1 the main LFO depth of the sub-block.
float lpPositionWithMainLfo (float lpBase, float lpPosition, float lfoValue, float depth) noexcept;
