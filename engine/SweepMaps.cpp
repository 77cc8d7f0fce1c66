/*
 * Maps the 0..1 positions of the high-pass and low-pass sweeps onto cutoffs in two exponential
 * segments each, and combines each lane with its knob and its BOMBER and modulation push into the
 * positions of one sub-block. sweepPositions keeps the low-pass base without the push, so
 * lpPositionWithMainLfo can add the push back together with the main LFO and cap the two at once.
 */
#include "engine/SweepMaps.h"

#include "engine/LaneEvaluation.h"
#include "engine/SubBlockReads.h"
#include "engine/UnitRange.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float steepStart = 0.85f;
constexpr float steepSpan = 1.0f - steepStart;
constexpr float fadeStart = 0.95f;
constexpr float fadeSpan = 1.0f - fadeStart;
constexpr float lfoFilterScale = 0.85f * 0.85f;
} // namespace

float hpCutoffHz (float x) noexcept
{
    x = clampUnit (x);
    if (x <= steepStart)
        return 20.0f * std::pow (400.0f, x / steepStart);
    return 8000.0f * std::pow (2.5f, (x - steepStart) / steepSpan);
}

float lpCutoffHz (float x) noexcept
{
    x = clampUnit (x);
    // 20 kHz x 0.02^(x / 0.85) reaches 400 Hz at 0.85; the top segment then multiplies by 0.05 to
    // reach 20 Hz at 1.
    if (x <= steepStart)
        return 20000.0f * std::pow (0.02f, x / steepStart);
    return 400.0f * std::pow (0.05f, (x - steepStart) / steepSpan);
}

float sweepTopFade (float x) noexcept
{
    // A smoothstep from 0.95 to 1: at 0.975, s is 0.5 and the gain 0.5.
    const float s = clampUnit ((clampUnit (x) - fadeStart) / fadeSpan);
    return 1.0f - s * s * (3.0f - 2.0f * s);
}

float addSweepPush (float base, float push) noexcept
{
    if (! std::isfinite (push))
        push = 0.0f;
    if (push > 0.0f)
        push = std::min (push, std::max (steepStart - base, 0.0f));
    return clampUnit (base + push);
}

SweepPositions sweepPositions (const EngineParams& params, const LaneCurves& lanes, const SubBlock& block)
{
    SweepPositions s;
    s.hp = addSweepPush (laneAt (params, lanes, block, laneIndex::hp) * params.hp,
                         pushOf (params, block, bomberTarget::hp, modTarget::hp));
    // The low-pass lane is inverted: a lane at 1 gives position 0, the open filter.
    s.lpBase = (1.0f - laneAt (params, lanes, block, laneIndex::lp)) * params.lp;
    s.lp = addSweepPush (s.lpBase, pushOf (params, block, bomberTarget::lp, modTarget::lp));
    s.chopAmount = chopAmount (params, lanes, block);
    return s;
}

float chopAmount (const EngineParams& params, const LaneCurves& lanes, const SubBlock& block)
{
    return clampUnit (laneAt (params, lanes, block, laneIndex::glitch) * params.glitch
                      + pushOf (params, block, bomberTarget::chop, modTarget::chop));
}

float lpPositionWithMainLfo (float lpBase, float lpPosition, float lfoValue, float depth) noexcept
{
    // The push already in lpPosition is added back to the base with the LFO term, so the 0.85 cap
    // holds for their sum; the wave at 0 adds up to depth x 0.7225.
    return addSweepPush (lpBase, (lpPosition - lpBase) + (1.0f - lfoValue) * depth * lfoFilterScale);
}
