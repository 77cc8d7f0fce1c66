#include "engine/Limiter.h"

#include "engine/EightWide.h"
#include "engine/OnePole.h"

namespace
{
constexpr float maxReductionDb = 60.0f;
constexpr double releaseSeconds = 0.08;
constexpr double attackTimeConstantsPerLookAhead = 5.0;

// The gain each stereo sample needs (1 where it is under the ceiling or the limiter is off), with
// the samples that go into the delay; gives how many need less than 1. A sample that is not a
// number would stick in the delay line and the gain: it counts as silence.
HOVREL_EIGHT_WIDE int neededGains (const float* __restrict left, const float* __restrict right, float* __restrict in0,
                                   float* __restrict in1, float* __restrict need, int n, bool on, float ceiling) noexcept
{
    int overCeiling = 0;
    for (int i = 0; i < n; ++i)
    {
        const float l = std::isfinite (left[i]) ? left[i] : 0.0f;
        const float r = std::isfinite (right[i]) ? right[i] : 0.0f;
        in0[i] = l;
        in1[i] = r;
        const float peak = std::max (std::abs (l), std::abs (r));
        const float ratio = ceiling / peak;
        const bool over = on && peak > ceiling;
        need[i] = over ? ratio : 1.0f;
        overCeiling += over ? 1 : 0;
    }
    return overCeiling;
}

// `n` samples through a stretch of a delay line: each one there comes out at its gain, held within
// +-limit, and the one going in takes its place.
HOVREL_EIGHT_WIDE void throughLine (float* __restrict line, const float* __restrict in, const float* __restrict gains,
                                    float* __restrict out, int n, float limit) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float delayed = line[i];
        line[i] = in[i];
        out[i] = std::clamp (delayed * gains[i], -limit, limit);
    }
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
    if (! isPrepared())
        return;

    // A chunk never spans more than the delay, so its reads all come before its writes.
    const int chunk = std::min (maxChunk, (int) lookAheadLength);
    for (int offset = 0; offset < numSamples; offset += chunk)
        processChunk (left + offset, right != nullptr ? right + offset : nullptr, std::min (chunk, numSamples - offset),
                      settings);
}

// The gain computer, the delay and the gain run as separate passes over the chunk; only the
// hold and the smoothing go sample by sample.
void Limiter::processChunk (float* left, float* right, int n, const LimiterSettings& settings) noexcept
{
    float in0[maxChunk], in1[maxChunk], need[maxChunk];
    const bool on = settings.on;
    const float ceiling = settings.ceilingGain;
    const float limit = on ? ceiling : bypassLimit;
    const float* const rightIn = right != nullptr ? right : left;

    const int overCeiling = neededGains (left, rightIn, in0, in1, need, n, on, ceiling);

    int32_t holding = hold;
    float held = heldGain;
    float g = gain;
    float lowest = minGain;
    // Nothing over the ceiling, nothing held and a gain that the release towards 1 no longer moves
    // (1 itself, or where its steps have become smaller than a rounding step): every step of the
    // loop below would keep that gain.
    if (overCeiling == 0 && held == 1.0f && g + (1.0f - g) * releaseCoef == g && n > 0)
    {
        holding = lookAheadLength;
        lowest = std::min (lowest, g);
        std::fill (need, need + n, g);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            float wanted = need[i];
            if (wanted <= held)
            {
                held = wanted;
                holding = lookAheadLength;
            }
            else if (holding > 1)
            {
                --holding;
                wanted = held;
            }
            else
            {
                holding = 0;   // stays at 0 rather than counting down for ever while nothing is limited
                held = wanted;
            }

            g += (wanted - g) * (wanted < g ? attackCoef : releaseCoef);
            lowest = std::min (lowest, g);
            need[i] = g;
        }
    }
    hold = holding;
    heldGain = held;
    gain = g;
    minGain = lowest;

    // The samples a look-ahead old come out where the new ones go in.
    const int first = std::min (n, lookAheadLength - lookAheadWrite);
    const auto throughDelay = [&] (std::vector<float>& line, const float* in, float* out) noexcept
    {
        throughLine (line.data() + lookAheadWrite, in, need, out, first, limit);
        throughLine (line.data(), in + first, need + first, out + first, n - first, limit);
    };
    throughDelay (lookAheadLeft, in0, left);
    float unheard[maxChunk];   // a mono output's right line moves on with the left one
    throughDelay (lookAheadRight, in1, right != nullptr ? right : unheard);
    lookAheadWrite += n;
    if (lookAheadWrite >= lookAheadLength)
        lookAheadWrite -= lookAheadLength;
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
