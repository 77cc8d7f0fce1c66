#pragma once

#include "engine/StereoBlock.h"
#include "engine/SweepMaps.h"
#include "engine/TptFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// Settings of the filter stage for one sub-block.
struct FilterSettings
{
    float lowPassHz = 20000.0f;
    float highPassHz = 20.0f;
    float topFadeTarget = 1.0f;  // fades the whole signal as a sweep nears its top
    float mixTarget = 0.0f;      // weight of the filtered signal: 1 once either sweep moves

    static FilterSettings make (const SweepPositions& positions, double sampleRate) noexcept;
};

// Density gain, then the low-pass and high-pass sweeps, then the fade at the top of a sweep.
struct FilterStage
{
    static constexpr double densityRampSeconds = 0.08;
    static constexpr double mixRampSeconds = 0.03;
    static constexpr double topFadeRampSeconds = 0.02;

    TptFilter highPass;
    TptFilter lowPass;
    juce::SmoothedValue<float> densityGain { 0.0f };
    juce::SmoothedValue<float> filterMix { 0.0f };
    juce::SmoothedValue<float> filterTopFade { 1.0f };

    // Message thread, processing stopped.
    void prepare (double sampleRate, int maximumBlockSize);
    // Clears the filters and opens the top fade; keeps the other smoothers' values.
    void reset() noexcept;
    // Audio thread. `densityGain` takes its target from the pipeline before the call; `fresh`
    // sets every smoother straight to its target.
    void process (StereoBlock io, const FilterSettings& settings, bool fresh) noexcept;

private:
    static constexpr int maxChunk = 32;

    void processChunk (StereoBlock io) noexcept;
};
