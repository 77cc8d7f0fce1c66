/*
 * Maps a phase 0..1 to a value 0..1 for each LFO shape, and rate values 0..1 to free-running
 * frequencies on exponential curves.
 */
#include "engine/LfoShapes.h"

#include "engine/UnitRange.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;
constexpr double pumpSteepness = 7.0;

// Sample-and-hold value of one cycle: an integer hash of the cycle's low 32 bits.
float randomHold (int64_t cycle) noexcept
{
    auto s = (uint32_t) ((uint64_t) cycle & 0xFFFFFFFFu);
    s *= 0x9E3779B1u;
    s ^= 0x9E3779B9u;
    s ^= s >> 15;
    s *= 0x2C1B3C6Du;
    s ^= s >> 12;
    s *= 0x297A2D39u;
    s ^= s >> 15;
    // The low 16 bits over 65535 give 0..1 inclusive; one cycle index always yields the same
    // value.
    return (float) (s & 0xFFFFu) / 65535.0f;
}

// Two cycles of a cosine that speed up towards the middle, then slow down again.
double scratchAngle (double p) noexcept
{
    if (p < 0.5)
        return 8.0 * pi * p * p;
    const double q = 1.0 - p;
    // Both halves meet at 2π with the same slope 8π, and the angle reaches 4π at p = 1, two full
    // cycles.
    return 4.0 * pi * (1.0 - 2.0 * q * q);
}
} // namespace

float lfoShape (int shape, double phase, int64_t cycle) noexcept
{
    const double p = clampUnit (phase);

    switch (shape)
    {
        case 1: return (float) (1.0 - 2.0 * std::min (1.0 - p, p));
        case 2:
        {
            const auto c = (float) std::cos (twoPi * p);
            return 0.5f * std::tanh (6.0f * c) + 0.5f;
        }
        case 3: return (float) (1.0 - p);
        case 4: return (float) p;
        case 5: return (float) (0.5 * std::cos (scratchAngle (p)) + 0.5);
        // Four steps, 1, 2/3, 1/3 and 0; the min keeps p = 1 on the last step.
        case 6: return (float) (1.0 - std::min (std::floor (4.0 * p), 3.0) / 3.0);
        case 7: return randomHold (cycle);
        case 8: return (float) ((1.0 - std::exp (-pumpSteepness * p)) / (1.0 - std::exp (-pumpSteepness)));
        default: return (float) (0.5 * std::cos (twoPi * p) + 0.5);
    }
}

double lfoHz (float rateValue) noexcept
{
    // 0.02 × 100000^v: v = 0.5 gives about 6.3 Hz.
    return 0.02 * std::pow (100000.0, (double) clampUnit (rateValue));
}

double laneLfoHz (float rateValue) noexcept
{
    return 0.05 * std::pow (800.0, (double) clampUnit (rateValue));
}
