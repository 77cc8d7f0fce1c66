#pragma once

// Test signals and level measurements for the effect stages, which run in 32-sample sub-blocks
// on two plain channel arrays.

#include "tests/support/AllocationGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace stagetest
{
constexpr double twoPi = 6.283185307179586;
constexpr int subBlock = 32;

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
    size_t size() const { return left.size(); }
};

inline std::vector<float> sine (size_t n, double hz, double rate, float amplitude)
{
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = amplitude * (float) std::sin (twoPi * hz * (double) i / rate);
    return x;
}

inline Stereo both (const std::vector<float>& x)
{
    Stereo s;
    s.left = x;
    s.right = x;
    return s;
}

// Repeatable white noise in -amplitude..amplitude.
inline std::vector<float> noise (size_t n, float amplitude, uint32_t seed = 12345u)
{
    std::vector<float> x (n);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }
    return x;
}

inline float peak (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    float m = 0.0f;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        m = std::max (m, std::abs (x[i]));
    return m;
}

inline double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    to = std::min (to, x.size());
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
}

inline double toDb (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-12));
}

// Runs `process (left, right, offset, count)` over the signal in sub-blocks of 32 samples;
// `mono` passes a null right channel. Processing, as on the audio thread, may not allocate.
template <typename Process>
void inSubBlocks (Stereo& io, Process&& process, bool mono = false)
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
