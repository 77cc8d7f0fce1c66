#pragma once

struct CompressorSettings
{
    bool on = true;
    float thresholdDb = -18.0f;
    float ratio = 3.0f;
};

// RMS compressor with a 6 dB soft knee. The level is followed over 40 ms; the reduction rises
// with a 20 ms and falls with a 250 ms time constant.
struct Compressor
{
    // Message thread, processing stopped.
    void prepare (double sampleRate);
    void reset() noexcept;

    // Audio thread: measures each sample and applies the reduction to it. `right` may be null.
    void process (float* left, float* right, int numSamples, const CompressorSettings& settings) noexcept;

    // The largest reduction in dB since the last take; starts a new measurement.
    float takeMaxReductionDb() noexcept;

    // Static reduction in dB for a level `overDb` above the threshold.
    static float reductionFor (float overDb, float ratio) noexcept;

    float power = 0.0f;          // mean square follower
    float reductionDb = 0.0f;    // smoothed reduction
    float powerCoef = 0.0f, attackCoef = 0.0f, releaseCoef = 0.0f;
    float maxReductionDb = 0.0f;
};
