/*
 * Works out the control values of one sub-block from the parameters, lanes and modulation LFOs.
 * evaluateModulation adds each acting LFO's value into the slot of its target and folds the volume
 * LFOs into one gain factor; bomberLevel, voicePitch and gateAmount then read those sums together
 * with the BOMBER pairs. ModLfoPhases carries the free-running phases from call to call, so
 * evaluateModulation has to run once per sub-block, in order, while synced LFOs take their phase
 * from the build position. The density helpers find the hit whose length sets the spacing, and
 * DensityGainMemo keeps the gain of the last spacing.
 */
#include "engine/SubBlockControls.h"

#include "engine/LaneEvaluation.h"
#include "engine/LfoShapes.h"
#include "engine/ChoiceLists.h"

#include <algorithm>
#include <cmath>

namespace
{
// Past this many cycles a free phase drops its whole part, which keeps the fraction that the shape
// reads precise in a double.
constexpr double phaseWrapLimit = 1000000.0;

// Pan, pitch and reverb decay get the wave centred on zero (-1..1); every other target gets 0..1.
bool isBipolarTarget (int target) noexcept
{
    return target == modTarget::pan || target == modTarget::pitch || target == modTarget::reverbDecay;
}

// An LFO acts only when it is on, its depth is at least 0.001 either way, and its target indexes
// the sums array.
bool acts (const ModLfo& lfo) noexcept
{
    return lfo.on && std::abs (lfo.depth) >= 0.001f && lfo.target >= 0 && lfo.target < modTarget::count;
}
} // namespace

double ModLfoPhases::freeHz (int k, float rateValue) noexcept
{
    const auto i = (size_t) k;
    // hzRates start as NaN, which equals nothing, so the first call for each LFO always works out
    // its Hz.
    if (rateValue != hzRates[i])
    {
        hzRates[i] = rateValue;
        hz[i] = lfoHz (rateValue);
    }
    return hz[i];
}

Modulation evaluateModulation (const EngineParams& params, double position, int numSamples, double sampleRate,
                               ModLfoPhases& phases) noexcept
{
    Modulation result;

    for (int k = 0; k < EngineParams::numModLfos; ++k)
    {
        const auto& lfo = params.mod[k];
        if (! acts (lfo))
            continue;

        const float rate = std::clamp (lfo.rate, 0.0f, 1.0f);
        double cycles;
        if (lfo.sync)
        {
            // A synced LFO follows the build position, so a jump of the position moves its phase
            // with it.
            cycles = position * choices::syncedRateCycles[choices::syncedRateIndex (rate)];
        }
        else
        {
            auto& phase = phases.cycles[(size_t) k];
            // A free phase advances by Hz times the sub-block's length: 2 Hz over 32 samples at 48
            // kHz adds about 0.00133 cycles.
            phase += phases.freeHz (k, rate) * numSamples / sampleRate;
            if (phase > phaseWrapLimit)
                phase -= std::floor (phase);
            cycles = phase;
        }

        const double whole = std::floor (cycles);
        // The shape gets the fraction within the cycle and the number of the whole cycle.
        const float unipolar = lfoShape (lfo.shape, cycles - whole, (int64_t) whole);
        const float value = isBipolarTarget (lfo.target) ? 2.0f * unipolar - 1.0f : unipolar;
        result.sums[(size_t) lfo.target] += value * lfo.depth;

        if (lfo.target == modTarget::volume)
        {
            // A positive depth dips where the wave is low, a negative one where it is high.
            const float dip = lfo.depth > 0.0f ? 1.0f - unipolar : unipolar;
            // Each volume LFO multiplies the gain: depth 0.5 where the wave is at 0 gives dip 1
            // and gain 0.5, and two such LFOs give 0.25.
            result.volume *= 1.0f - dip * std::abs (lfo.depth);
        }
    }
    return result;
}

float bomberPairValue (const EngineParams& params, int pair, float level) noexcept
{
    const auto& p = params.bomber[pair];
    return p.on ? p.lo + (p.hi - p.lo) * level : 0.0f;
}

float bomberLevel (const EngineParams& params, const LaneCurves& lanes, double fraction, float buildValue,
                   double bpm, const Modulation& modulation) noexcept
{
    const float base = lanes.enabled[laneIndex::bomber]
                           ? params.laneValue (lanes, laneIndex::bomber, fraction, buildValue, bpm)
                           : params.transition;
    // With the bomber lane off, the transition knob is the base.
    return std::clamp (base + modulation.sums[modTarget::bomber], 0.0f, 1.0f);
}

