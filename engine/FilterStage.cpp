#include "engine/FilterStage.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double maxCutoffRatio = 0.45;   // of the sample rate
constexpr float openThreshold = 0.0005f;  // a sweep position above this engages the filters

int rampSteps (double seconds, double sampleRate) { return (int) std::floor (seconds * sampleRate); }
} // namespace

FilterSettings FilterSettings::make (const SweepPositions& positions, double sampleRate) noexcept
{
    const auto ceiling = (float) (maxCutoffRatio * sampleRate);
    FilterSettings s;
    s.lowPassHz = std::min (lpCutoffHz (positions.lp), ceiling);
    s.highPassHz = std::min (hpCutoffHz (positions.hp), ceiling);
    s.topFadeTarget = std::min (sweepTopFade (positions.hp), sweepTopFade (positions.lp));
    s.mixTarget = (positions.hp > openThreshold || positions.lp > openThreshold) ? 1.0f : 0.0f;
    return s;
}

void FilterStage::prepare (double sampleRate, int maximumBlockSize)
{
    juce::ignoreUnused (maximumBlockSize);
    highPass.prepare (sampleRate);
    lowPass.prepare (sampleRate);

    densityGain.reset (rampSteps (densityRampSeconds, sampleRate));
    filterMix.reset (rampSteps (mixRampSeconds, sampleRate));
    filterTopFade.reset (rampSteps (topFadeRampSeconds, sampleRate));
    reset();
}

void FilterStage::reset() noexcept
{
    highPass.reset();
    lowPass.reset();
    filterTopFade.setCurrentAndTargetValue (1.0f);
}

template <int channels>
void FilterStage::processSamples (StereoBlock io) noexcept
{
    // Restricted: the sample writes cannot touch the filters' states, which then stay in registers.
    float* __restrict left = io.left;
    float* __restrict right = io.right;
    const auto filter = [this] (int ch, float x, float mix, float fade) noexcept
    {
        const float y = highPass.process<TptFilter::Type::highPass> (ch, lowPass.process<TptFilter::Type::lowPass> (ch, x));
        return (x + (y - x) * mix) * fade;
    };

    for (int i = 0; i < io.numSamples; ++i)
    {
        const float density = densityGain.getNextValue();
        const float mix = filterMix.getNextValue();
        const float fade = filterTopFade.getNextValue();
        left[i] = filter (0, density * left[i], mix, fade);
        if constexpr (channels == 2)
            right[i] = filter (1, density * right[i], mix, fade);
    }
}

// Audio thread: no allocation, no locks.
void FilterStage::process (StereoBlock io, const FilterSettings& s, bool fresh) noexcept
{
    lowPass.setCutoffFrequency (s.lowPassHz);
    highPass.setCutoffFrequency (s.highPassHz);
    filterMix.setTargetValue (s.mixTarget);
    filterTopFade.setTargetValue (s.topFadeTarget);
    if (fresh)
    {
        densityGain.setCurrentAndTargetValue (densityGain.getTargetValue());
        filterMix.setCurrentAndTargetValue (s.mixTarget);
        filterTopFade.setCurrentAndTargetValue (s.topFadeTarget);
    }

    if (io.isStereo())
        processSamples<2> (io);
    else
        processSamples<1> (io);
    lowPass.snapToZero();
    highPass.snapToZero();
}
