#include "engine/Compressor.h"

#include "engine/OnePole.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double powerSeconds = 0.04;
constexpr double attackSeconds = 0.02;
constexpr double releaseSeconds = 0.25;
constexpr float halfKneeDb = 3.0f;
constexpr float silentPower = 1.0e-12f;
constexpr float silenceDb = 100.0f;

inline float reductionGain (float reductionDb) noexcept
{
    return reductionDb >= silenceDb ? 0.0f : std::pow (10.0f, -reductionDb / 20.0f);
}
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

float Compressor::reductionFor (float overDb, float ratio) noexcept
{
    const float slope = 1.0f - 1.0f / std::max (ratio, 1.0f);
    if (overDb > halfKneeDb)
        return overDb * slope;
    if (overDb > -halfKneeDb)
        return (overDb + halfKneeDb) * (overDb + halfKneeDb) * slope / (4.0f * halfKneeDb);
    return 0.0f;
}

void Compressor::process (float* left, float* right, int numSamples, const CompressorSettings& settings) noexcept
{
    // A follower that went bad (a non-finite sample upstream) starts again rather than muting for good.
    if (! std::isfinite (power))
        power = 0.0f;
    if (! std::isfinite (reductionDb))
        reductionDb = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float l = left[i];
        const float r = right != nullptr ? right[i] : l;

        float target = 0.0f;
        if (settings.on)
        {
            power += ((l * l + r * r) * 0.5f - power) * powerCoef;
            const float overDb = 10.0f * std::log10 (power + silentPower) - settings.thresholdDb;
            target = reductionFor (overDb, settings.ratio);
        }

        reductionDb += (target - reductionDb) * (target > reductionDb ? attackCoef : releaseCoef);
        maxReductionDb = std::max (maxReductionDb, reductionDb);

        const float g = reductionGain (reductionDb);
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