float voicePitch (const EngineParams& params, const LaneCurves& lanes, double fraction, float buildValue,
                  double bpm, const Modulation& modulation, float bomber) noexcept
{
    const float lane = params.laneValue (lanes, laneIndex::pitch, fraction, buildValue, bpm);
    // A lane at 0.5 bends nothing; a lane at 1 with pitchAmount 1 and no modulation bends by
    // bendRange semitones. The BOMBER pitch pair then adds 24 semitones per unit of its value.
    const float bend = ((lane - 0.5f) * 2.0f * params.pitchAmount + modulation.sums[modTarget::pitch]) * params.bendRange;
    return std::clamp (bend + 24.0f * bomberPairValue (params, bomberTarget::pitch, bomber), -48.0f, 48.0f);
}

float gateAmount (const EngineParams& params, const LaneCurves& lanes, double fraction, float buildValue,
                  double bpm, const Modulation& modulation, float bomber) noexcept
{
    // An enabled gate lane maps 0..1 onto 0.25..1 before the gate knob scales it, so a lane at 0
    // still gives a quarter of the knob.
    const float lane = lanes.enabled[laneIndex::gate]
                           ? (params.laneValue (lanes, laneIndex::gate, fraction, buildValue, bpm) * 0.75f + 0.25f) * params.gate
                           : 0.0f;
    return std::clamp (bomberPairValue (params, bomberTarget::gate, bomber) + lane + modulation.sums[modTarget::gate], 0.0f, 1.0f);
}

double wrapIntoBuild (double beat, double buildLength) noexcept
{
    if (beat >= 0.0 && beat < buildLength)
        return beat;   // already inside: what the remainder would give, without the division
    // fmod of an infinity or NaN gives NaN, so these go to the start of the build.
    if (! std::isfinite (beat))
        return 0.0;
    double p = std::fmod (beat, buildLength);
    // fmod keeps the sign of the beat: -1 in a 32-beat build gives -1, then 31.
    if (p < 0.0)
        p += buildLength;
    // Adding buildLength to a tiny negative remainder can round to buildLength itself; 0 keeps the
    // upper bound exclusive.
    return p < buildLength ? p : 0.0;
}

const lft::Hit* lastHitAtOrBefore (std::span<const lft::Hit> hits, double beat) noexcept
{
    // The hits must be sorted by beat. upper_bound finds the first hit after the beat, so the one
    // before it is the last at or before; among equal beats that is the last of them.
    const auto after = std::upper_bound (hits.begin(), hits.end(), beat,
                                         [] (double b, const lft::Hit& hit) { return b < hit.beat; });
    return after == hits.begin() ? nullptr : &*(after - 1);
}

namespace
{
constexpr float sparseDensityGain = 2.0f; // no hits at all

// The spacing that sets the density gain at `position`: the length of the last hit there, or of
// the first hit before any. `hits` is not empty.
double densitySpacing (std::span<const lft::Hit> hits, double position) noexcept
{
    const auto* hit = lastHitAtOrBefore (hits, position);
    return (hit != nullptr ? hit : &hits.front())->length;
}

float densityGainForSpacing (double spacing) noexcept
{
    // Spacing 1 beat gives 1 and gain 2; 0.25 gives 0.574 and gain 1.15. Below about 0.072 beats
    // the clamp holds 0.35 (gain 0.7), above about 1.75 it holds 1.25 (gain 2.5); a negative
    // spacing counts as 0.
    return 2.0f * (float) std::clamp (std::pow (std::max (spacing, 0.0), 0.4), 0.35, 1.25);
}
} // namespace

float densityGainTarget (std::span<const lft::Hit> hits, double position) noexcept
{
    return hits.empty() ? sparseDensityGain : densityGainForSpacing (densitySpacing (hits, position));
}

float DensityGainMemo::targetFor (std::span<const lft::Hit> hits, double position) noexcept
{
    // Empty hits leave the stored spacing and gain as they were.
    if (hits.empty())
        return sparseDensityGain;

    const double now = densitySpacing (hits, position);
    if (now != spacing) // a spacing that is not a number is worked out every time
    {
        spacing = now;
        gain = densityGainForSpacing (now);
    }
    return gain;
}
