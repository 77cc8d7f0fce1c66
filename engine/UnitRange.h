#pragma once

#include <algorithm>
#include <cmath>

// Small guards shared by the lane, LFO and pattern functions. A value that is not a
// number reads as the bottom of its range, so no NaN reaches an index or a loop bound.
inline float clampUnit (float v) noexcept
{
    return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : (v > 0.0f ? 1.0f : 0.0f);
}

inline double clampUnit (double v) noexcept
{
    return std::isfinite (v) ? std::clamp (v, 0.0, 1.0) : (v > 0.0 ? 1.0 : 0.0);
}

// A tempo for rate conversions: at least 1 BPM, and 1 BPM when the tempo is not finite.
inline double tempoAtLeastOne (double bpm) noexcept
{
    return std::isfinite (bpm) ? std::max (bpm, 1.0) : 1.0;
}
