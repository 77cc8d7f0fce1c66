#include "engine/Compressor.h"

#include "engine/OnePole.h"

namespace
{
constexpr double powerSeconds = 0.04;
constexpr double attackSeconds = 0.02;
constexpr double releaseSeconds = 0.25;
} // namespace

void Compressor::prepare (double sampleRate)
{
    const double rate = validSampleRate (sampleRate);
    powerCoef = onePoleCoef (powerSeconds, rate);
    attackCoef = onePoleCoef (attackSeconds, rate);
    releaseCoef = onePoleCoef (releaseSeconds, rate);
    reset();
}

void Compressor::reset() noexcept
{
    power = 0.0f;
    reductionDb = 0.0f;
    maxReductionDb = 0.0f;
}

void Compressor::beginBlock (const CompressorSettings& settings) noexcept
{
    // A follower that went bad (a non-finite sample upstream) starts again rather than muting for good.
    if (! std::isfinite (power))
        power = 0.0f;
    if (! std::isfinite (reductionDb))
        reductionDb = 0.0f;

    block = settings;
    kneePower = std::pow (10.0f, (settings.thresholdDb - halfKneeDb) / 10.0f);
}

void Compressor::process (float* left, float* right, int numSamples, const CompressorSettings& settings) noexcept
{
    beginBlock (settings);
    for (int i = 0; i < numSamples; ++i)
    {
        const float l = left[i];
        const float r = right != nullptr ? right[i] : l;
        const float g = gainFor (l, r);
        left[i] = l * g;
        if (right != nullptr)
            right[i] = r * g;
    }
}

float Compressor::takeMaxReductionDb() noexcept
{
    const float m = maxReductionDb;
    maxReductionDb = 0.0f;
    return m;
}
