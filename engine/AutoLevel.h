#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// Automatic level: brings the output towards a peak of 0.63 and an RMS of -16 dBFS, within a
// gain of 0.5 .. 2.8. It waits for the first signal above 0.05, then about 4 ms later jumps to
// the gain that brings that signal's peak to 0.63, and follows slowly from there on.
struct AutoLevel
{
    static constexpr float targetPeak = 0.63f;
    static constexpr float targetRms = 0.158f;   // -16 dBFS
    static constexpr float signalThreshold = 0.05f;
    static constexpr float firstGainMin = 0.5f, firstGainMax = 2.0f;
    static constexpr float gainMin = 0.5f, gainMax = 2.8f;
    static constexpr float fastFallRatio = 1.4f;
    static constexpr float runningPowerFloor = 1.0e-6f;
    static constexpr float risingPowerFloor = 1.0e-4f;

    // Message thread, processing stopped.
    void prepare (double sampleRate);
    // Waits for signal again; no allocation.
    void reset() noexcept;

    // Audio thread, in place. `right` may be null (mono output).
    void process (float* left, float* right, int numSamples) noexcept;

    // Audio thread, in place on both channels of at most one chunk (32 frames), and
    // `eachFrame (i, left, right)` called with every frame it puts out, in order: a follower
    // after this one (the compressor's detector) steps in the same loop, so the two chains of
    // arithmetic overlap instead of running one after the other.
    template <typename EachFrame>
    void processChunk (float* left, float* right, int n, EachFrame&& eachFrame) noexcept
    {
        beginBlock();
        if (countdown == 0)
            runningChunk (left, right, n, eachFrame);
        else
            waitingChunk (left, right, n, eachFrame);
    }

    // Audio thread: the start of a sub-block; followers that went bad (a non-finite sample
    // upstream) wait for signal again.
    void beginBlock() noexcept
    {
        if (! std::isfinite (power) || ! std::isfinite (peak) || ! std::isfinite (gain))
            reset();
    }

    // One stereo sample, in place; a mono output passes the same sample twice.
    void processSample (float& l, float& r) noexcept
    {
        follow ((l * l + r * r) * 0.5f, std::max (std::abs (l), std::abs (r)));
        l *= gain;
        r *= gain;
    }

    float power = 0.0f;          // mean square follower
    float peak = 0.0f;           // peak follower
    float gain = 1.0f;
    int32_t countdown = -1;      // -1 waiting for signal, above 0 counting down, 0 running
    int32_t settleSamples = 1;   // the countdown's start
    float powerCoef = 0.0f, peakDecay = 0.0f, upCoef = 0.0f, downCoef = 0.0f, fastDownCoef = 0.0f;

private:
    static constexpr int maxChunk = 32;

    // Before and just after the first signal: one sample at a time, on a local copy whose
    // followers stay in registers while the samples are written.
    template <typename EachFrame>
    void waitingChunk (float* left, float* right, int n, EachFrame& eachFrame) noexcept
    {
        AutoLevel local = *this;
        for (int i = 0; i < n; ++i)
        {
            float l = left[i], r = right[i];
            local.processSample (l, r);
            left[i] = l;
            right[i] = r;
            eachFrame (i, l, r);
        }
        *this = local;
    }

    // Running: `follow`'s arithmetic with the countdown over, every follower in a register.
    // The power, the peak and the gain are separate chains from frame to frame, and so is a
    // follower that `eachFrame` steps; the target between them is not one, so the loop runs at
    // the pace of the longest chain rather than of their sum.
    template <typename EachFrame>
    void runningChunk (float* left, float* right, int n, EachFrame& eachFrame) noexcept
    {
        float p = power, pk = peak, g = gain;
        for (int i = 0; i < n; ++i)
        {
            float l = left[i], r = right[i];
            p += ((l * l + r * r) * 0.5f - p) * powerCoef;
            pk = std::max (pk * peakDecay, std::max (std::abs (l), std::abs (r)));
            const float target = std::clamp (std::min (targetPeak / std::max (pk, 1.0e-4f), targetRms / std::sqrt (p)),
                                             gainMin, gainMax);
            if (p > runningPowerFloor)
            {
                if (g > target)
                    g += (target - g) * (g > fastFallRatio * target ? fastDownCoef : downCoef);
                else if (p > risingPowerFloor)
                    g += (target - g) * upCoef;
            }
            l *= g;
            r *= g;
            left[i] = l;
            right[i] = r;
            eachFrame (i, l, r);
        }
        power = p;
        peak = pk;
        gain = g;
    }

    void follow (float squareMean, float samplePeak) noexcept
    {
        power += (squareMean - power) * powerCoef;
        peak = std::max (peak * peakDecay, samplePeak);

        if (countdown < 0)
        {
            if (peak <= signalThreshold)
                return;
            countdown = settleSamples;
        }

        if (countdown > 0)
        {
            if (--countdown == 0)
                gain = std::clamp (targetPeak / peak, firstGainMin, firstGainMax);
            return;
        }

        if (power <= runningPowerFloor)
            return;

        const float target = std::clamp (std::min (targetPeak / std::max (peak, 1.0e-4f), targetRms / std::sqrt (power)),
                                         gainMin, gainMax);
        if (gain > target)
            gain += (target - gain) * (gain > fastFallRatio * target ? fastDownCoef : downCoef);
        else if (power > risingPowerFloor)
            gain += (target - gain) * upCoef;
    }
};
