#include "engine/AutoLevel.h"

#include "engine/EightWide.h"
#include "engine/OnePole.h"

namespace
{
constexpr double settleSeconds = 0.004;

// The passes of the running level that need no state from sample to sample.
HOVREL_EIGHT_WIDE void measureFrames (const float* __restrict left, const float* __restrict right,
                                      float* __restrict squares, float* __restrict peaks, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float l = left[i], r = right[i];
        squares[i] = (l * l + r * r) * 0.5f;
        peaks[i] = std::max (std::abs (l), std::abs (r));
    }
}

HOVREL_EIGHT_WIDE void targetGains (const float* __restrict peaks, const float* __restrict powers, float* __restrict targets,
                                    int n) noexcept
{
    for (int i = 0; i < n; ++i)
        targets[i] = std::clamp (std::min (AutoLevel::targetPeak / std::max (peaks[i], 1.0e-4f),
                                           AutoLevel::targetRms / std::sqrt (powers[i])),
                                 AutoLevel::gainMin, AutoLevel::gainMax);
}

HOVREL_EIGHT_WIDE void applyGains (float* __restrict samples, const float* __restrict gains, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        samples[i] *= gains[i];
}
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

void AutoLevel::process (float* left, float* right, int numSamples) noexcept
{
    beginBlock();
    for (int offset = 0; offset < numSamples; offset += maxChunk)
    {
        const int n = std::min (maxChunk, numSamples - offset);
        float* const l = left + offset;
        float* const r = right != nullptr ? right + offset : nullptr;
        if (countdown == 0)
            processRunning (l, r, n);
        else
            processWaiting (l, r, n);
    }
}

// Before and just after the first signal: one sample at a time, on a local copy whose followers
// stay in registers while the samples are written.
void AutoLevel::processWaiting (float* left, float* right, int n) noexcept
{
    AutoLevel local = *this;
    for (int i = 0; i < n; ++i)
    {
        float r = right != nullptr ? right[i] : left[i];
        local.processSample (left[i], r);
        if (right != nullptr)
            right[i] = r;
    }
    *this = local;
}

// Running: the measurements and the target gains are passes over the chunk; only the followers
// and the gain's approach go sample by sample. The same arithmetic as `follow`.
void AutoLevel::processRunning (float* left, float* right, int n) noexcept
{
    float squares[maxChunk], peaks[maxChunk], powers[maxChunk], targets[maxChunk], gains[maxChunk];
    measureFrames (left, right != nullptr ? right : left, squares, peaks, n);

    float p = power, pk = peak;
    for (int i = 0; i < n; ++i)
    {
        p += (squares[i] - p) * powerCoef;
        pk = std::max (pk * peakDecay, peaks[i]);
        powers[i] = p;
        peaks[i] = pk;
    }
    power = p;
    peak = pk;

    targetGains (peaks, powers, targets, n);

    float g = gain;
    for (int i = 0; i < n; ++i)
    {
        const float target = targets[i];
        if (powers[i] > runningPowerFloor)
        {
            if (g > target)
                g += (target - g) * (g > fastFallRatio * target ? fastDownCoef : downCoef);
            else if (powers[i] > risingPowerFloor)
                g += (target - g) * upCoef;
        }
        gains[i] = g;
    }
    gain = g;

    applyGains (left, gains, n);
    if (right != nullptr)
        applyGains (right, gains, n);
}
