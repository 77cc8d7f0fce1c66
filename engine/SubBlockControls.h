#pragma once

#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"
#include "engine/PatternRecords.h"

#include <array>
#include <limits>
#include <span>

// The targets of the three modulation LFOs.
namespace modTarget
{
enum : int { hp, lp, reverb, echo, width, pan, volume, pitch, gate, chop, bomber, echoFeedback, reverbDecay, count };
} // namespace modTarget

// The eight BOMBER pairs, in the order of the BOMBER keys.
namespace bomberTarget
{
enum : int { pitch, hp, lp, reverb, echo, gate, width, chop };
} // namespace bomberTarget

// What the three modulation LFOs add in one sub-block.
struct Modulation
{
    std::array<float, modTarget::count> sums {};
    float volume = 1.0f; // gain factor from the LFOs aimed at "Volume"
};

// Free-running phases of the modulation LFOs; synced ones follow the build position.
struct ModLfoPhases
{
    std::array<double, EngineParams::numModLfos> cycles {};
    void reset() noexcept { cycles.fill (0.0); }

    // lfoHz of LFO k's free rate value, kept with the value it was worked out from (a power).
    double freeHz (int k, float rateValue) noexcept;

private:
    using Rates = std::array<float, EngineParams::numModLfos>;
    Rates hzRates = [] { Rates none; none.fill (std::numeric_limits<float>::quiet_NaN()); return none; }();
    std::array<double, EngineParams::numModLfos> hz {};
};

// Evaluates the modulation LFOs once for a sub-block of `numSamples` at build position `position`.
Modulation evaluateModulation (const EngineParams& params, double position, int numSamples, double sampleRate,
                               ModLfoPhases& phases) noexcept;

// lo + (hi - lo) x level for a pair that is on, else 0.
float bomberPairValue (const EngineParams& params, int pair, float bomberLevel) noexcept;

// The BOMBER amount of the sub-block: the bomber lane while it is on, else the knob, plus modulation.
float bomberLevel (const EngineParams& params, const LaneCurves& lanes, double fraction, float buildValue,
                   double bpm, const Modulation& modulation) noexcept;

// Pitch of new (and, with glide, running) voices in semitones, -48..48.
float voicePitch (const EngineParams& params, const LaneCurves& lanes, double fraction, float buildValue,
                  double bpm, const Modulation& modulation, float bomber) noexcept;

// How soon new voices are cut, 0..1.
float gateAmount (const EngineParams& params, const LaneCurves& lanes, double fraction, float buildValue,
                  double bpm, const Modulation& modulation, float bomber) noexcept;

// Gain that evens out the level of sparse and dense hit patterns: 2 x clamp(spacing^0.4, 0.35, 1.25).
float densityGainTarget (std::span<const lft::Hit> hits, double position) noexcept;

// densityGainTarget that keeps the gain of the last spacing: a spacing holds for many sub-blocks,
// and its power is the costly part. Gives the same values.
struct DensityGainMemo
{
    float targetFor (std::span<const lft::Hit> hits, double position) noexcept;

private:
    double spacing = -1.0; // beats; none yet
    float gain = 2.0f;
};

// `beat` folded into 0 <= position < buildLength; a position that is not a number is 0.
double wrapIntoBuild (double beat, double buildLength) noexcept;

// True when the build position went back since `previous` (the build wrapped or the host
// jumped back); steps smaller than rounding between sub-block positions do not count.
inline bool steppedBack (double position, double previous) noexcept
{
    constexpr double tolerance = 1.0e-9; // beats
    return position < previous - tolerance;
}

// The last hit at or before `beat`, or nullptr.
const lft::Hit* lastHitAtOrBefore (std::span<const lft::Hit> hits, double beat) noexcept;
