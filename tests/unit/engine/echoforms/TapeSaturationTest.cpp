#include "engine/BlockMath.h"
#include "engine/Echo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// The saturation as the feedback path took it before the pass form: one value at a time.
float tapeSaturationOneByOne (float x)
{
    constexpr float drive = 1.3f;
    return blockmath::tanh (drive * x) / drive;
}

std::vector<float> saturationInputs()
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v { 0.0f, -0.0f, 1.0e-40f, -1.0e-40f, 1.0e-30f, 0.0961f, 0.0962f, -0.0962f, 0.125f,
                           1.0f, -1.0f, 33.8f, 33.9f, 1.0e30f, -1.0e30f, inf, -inf,
                           std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max() };
    // A sweep across both arms of tanh (the series below 0.125 and the exponential form above).
    for (int i = -400; i <= 400; ++i)
        v.push_back ((float) i * 0.0137f);
    uint32_t seed = 7u;
    for (int i = 0; i < 500; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        v.push_back (((float) (seed >> 8) / 16777216.0f - 0.5f) * 6.0f);
    }
    return v;
}
} // namespace

// The pass runs eight values to a register on processors that have them; every value, lengths
// that leave a remainder included, must be the one-by-one form's bit for bit.
TEST (EchoTapeSaturation, PassGivesTheOneByOneValuesBitForBit)
{
    const auto inputs = saturationInputs();
    for (const int length : { 1, 3, 7, 8, 9, 16, 31, 64, 67 })
        for (size_t from = 0; from + (size_t) length <= inputs.size(); from += (size_t) length)
        {
            std::vector<float> pass (inputs.begin() + (std::ptrdiff_t) from,
                                     inputs.begin() + (std::ptrdiff_t) from + length);
            tapeSaturation (pass.data(), length);
            for (int i = 0; i < length; ++i)
            {
                const float x = inputs[from + (size_t) i];
                ASSERT_EQ (std::bit_cast<uint32_t> (pass[(size_t) i]), std::bit_cast<uint32_t> (tapeSaturationOneByOne (x)))
                    << "input " << x << ", length " << length;
            }
        }
}
