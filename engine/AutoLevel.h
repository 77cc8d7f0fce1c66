#pragma once

#include <cstdint>

// Automatic level: brings the output towards a peak of 0.63 and an RMS of -16 dBFS, within a
// gain of 0.5 .. 2.8. It waits for the first signal above 0.05, then about 4 ms later jumps to
// the gain that brings that signal's peak to 0.63, and follows slowly from there on.
struct AutoLevel
{
    // Message thread, processing stopped.
    void prepare (double sampleRate);
    // Waits for signal again; no allocation.
    void reset() noexcept;

    // Audio thread, in place. `right` may be null (mono output).
    void process (float* left, float* right, int numSamples) noexcept;

    float power = 0.0f;          // mean square follower
    float peak = 0.0f;           // peak follower
    float gain = 1.0f;
    int32_t countdown = -1;      // -1 waiting for signal, above 0 counting down, 0 running
    int32_t settleSamples = 1;   // the countdown's start
    float powerCoef = 0.0f, peakDecay = 0.0f, upCoef = 0.0f, downCoef = 0.0f, fastDownCoef = 0.0f;

private:
    void follow (float squareMean, float samplePeak) noexcept;
};
