#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Exponential, natural logarithm and tanh in straight-line float arithmetic (the Cephes expf and logf
// polynomials, within about 2 ulp of the library's), so that a loop calling them over a block
// runs four samples at a time where the library's would be a call per sample.

namespace blockmath
{
// e^x for -87 <= x <= 88; the caller keeps x in that range. Not a number stays not a number.
inline float exp (float x) noexcept
{
    constexpr float log2e = 1.44269504088896341f;
    constexpr float ln2High = 0.693359375f, ln2Low = -2.12194440e-4f;

    const float scaled = x * log2e;
    const auto whole = (int32_t) (scaled + (scaled >= 0.0f ? 0.5f : -0.5f));   // nearest
    const auto n = (float) whole;
    float r = x - n * ln2High;
    r = r - n * ln2Low;
    const float r2 = r * r;
    const float poly = (((((1.9875691500e-4f * r + 1.3981999507e-3f) * r + 8.3334519073e-3f) * r + 4.1665795894e-2f) * r
                         + 1.6666665459e-1f) * r + 5.0000001201e-1f) * r2 + r + 1.0f;
    const float power = std::bit_cast<float> ((int32_t) ((uint32_t) (whole + 127) << 23));
    const float y = poly * power;
    return std::isnan (x) ? x : y;   // this form, not x != x, also vectorises in the AVX passes
}

// ln x for positive normal x; +infinity gives +infinity. The caller keeps out 0, negatives,
// subnormals and not-a-number.
inline float log (float x) noexcept
{
    constexpr float sqrtHalf = 0.707106781186547524f;
    constexpr float ln2High = 0.693359375f, ln2Low = -2.12194440e-4f;

    const auto bits = std::bit_cast<int32_t> (x);
    const auto exponent = (float) (((bits >> 23) & 0xff) - 126);
    const float mantissa = std::bit_cast<float> ((bits & 0x007fffff) | 0x3f000000);   // 0.5 <= mantissa < 1
    // Both reductions, then a choice: a select rather than a branch.
    const bool low = mantissa < sqrtHalf;
    const float e = low ? exponent - 1.0f : exponent;
    const float m = low ? mantissa + mantissa - 1.0f : mantissa - 1.0f;

    const float z = m * m;
    float y = ((((((((7.0376836292e-2f * m - 1.1514610310e-1f) * m + 1.1676998740e-1f) * m - 1.2420140846e-1f) * m
                   + 1.4249322787e-1f) * m - 1.6668057665e-1f) * m + 2.0000714765e-1f) * m - 2.4999993993e-1f) * m
               + 3.3333331174e-1f) * m * z;
    y += ln2Low * e;
    y += -0.5f * z;
    const float result = m + y + ln2High * e;
    return x == std::numeric_limits<float>::infinity() ? x : result;
}

// tanh x within a few ulp: the odd series near 0, else 1 - 2 / (e^2|x| + 1) with the sign of x.
// Not a number stays not a number; the infinities give +-1.
inline float tanh (float x) noexcept
{
    const float a = std::abs (x);
    if (a < 0.125f)
    {
        const float x2 = x * x;
        return x + x * x2 * (-0.333333333f + x2 * (0.133333333f + x2 * -0.0539682540f));
    }
    const float e = exp (std::min (2.0f * a, 88.0f));
    return std::copysign (1.0f - 2.0f / (e + 1.0f), x);
}

// The smoother's next `n` values (a juce::SmoothedValue or one with the same members); a settled
// smoother gives its target without stepping. A ramp steps a local copy: written through `values`,
// the smoother's own members would go to memory and back at every sample (the two could alias),
// a store-to-load wait on the chain of additions; the copy keeps them in registers.
template <typename Smoother>
void fillSmoothed (Smoother& smoother, float* values, int n) noexcept
{
    if (! smoother.isSmoothing())
    {
        std::fill (values, values + n, smoother.getTargetValue());
        return;
    }
    Smoother local = smoother;
    for (int i = 0; i < n; ++i)
        values[i] = local.getNextValue();
    smoother = local;
}
} // namespace blockmath
