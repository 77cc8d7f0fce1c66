#pragma once

#include <cstdint>

struct EngineParams;
struct LaneCurves;

// What the main LFO needs of one sub-block, evaluated at its first sample.
struct MainLfoSettings
{
    bool synced = true;
    double cyclesPerBeat = 1.0;   // synced: cycles per beat of the build position
    double freeHz = 1.0;          // free-running: cycles per second
    int shape = 0;
    double position = 0.0;        // build position of the sub-block's first sample, in beats
    double beatsPerSample = 0.0;
    float depth = 0.0f;           // 0..1, from the LFO-depth lane
};

// Free-running rates above this change the gain on every sample instead of ramping it.
inline constexpr double fastMainLfoHz = 30.0;

// The main LFO's settings at build fraction x: depth and rate lanes, sync, shape.
MainLfoSettings mainLfoSettings (const EngineParams& params, const LaneCurves& lanes, double x, float buildValue,
                                 double tempo, double position, double beatsPerSample) noexcept;

// The main LFO: synced to the build position, or free-running with a phase that restarts when
// the build position steps backwards.
struct MainLfo
{
    // Value 0..1 at sample i of the sub-block.
    float valueAt (const MainLfoSettings& settings, int i) const noexcept;
    // Values 0..1 at samples first .. first + n - 1 of the sub-block, moving the free-running
    // phase on by n samples: valueAt and advance sample by sample. The sine shape rotates its
    // cosine from the first sample's, exact up to rounding, in place of a cosine per sample.
    void fill (const MainLfoSettings& settings, double sampleRate, int first, int n, float* values) noexcept;

    // Moves the free-running phase on by one sample; a synced LFO has no phase of its own.
    void advance (const MainLfoSettings& settings, double sampleRate) noexcept
    {
        if (settings.synced)
            return;
        phase += settings.freeHz / sampleRate;
        if (phase >= 1.0)
            wrapPhase();
    }

    void restart() noexcept { phase = 0.0; }
    void reset() noexcept
    {
        phase = 0.0;
        cycle = 0;
    }

    double phase = 0.0;   // 0..1
    int64_t cycle = 0;    // completed free-running cycles

private:
    void wrapPhase() noexcept;   // moves whole cycles out of the phase into `cycle`
};
