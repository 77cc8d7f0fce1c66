#include "engine/AutoLevel.h"

#include "engine/OnePole.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float targetPeak = 0.63f;
constexpr float targetRms = 0.158f;   // -16 dBFS
constexpr float signalThreshold = 0.05f;
constexpr float firstGainMin = 0.5f, firstGainMax = 2.0f;
constexpr float gainMin = 0.5f, gainMax = 2.8f;
constexpr float fastFallRatio = 1.4f;
constexpr float runningPowerFloor = 1.0e-6f;
constexpr float risingPowerFloor = 1.0e-4f;
constexpr double settleSeconds = 0.004;
} // namespace

void AutoLevel::prepare (double sampleRate)
{
    const double rate = validSampleRate (sampleRate);
    powerCoef = onePoleCoef (0.3, rate);
    peakDecay = (float) std::exp (-1.0 / (2.0 * rate));
    upCoef = onePoleCoef (0.5, rate);
    downCoef = onePoleCoef (0.05, rate);
    fastDownCoef = onePoleCoef (0.005, rate);
    settleSamples = std::max (1, (int) (settleSeconds * rate));
    reset();
}

void AutoLevel::reset() noexcept
{
    power = 0.0f;
    peak = 0.0f;
    gain = 1.0f;
    countdown = -1;
}

void AutoLevel::follow (float squareMean, float samplePeak) noexcept
{
    power += (squareMean - power) * powerCoef;
    peak = std::max (peak * peakDecay, samplePeak);

    if (countdown < 0)
    {
        if (peak <= signalThreshold)
            return;
        countdown = settleSamples;
    }

    if (countdown > 0)
    {
        if (--countdown == 0)
            gain = std::clamp (targetPeak / peak, firstGainMin, firstGainMax);
        return;
    }

    if (power <= runningPowerFloor)
        return;

    const float target = std::clamp (std::min (targetPeak / std::max (peak, 1.0e-4f), targetRms / std::sqrt (power)),
                                     gainMin, gainMax);
    if (gain > target)
        gain += (target - gain) * (gain > fastFallRatio * target ? fastDownCoef : downCoef);
    else if (power > risingPowerFloor)
        gain += (target - gain) * upCoef;
}

void AutoLevel::process (float* left, float* right, int numSamples) noexcept
{
    // Followers that went bad (a non-finite sample upstream) wait for signal again.
    if (! std::isfinite (power) || ! std::isfinite (peak) || ! std::isfinite (gain))
        reset();

    for (int i = 0; i < numSamples; ++i)
    {
        const float l = left[i];
        const float r = right != nullptr ? right[i] : l;
        follow ((l * l + r * r) * 0.5f, std::max (std::abs (l), std::abs (r)));

        left[i] = l * gain;
        if (right != nullptr)
            right[i] = r * gain;
    }
}
