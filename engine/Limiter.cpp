#include "engine/Limiter.h"

#include "engine/OnePole.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float maxReductionDb = 60.0f;
constexpr double releaseSeconds = 0.08;
constexpr double attackTimeConstantsPerLookAhead = 5.0;

// A sample that is not a number would stick in the delay line and the gain; it is taken as silence.
inline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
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
    if (lookAheadLeft.size() != (size_t) lookAheadLength || lookAheadRight.size() != (size_t) lookAheadLength)
        return;   // not prepared

    const float ceiling = settings.ceilingGain;
    const float limit = settings.on ? ceiling : bypassLimit;

    for (int i = 0; i < numSamples; ++i)
    {
        const float l = finiteOrZero (left[i]);
        const float r = right != nullptr ? finiteOrZero (right[i]) : l;

        const float peak = std::max (std::abs (l), std::abs (r));
        float need = (settings.on && peak > ceiling) ? ceiling / peak : 1.0f;

        if (need <= heldGain)
        {
            heldGain = need;
            hold = lookAheadLength;
        }
        else if (--hold > 0)
        {
            need = heldGain;
        }
        else
        {
            hold = 0;   // stays at 0 rather than counting down forever while nothing is limited
            heldGain = need;
        }

        gain += (need - gain) * (need < gain ? attackCoef : releaseCoef);
        minGain = std::min (minGain, gain);

        const auto w = (size_t) lookAheadWrite;
        const float delayedLeft = lookAheadLeft[w];
        const float delayedRight = lookAheadRight[w];
        lookAheadLeft[w] = l;
        lookAheadRight[w] = r;
        if (++lookAheadWrite >= lookAheadLength)
            lookAheadWrite = 0;

        left[i] = std::clamp (delayedLeft * gain, -limit, limit);
        if (right != nullptr)
            right[i] = std::clamp (delayedRight * gain, -limit, limit);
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
