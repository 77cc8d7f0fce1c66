/*
 * Turns the lane store and the engine parameters into one lane value at a build position x in
 * 0..1. EngineParams::laneValue routes each lane: the build lane returns the level it is handed,
 * the switchless lanes take a drawn curve or a default line, and switched lanes run curve, lane
 * LFO, dry/wet and build line in turn. buildValueAt gives the build level that the other lanes are
 * scaled by, so callers find it first and pass it in.
 */
#include "engine/LaneEvaluation.h"

#include "engine/UnitRange.h"
#include "engine/ChoiceLists.h"

#include <cmath>

namespace
{
constexpr double beatsPerBar = 4.0;
// A dryWet at or above this counts as fully wet and skips the blend towards the neutral value.
constexpr float dryWetFull = 0.999f;

bool isLane (int lane) noexcept { return lane >= 0 && lane < LaneCurves::numLanes; }

float defaultLineBase (const EngineParams& p, const LaneCurves& lanes, int lane, double x, float buildValue) noexcept
{
    // The LFO-rate default line runs from lfoFrom at build value 0 to lfoTo at 1: with lfoFrom
    // 0.2, lfoTo 0.6 and build value 0.5 it gives 0.4.
    if (lane == laneIndex::lfoRate)
        return p.lfoFrom + (p.lfoTo - p.lfoFrom) * buildValue;
    if (lane == laneIndex::hitRate)
        return p.hitFrom + (p.hitTo - p.hitFrom) * rateLanePosition (lanes, x, buildValue);
    return buildValue; // the chop lane follows the build line
}

// Lanes 11..13 have no switch: always evaluated, a default line when not drawn, and neither
// dry/wet nor the build line scales them.
float switchlessLaneValue (const EngineParams& p, const LaneCurves& lanes, int lane, double x, float buildValue,
                           double bpm) noexcept
{
    const float base = lanes.custom[lane] ? laneCurveAt (lanes.values[lane], x)
                                          : defaultLineBase (p, lanes, lane, x, buildValue);
    const auto& lfo = p.laneLfo[lane];
    if (! lfo.acts())
        return clampUnit (base);
    const double buildBeats = p.bars * beatsPerBar;
    return lfo.apply (lane, clampUnit (base), buildBeats * x, bpm, buildBeats);
}
} // namespace

float laneCurveAt (LaneValues values, double x) noexcept
{
    constexpr int last = LaneCurves::laneSize - 1;
    // t spans 0..1023 and i stops at 1022, so x = 1 reads values[1023] at full weight instead of
    // stepping past the end; x = 0.5 gives t = 511.5, halfway between values[511] and values[512].
    const double t = clampUnit (x) * last;
    const int i = std::min ((int) t, last - 1);
    return values[(size_t) i] + (values[(size_t) i + 1] - values[(size_t) i]) * (float) (t - i);
}

float laneNeutralValue (int lane) noexcept
{
    switch (lane)
    {
        case laneIndex::pitch:
        case laneIndex::width:
        case laneIndex::pan: return 0.5f;
        case laneIndex::lp:
        case laneIndex::vol:
        case laneIndex::lfoDepth:
        case laneIndex::bomber: return 1.0f;
        default: return 0.0f;
    }
}

bool laneHasSwitch (int lane) noexcept
{
    return (lane >= laneIndex::pitch && lane <= laneIndex::lfoDepth) || lane == laneIndex::bomber;
}

bool isBipolarLane (int lane) noexcept
{
    return lane == laneIndex::pitch || lane == laneIndex::pan || lane == laneIndex::lfoRate
        || lane == laneIndex::hitRate;
}

float rateLanePosition (const LaneCurves& lanes, double x, float buildValue) noexcept
{
    return lanes.masterOn ? buildValue : (float) clampUnit (x);
}

float lfoRateValue (const EngineParams& params, const LaneCurves& lanes, double x, float buildValue,
                    double bpm) noexcept
{
    return clampUnit (params.laneValue (lanes, laneIndex::lfoRate, x, buildValue, bpm));
}

double hitIntervalBeats (float value, bool sync, double bpm) noexcept
{
    const float v = clampUnit (value);
    if (sync)
        return 1.0 / choices::syncedRateCycles[choices::syncedRateIndex (v)];

    // 0.5 × 60^v hits per second: v = 0 gives 0.5 and v = 1 gives 30. At 120 bpm, v = 0 is (120 /
    // 60) / 0.5 = 4 beats between hits.
    const double hitsPerSecond = 0.5 * std::pow (60.0, (double) v);
    return (tempoAtLeastOne (bpm) / 60.0) / hitsPerSecond;
}

float EngineParams::buildValueAt (const LaneCurves& lanes, double x, double bpm) const
{
    float c = hostMacro ? buildValue : laneCurveAt (lanes.values[laneIndex::build], x);

    const auto& lfo = laneLfo[laneIndex::build];
    if (lfo.acts())
    {
        const double buildBeats = bars * beatsPerBar;
        const float l = lfo.valueAt (buildBeats * x, bpm, buildBeats);
        // The build lane's LFO only dips: at LFO value l the curve is scaled by 1 - (1 - l) ×
        // depth, so l = 0 at depth 0.5 halves it.
        c = clampUnit ((1.0f - (1.0f - l) * lfo.depth) * c);
    }
    return clampUnit (c);
}

// Order: curve, lane LFO, dry/wet, build line. An off lane skips all of them, and the
// BOMBER lane is scaled by neither dry/wet nor the build line.
float EngineParams::laneValue (const LaneCurves& lanes, int lane, double x, float buildLevel, double bpm) const
{
    if (! isLane (lane))
        return 0.0f;
    if (lane == laneIndex::build)
        return buildLevel;
    if (! laneHasSwitch (lane))
        return switchlessLaneValue (*this, lanes, lane, x, buildLevel, bpm);
    if (! lanes.enabled[lane])
        return laneNeutralValue (lane);

    // The lane LFO is called only when it acts: an idle one returns the curve value as it is.
    float v = laneCurveAt (lanes.values[lane], x);
    if (const auto& lfo = laneLfo[lane]; lfo.acts())
    {
        const double buildBeats = bars * beatsPerBar;
        v = lfo.apply (lane, v, buildBeats * x, bpm, buildBeats);
    }
    if (lane == laneIndex::bomber)
        return v;

    const float neutral = laneNeutralValue (lane);
    if (dryWet < dryWetFull)
        v = neutral + (v - neutral) * clampUnit (dryWet);
    if (lanes.masterOn)
        v = neutral + (v - neutral) * buildLevel;
    return v;
}
