#include "engine/Compressor.h"

#include "engine/BlockMath.h"
#include "engine/EightWide.h"
#include "engine/OnePole.h"

#include <juce_core/juce_core.h>

namespace
{
constexpr double powerSeconds = 0.04;
constexpr double attackSeconds = 0.02;
constexpr double releaseSeconds = 0.25;

// Below the knee there is nothing to reduce: compared in power. The logarithm of every sample is
// taken and the ones below the knee set aside, so the pass has no branch. The curve is
// Compressor::reductionFor's, its three parts worked out and one chosen.
HOVREL_EIGHT_WIDE void reductionTargets (const float* __restrict levels, float* __restrict targets, int n,
                                         float thresholdDb, float slope, float kneePower) noexcept
{
    constexpr float decibelsPerNeper = 4.34294481903f;   // 10 log10 x = 10 / ln 10 x ln x
    constexpr float halfKneeDb = Compressor::halfKneeDb;
    for (int i = 0; i < n; ++i)
    {
        const float overDb = blockmath::log (levels[i]) * decibelsPerNeper - thresholdDb;
        const float above = overDb * slope;
        const float inKnee = (overDb + halfKneeDb) * (overDb + halfKneeDb) * slope / (4.0f * halfKneeDb);
        const float curve = overDb > halfKneeDb ? above : (overDb > -halfKneeDb ? inKnee : 0.0f);
        targets[i] = levels[i] > kneePower ? curve : 0.0f;
    }
}

// Reductions in dB to linear gains, in place: Compressor::gainOf without a branch or a call, the
// exponential of every sample, then the ends set aside.
HOVREL_EIGHT_WIDE void gainsOfReductions (float* values, int n) noexcept
{
    constexpr float ln10Over20 = 0.115129255f;
    constexpr float lowestExponent = -87.0f;
    for (int i = 0; i < n; ++i)
    {
        const float reductionDb = values[i];
        const float g = blockmath::exp (std::max (-reductionDb * ln10Over20, lowestExponent));
        values[i] = reductionDb <= 0.0f ? 1.0f : (reductionDb >= Compressor::silenceDb ? 0.0f : g);
    }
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

void Compressor::beginBlock (const CompressorSettings& settings) noexcept
{
    // A follower that went bad (a non-finite sample upstream) starts again rather than muting for good.
    if (! std::isfinite (power))
        power = 0.0f;
    if (! std::isfinite (reductionDb))
        reductionDb = 0.0f;

    // The knee moves only with the threshold: worked out again only when that changes.
    if (! (settings.thresholdDb == block.thresholdDb && kneeReady))
        kneePower = std::pow (10.0f, (settings.thresholdDb - halfKneeDb) / 10.0f);
    kneeReady = true;
    block = settings;
}

void Compressor::process (float* left, float* right, int numSamples, const CompressorSettings& settings) noexcept
{
    beginBlock (settings);
    for (int offset = 0; offset < numSamples; offset += maxBlock)
    {
        const int n = std::min (maxBlock, numSamples - offset);
        float* l = left + offset;
        float* r = right != nullptr ? right + offset : l;
        float gains[maxBlock];
        gainsFor (l, r, gains, n);
        for (int i = 0; i < n; ++i)
            l[i] *= gains[i];
        if (right != nullptr)
            for (int i = 0; i < n; ++i)
                r[i] *= gains[i];
    }
}

void Compressor::gainsFor (const float* left, const float* right, float* gains, int n) noexcept
{
    jassert (n <= maxBlock);
    if (! block.on)
    {
        gainsOfLevels (nullptr, 0.0f, gains, n);
        return;
    }
    float levels[maxBlock];
    auto measured = detector (levels);
    for (int i = 0; i < n; ++i)
        measured.step (i, left[i], right[i]);
    gainsAfter (measured, gains, n);
}

void Compressor::gainsAfter (Detector d, float* gains, int n) noexcept
{
    jassert (n <= maxBlock && block.on);
    power = d.power;
    gainsOfLevels (d.levels, d.loudest, gains, n);
}

void Compressor::gainsOfLevels (const float* levels, float loudest, float* gains, int n) noexcept
{
    float targets[maxBlock];

    // A reduction this small is a gain within a rounding step of 1: it counts as none.
    if (reductionDb < settledReductionDb)
        reductionDb = 0.0f;

    if (block.on)
    {
        // Nothing over the knee and no reduction to let go of: every gain is exactly 1.
        if (reductionDb == 0.0f && loudest <= kneePower)
        {
            std::fill (gains, gains + n, 1.0f);
            return;
        }

        reductionTargets (levels, targets, n, block.thresholdDb, 1.0f - 1.0f / std::max (block.ratio, 1.0f), kneePower);
    }
    else if (reductionDb == 0.0f)
    {
        std::fill (gains, gains + n, 1.0f);
        return;
    }
    else
    {
        std::fill (targets, targets + n, 0.0f);
    }

    float reduction = reductionDb;
    float largest = maxReductionDb;
    for (int i = 0; i < n; ++i)
    {
        reduction += (targets[i] - reduction) * (targets[i] > reduction ? attackCoef : releaseCoef);
        largest = std::max (largest, reduction);
        gains[i] = reduction;
    }
    reductionDb = reduction;
    maxReductionDb = largest;
    gainsOfReductions (gains, n);
}

float Compressor::takeMaxReductionDb() noexcept
{
    const float m = maxReductionDb;
    maxReductionDb = 0.0f;
    return m;
}
