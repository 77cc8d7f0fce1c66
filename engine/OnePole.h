#pragma once

#include <cmath>

// Coefficient of a one-pole follower with time constant `seconds`: 1 - e^(-1 / (T x rate)).
inline float onePoleCoef (double seconds, double sampleRate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}

// A rate that the dynamics units can size their lines and coefficients from; anything that is
// not a positive finite number counts as 44.1 kHz.
inline double validSampleRate (double sampleRate) noexcept
{
    return (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 44100.0;
}
