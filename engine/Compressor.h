#pragma once

#include <algorithm>
#include <cmath>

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
    static constexpr float halfKneeDb = 3.0f;
    static constexpr float silentPower = 1.0e-12f;
    static constexpr float settledReductionDb = 1.0e-6f;   // a gain 1 - 1.2e-7: one rounding step
    static constexpr float silenceDb = 100.0f;
    static constexpr int maxBlock = 32;

    // Message thread, processing stopped.
    void prepare (double sampleRate);
    void reset() noexcept;

    // Audio thread: measures each sample and applies the reduction to it. `right` may be null.
    void process (float* left, float* right, int numSamples, const CompressorSettings& settings) noexcept;

    // Audio thread: takes the settings of a sub-block before its samples.
    void beginBlock (const CompressorSettings& settings) noexcept;

    // Audio thread, after beginBlock: measures `n` (at most maxBlock) stereo samples and writes
    // the gain of the reduction in force for each. The level detector, the curve and the
    // smoothing run as separate passes over the samples, so each pass stays a short loop.
    void gainsFor (const float* left, const float* right, float* gains, int n) noexcept;

    // The level detector for a caller that makes the frames itself: `step (i, left, right)` on
    // each frame in order, then `gainsAfter`. The same samples and state as gainsFor on the
    // finished frames; the detector's follower stays in a register in the caller's loop.
    struct Detector
    {
        float power;
        float coef;
        float* levels;           // mean square of each frame, offset so that silence has a logarithm
        float loudest = 0.0f;

        void step (int i, float left, float right) noexcept
        {
            power += ((left * left + right * right) * 0.5f - power) * coef;
            levels[i] = power + silentPower;
            loudest = std::max (loudest, levels[i]);
        }
    };

    // After beginBlock, while the compressor is on; `levels` holds maxBlock floats.
    Detector detector (float* levels) const noexcept { return { power, powerCoef, levels }; }
    bool detects() const noexcept { return block.on; }
    // The gains of `n` frames that `d` measured. Taken by value: a detector whose address
    // escapes would have its follower kept in memory, not in a register, in the caller's loop.
    void gainsAfter (Detector d, float* gains, int n) noexcept;

    // The largest reduction in dB since the last take; starts a new measurement.
    float takeMaxReductionDb() noexcept;

    // Static reduction in dB for a level `overDb` above the threshold.
    static float reductionFor (float overDb, float ratio) noexcept
    {
        const float slope = 1.0f - 1.0f / std::max (ratio, 1.0f);
        if (overDb > halfKneeDb)
            return overDb * slope;
        if (overDb > -halfKneeDb)
            return (overDb + halfKneeDb) * (overDb + halfKneeDb) * slope / (4.0f * halfKneeDb);
        return 0.0f;
    }

    // Linear gain of a reduction in dB; 100 dB and more is silence.
    static float gainOf (float reductionDb) noexcept
    {
        constexpr float ln10Over20 = 0.115129255f;   // 10^(-dB / 20) = e^(-dB x ln 10 / 20)
        if (reductionDb <= 0.0f)
            return 1.0f;
        return reductionDb >= silenceDb ? 0.0f : std::exp (-reductionDb * ln10Over20);
    }

    float power = 0.0f;          // mean square follower
    float reductionDb = 0.0f;    // smoothed reduction
    float powerCoef = 0.0f, attackCoef = 0.0f, releaseCoef = 0.0f;
    float maxReductionDb = 0.0f;

private:
    // The curve and the smoothing for frames whose levels are measured.
    void gainsOfLevels (const float* levels, float loudest, float* gains, int n) noexcept;

    CompressorSettings block;    // settings of the sub-block in progress
    float kneePower = 0.0f;      // mean square at which the knee begins
    bool kneeReady = false;      // kneePower belongs to block.thresholdDb
};
