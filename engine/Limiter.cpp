#include "engine/Limiter.h"

#include "engine/OnePole.h"

namespace
{
constexpr float maxReductionDb = 60.0f;
constexpr double releaseSeconds = 0.08;
constexpr double attackTimeConstantsPerLookAhead = 5.0;
} // namespace

int Limiter::lookAheadSamples (double sampleRate) noexcept
{
    const double rate = validSampleRate (sampleRate);
    return std::max (1, (int) std::lround (lookAheadSeconds * rate));
}

void Limiter::prepare (double sampleRate)
{
    const double rate = validSampleRate (sampleRate);
    lookAheadLength = lookAheadSamples (rate);
    lookAheadLeft.assign ((size_t) lookAheadLength, 0.0f);
    lookAheadRight.assign ((size_t) lookAheadLength, 0.0f);
    attackCoef = (float) (1.0 - std::exp (-attackTimeConstantsPerLookAhead / lookAheadLength));
    releaseCoef = onePoleCoef (releaseSeconds, rate);
    reset();
}

void Limiter::reset() noexcept
{
    std::fill (lookAheadLeft.begin(), lookAheadLeft.end(), 0.0f);
    std::fill (lookAheadRight.begin(), lookAheadRight.end(), 0.0f);
    lookAheadWrite = 0;
    hold = 0;
    heldGain = 1.0f;
    gain = 1.0f;
    minGain = 1.0f;
}

void Limiter::process (float* left, float* right, int numSamples, const LimiterSettings& settings) noexcept
{
    if (! isPrepared())
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        float r = right != nullptr ? right[i] : left[i];
        processSample (left[i], r, settings);
        if (right != nullptr)
            right[i] = r;
    }
}

float Limiter::takeReductionDb() noexcept
{
    const float m = minGain;
    minGain = 1.0f;
    if (! (m > 0.0f))
        return maxReductionDb;
    // Adding 0 turns the -0 of an untouched limiter into 0.
    return std::min (-20.0f * std::log10 (m), maxReductionDb) + 0.0f;
}
