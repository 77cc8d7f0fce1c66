#pragma once

#include "engine/StereoBlock.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// One stereo sample split into three bands; `full` is their sum, or the input when the split
// is off (the bands are then 0).
struct Bands
{
    Frame low;
    Frame mid;
    Frame high;
    Frame full;
};

using BandSwitches = std::array<bool, 3>;

inline bool allBandsOn (const BandSwitches& on) noexcept { return on[0] && on[1] && on[2]; }

// The full sample when the split is off or every switch is on, else the sum of the switched bands.
// Inline: the stereo stage asks three times a frame.
inline float bandSelection (float low, float mid, float high, const BandSwitches& on, bool splitOn, float full) noexcept
{
    if (! splitOn || allBandsOn (on))
        return full;
    return (on[0] ? low : 0.0f) + (on[1] ? mid : 0.0f) + (on[2] ? high : 0.0f);
}

inline Frame bandSelection (const Bands& b, const BandSwitches& on, bool splitOn) noexcept
{
    return { bandSelection (b.low.left, b.mid.left, b.high.left, on, splitOn, b.full.left),
             bandSelection (b.low.right, b.mid.right, b.high.right, on, splitOn, b.full.right) };
}

// The 3-band Linkwitz-Riley split: low / upper at the low crossover, upper into mid / high at
// the high crossover, and an all-pass at the high crossover that keeps the low band in phase.
struct BandSplit
{
    static constexpr float defaultLow = 150.0f;
    static constexpr float defaultHigh = 2500.0f;

    juce::dsp::LinkwitzRileyFilter<float> bandSplitLow;
    juce::dsp::LinkwitzRileyFilter<float> bandSplitHigh;
    juce::dsp::LinkwitzRileyFilter<float> bandAllpass;
    float lowCrossover = -1.0f;
    float highCrossover = -1.0f;

    // Message thread, processing stopped.
    void prepare (double sampleRate);
    void reset() noexcept;

    // Low 30..2000 Hz; high at least 1.5 x low, else at most 0.45 x rate and 16 kHz. A change of
    // half a hertz or less leaves the filters alone; a new cutoff keeps the filter state.
    void setCrossovers (float low, float high) noexcept;

    // Audio thread. Call once per sub-block: the filters restart from silence when the split
    // comes back into use, so they never replay what they held when it stopped.
    void setActive (bool splitOn) noexcept;
    bool isActive() const noexcept { return active; }

    // Splits numFrames frames of both channels in a row into out[0..numFrames); with a mono output
    // (`right` null) only the left.
    void splitBlock (const float* left, const float* right, int numFrames, Bands* out) noexcept;

private:
    // The three filters' arithmetic (juce::dsp::LinkwitzRileyFilter's, step for step) on both
    // channels at once: lane 0 left, lane 1 right. The framework's filters above keep the cutoffs.
    struct Coefficients
    {
        float g = 0.0f, h = 0.0f, r2 = 0.0f;
    };
    struct alignas (16) States
    {
        float s1[4] {}, s2[4] {}, s3[4] {}, s4[4] {};
    };

    double sampleRate = 44100.0;
    bool active = false;
    Coefficients lowCoefficients, highCoefficients;
    States lowStates, highStates, allpassStates;

    Coefficients coefficientsFor (float cutoff) const noexcept;
    void clearStates() noexcept;
};
