/*
 * Sets the followers' coefficients for a sample rate and runs blocks in place, in chunks of at
 * most 32 frames, through processChunk.
 */
#include "engine/AutoLevel.h"

#include "engine/OnePole.h"

namespace
{
constexpr double settleSeconds = 0.004;

} // namespace

void AutoLevel::prepare (double sampleRate)
{
    const double rate = validSampleRate (sampleRate);
    powerCoef = onePoleCoef (0.3, rate);
    // The peak follower falls by a factor of e every two seconds.
    peakDecay = (float) std::exp (-1.0 / (2.0 * rate));
    upCoef = onePoleCoef (0.5, rate);
    downCoef = onePoleCoef (0.05, rate);
    fastDownCoef = onePoleCoef (0.005, rate);
    // At least one sample: 44100 Hz gives 176.
    settleSamples = std::max (1, (int) (settleSeconds * rate));
    // Gain goes back to 1 and the follower waits for signal again.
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
    const auto nothingAfter = [] (int, float, float) noexcept {};
    for (int offset = 0; offset < numSamples; offset += maxChunk)
    {
        // 70 samples run as chunks of 32, 32 and 6.
        const int n = std::min (maxChunk, numSamples - offset);
        float* const l = left + offset;
        if (right != nullptr)
        {
            processChunk (l, right + offset, n, nothingAfter);
            continue;
        }
        // A mono output runs the same sample on both sides and keeps one.
        float copy[maxChunk];
        std::copy (l, l + n, copy);
        processChunk (l, copy, n, nothingAfter);
    }
}
