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
    // Each stereo sample goes into the delay, and the one a look-ahead older comes out with the
    // gain applied.
    void process (float* left, float* right, int numSamples, const LimiterSettings& settings) noexcept;

    bool isPrepared() const noexcept
    {
        return lookAheadLeft.size() == (size_t) lookAheadLength && lookAheadRight.size() == (size_t) lookAheadLength;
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

private:
    static constexpr int maxChunk = 32;

    void processChunk (float* left, float* right, int n, const LimiterSettings& settings) noexcept;
};
