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
    float in0[maxChunk], in1[maxChunk], need[maxChunk], out0[maxChunk], out1[maxChunk];
    const bool on = settings.on;
    const float ceiling = settings.ceilingGain;
    const float limit = on ? ceiling : bypassLimit;
    const float* const rightIn = right != nullptr ? right : left;

    for (int i = 0; i < n; ++i)
    {
        // A sample that is not a number would stick in the delay line and the gain: it counts as silence.
        const float l = std::isfinite (left[i]) ? left[i] : 0.0f;
        const float r = std::isfinite (rightIn[i]) ? rightIn[i] : 0.0f;
        in0[i] = l;
        in1[i] = r;
        const float peak = std::max (std::abs (l), std::abs (r));
        const float ratio = ceiling / peak;
        need[i] = (on && peak > ceiling) ? ratio : 1.0f;
    }

    float lowestNeed = 1.0f;
    for (int i = 0; i < n; ++i)
        lowestNeed = std::min (lowestNeed, need[i]);

    int32_t holding = hold;
    float held = heldGain;
    float g = gain;
    float lowest = minGain;
    // Nothing over the ceiling, nothing held and a gain that the release towards 1 no longer moves
    // (1 itself, or where its steps have become smaller than a rounding step): every step of the
    // loop below would keep that gain.
    if (lowestNeed == 1.0f && held == 1.0f && g + (1.0f - g) * releaseCoef == g && n > 0)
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
    const auto swapLine = [&] (std::vector<float>& line, const float* in, float* out)
    {
        float* const at = line.data() + lookAheadWrite;
        std::copy (at, at + first, out);
        std::copy (in, in + first, at);
        std::copy (line.data(), line.data() + (n - first), out + first);
        std::copy (in + first, in + n, line.data());
    };
    swapLine (lookAheadLeft, in0, out0);
    swapLine (lookAheadRight, in1, out1);
    lookAheadWrite += n;
    if (lookAheadWrite >= lookAheadLength)
        lookAheadWrite -= lookAheadLength;

    for (int i = 0; i < n; ++i)
        left[i] = std::clamp (out0[i] * need[i], -limit, limit);
    if (right != nullptr)
        for (int i = 0; i < n; ++i)
            right[i] = std::clamp (out1[i] * need[i], -limit, limit);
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
