/*
 * Evaluates a lane's own LFO at a build position in beats and applies it to a lane value.
 * preparePowers caches the Hz of both rates and the glide exponent, so hzOf and glideExponent skip
 * std::pow while the settings equal the cache exactly; other values are worked out afresh. valueAt
 * turns beat and tempo into a phase, and apply mixes the shape in as a swing or a dip.
 */
#include "engine/EngineParams.h"

#include "engine/LaneEvaluation.h"
#include "engine/LfoShapes.h"
#include "engine/UnitRange.h"
#include "engine/ChoiceLists.h"

#include <cmath>

namespace
{
// floor(phase) as a cycle index, held inside the 64-bit range.
int64_t cycleIndex (double wholeCycles) noexcept
{
    constexpr double limit = 9.0e18;
    if (! std::isfinite (wholeCycles))
        return 0;
    // 9e18 lies inside the int64_t range, so the cast cannot overflow; NaN or infinity gives cycle
    // 0.
    return (int64_t) std::clamp (wholeCycles, -limit, limit);
}

double glideExponentOf (float curve) noexcept
{
    // A curve of -1..1 gives an exponent of 1/3..3; a curve of 0, or one that is not a number,
    // gives 1, a linear glide.
    return std::pow (3.0, (double) std::clamp (std::isfinite (curve) ? curve : 0.0f, -1.0f, 1.0f));
}
} // namespace

void LaneLfo::preparePowers() noexcept
{
    if (! acts())
        return;
    if (! sync)
    {
        powers.rate = rate;
        powers.rateHz = laneLfoHz (rate);
        if (ramp)
        {
            powers.rateTo = rateTo;
            powers.rateToHz = laneLfoHz (rateTo);
        }
    }
    if (ramp)
    {
        powers.curve = curve;
        powers.glideExponent = glideExponentOf (curve);
    }
}

double LaneLfo::hzOf (float rateValue) const noexcept
{
    if (rateValue == powers.rate)
        return powers.rateHz;
    if (rateValue == powers.rateTo)
        return powers.rateToHz;
    return laneLfoHz (rateValue);
}

double LaneLfo::glideExponent() const noexcept
{
    return curve == powers.curve ? powers.glideExponent : glideExponentOf (curve);
}

double LaneLfo::cyclesPerBeat (float rateValue, double bpm) const
{
    if (sync)
        return choices::syncedRateCycles[choices::syncedRateIndex (rateValue)];
    return hzOf (rateValue) * 60.0 / tempoAtLeastOne (bpm);
}

// The phase is a function of the beat alone, so one position always gives one value. With a
// ramp the rate glides as r0 + (r1 - r0) (t / B)^k; the phase is that rate's integral.
float LaneLfo::valueAt (double beat, double bpm, double buildBeats) const
{
    const double r0 = cyclesPerBeat (rate, bpm);
    double phase = r0 * beat;

    if (ramp && buildBeats > 0.0)
    {
        const double g = std::clamp (beat, 0.0, buildBeats);
        const double k = glideExponent();
        const double r1 = cyclesPerBeat (rateTo, bpm);
        // Integral of the gliding rate up to g, plus any beats outside 0..B at r0. With r0 = 1, r1
        // = 3, k = 1, a 4-beat build and beat 4: 1 × 2 × 4 / 2 + 4 = 8 cycles.
        phase = std::pow (g / buildBeats, k + 1.0) * (r1 - r0) * buildBeats / (k + 1.0) + g * r0 + (beat - g) * r0;
    }

    if (! std::isfinite (phase))
        phase = 0.0;
    const double whole = std::floor (phase);
    return lfoShape (shape, phase - whole, cycleIndex (whole));
}

float LaneLfo::apply (int lane, float value, double beat, double bpm, double buildBeats) const
{
    if (! acts())
        return value;

    const float l = valueAt (beat, bpm, buildBeats);
    const float d = depth;

    if (isBipolarLane (lane))
        return clampUnit (value + (2.0f * l - 1.0f) * d * 0.5f);

    const float m = 1.0f - (1.0f - l) * d;
    // Width dips towards its centre 0.5 rather than towards 0.
    if (lane == laneIndex::width)
        return clampUnit ((value - 0.5f) * m + 0.5f);
    return clampUnit (value * m);
}
