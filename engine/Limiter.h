#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct LimiterSettings
{
    bool on = true;
    float ceilingGain = 1.0f;   // linear; 0 silences
};

// Look-ahead peak limiter. The gain is worked out from the sample entering the delay line and
// applied to the sample leaving it, so the reduction begins one look-ahead before a peak is
// heard and has settled by the time the peak leaves. The look-ahead is the plug-in's latency.
struct Limiter
{
    static constexpr double lookAheadSeconds = 0.0015;
    static constexpr float bypassLimit = 4.0f;   // hard bound of the output while the limiter is off

    // Samples of look-ahead at a sample rate: 66 at 44.1 kHz, 72 at 48 kHz.
    static int lookAheadSamples (double sampleRate) noexcept;

    // Allocates: message thread, processing stopped.
    void prepare (double sampleRate);
    // Clears the delay and the gain; no allocation.
    void reset() noexcept;

    // Audio thread. `right` may be null (mono output): then only `left` is read and written.
    void process (float* left, float* right, int numSamples, const LimiterSettings& settings) noexcept;

    bool isPrepared() const noexcept
    {
        return lookAheadLeft.size() == (size_t) lookAheadLength && lookAheadRight.size() == (size_t) lookAheadLength;
    }

    // Audio thread, prepared only: one stereo sample goes into the delay, the one a look-ahead
    // older comes out with the gain applied.
    void processSample (float& l, float& r, const LimiterSettings& settings) noexcept
    {
        // A sample that is not a number would stick in the delay line and the gain: it counts as silence.
        const float in0 = std::isfinite (l) ? l : 0.0f;
        const float in1 = std::isfinite (r) ? r : 0.0f;

        const float ceiling = settings.ceilingGain;
        const float peak = std::max (std::abs (in0), std::abs (in1));
        float need = (settings.on && peak > ceiling) ? ceiling / peak : 1.0f;

        if (need <= heldGain)
        {
            heldGain = need;
            hold = lookAheadLength;
        }
        else if (hold > 1)
        {
            --hold;
            need = heldGain;
        }
        else
        {
            hold = 0;   // stays at 0 rather than counting down for ever while nothing is limited
            heldGain = need;
        }

        gain += (need - gain) * (need < gain ? attackCoef : releaseCoef);
        minGain = std::min (minGain, gain);

        const auto w = (size_t) lookAheadWrite;
        const float out0 = lookAheadLeft[w];
        const float out1 = lookAheadRight[w];
        lookAheadLeft[w] = in0;
        lookAheadRight[w] = in1;
        if (++lookAheadWrite >= lookAheadLength)
            lookAheadWrite = 0;

        const float limit = settings.on ? ceiling : bypassLimit;
        l = std::clamp (out0 * gain, -limit, limit);
        r = std::clamp (out1 * gain, -limit, limit);
    }

    // The lowest gain since the last take, as a reduction in dB (0..60); starts a new measurement.
    float takeReductionDb() noexcept;

    std::vector<float> lookAheadLeft, lookAheadRight;
    int32_t lookAheadLength = 1;
    int32_t lookAheadWrite = 0;
    int32_t hold = 0;            // samples the held gain still holds
    float heldGain = 1.0f;       // lowest gain needed within the last look-ahead
    float gain = 1.0f;           // smoothed gain applied to the delayed samples
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float minGain = 1.0f;        // lowest `gain` since the last take
};
