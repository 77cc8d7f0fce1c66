#pragma once

// Test signals and level measurements for the effect stages, which run in 32-sample sub-blocks
// on two plain channel arrays.

#include "EffectMeasures.h"
#include "tests/support/AllocationGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The signal type and the level measurements are the effect tests' own (fxtest).
namespace stagetest
{
constexpr int subBlock = 32;

inline std::vector<float> sine (size_t n, double hz, double rate, float amplitude)
{
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = amplitude * (float) std::sin (fxtest::twoPi * hz * (double) i / rate);
    return x;
}

inline fxtest::Stereo both (const std::vector<float>& x)
{
    fxtest::Stereo s;
    s.left = x;
    s.right = x;
    return s;
}

// Repeatable white noise in -amplitude..amplitude from a linear congruential generator.
inline std::vector<float> lcgNoise (size_t n, float amplitude, uint32_t seed = 12345u)
{
    std::vector<float> x (n);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }
    return x;
}

inline double toDb (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-12));
}

// Runs `process (left, right, offset, count)` over the signal in sub-blocks of 32 samples;
// `mono` passes a null right channel. Processing, as on the audio thread, may not allocate.
template <typename Process>
void inSubBlocks (fxtest::Stereo& io, Process&& process, bool mono = false)
{
    AllocationGuard guard ("stage processing");
    const auto n = (int) io.size();
    for (int offset = 0; offset < n; offset += subBlock)
    {
        const int count = std::min (subBlock, n - offset);
        process (io.left.data() + offset, mono ? nullptr : io.right.data() + offset, offset, count);
    }
}
} // namespace stagetest
