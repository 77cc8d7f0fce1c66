/*
 * Turns two sweep positions into cutoffs, a wet mix and a top fade (make), then runs blocks
 * through the density gain, a low-pass then a high-pass, a filtered/dry blend and the fade.
 * process takes new settings each sub-block and feeds processChunk pieces of at most 32 samples;
 * prepare sets the ramp lengths and must come first.
 */
#include "engine/FilterStage.h"

#include "engine/BlockMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double maxCutoffRatio = 0.45;   // of the sample rate
constexpr float openThreshold = 0.0005f;  // a sweep position above this engages the filters

// Ramp length in samples, rounded down: 0.08 s at 48000 Hz gives 3840 steps.
int rampSteps (double seconds, double sampleRate) { return (int) std::floor (seconds * sampleRate); }
} // namespace

FilterSettings FilterSettings::make (const SweepPositions& positions, double sampleRate) noexcept
{
    // Both cutoffs stay at or below 0.45 of the rate, e.g. 21600 Hz at 48000 Hz, under the Nyquist
    // limit.
    const auto ceiling = (float) (maxCutoffRatio * sampleRate);
    FilterSettings s;
    s.lowPassHz = std::min (lpCutoffHz (positions.lp), ceiling);
    s.highPassHz = std::min (hpCutoffHz (positions.hp), ceiling);
    // The smaller of the two sweeps' fades wins, so either sweep nearing its top fades the whole
    // signal.
    s.topFadeTarget = std::min (sweepTopFade (positions.hp), sweepTopFade (positions.lp));
    // At rest, with both positions at or under 0.0005, only the dry path is heard.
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

// The gains first, then the filters, then the mix and the fade, each a pass over the chunk. The
// two channels share no state, so running them side by side gives the same samples as running
// them one after the other.
void FilterStage::processChunk (StereoBlock io) noexcept
{
    const int n = io.numSamples;
    float densities[maxChunk], mixes[maxChunk], fades[maxChunk];
    blockmath::fillSmoothed (densityGain, densities, n);
    blockmath::fillSmoothed (filterMix, mixes, n);
    blockmath::fillSmoothed (filterTopFade, fades, n);

    float dryLeft[maxChunk], dryRight[maxChunk];
    const auto applyDensity = [&] (float* __restrict samples, float* __restrict dry) noexcept
    {
        for (int i = 0; i < n; ++i)
            samples[i] = dry[i] = densities[i] * samples[i];
    };
    const auto mixAndFade = [&] (float* __restrict samples, const float* __restrict dry) noexcept
    {
        for (int i = 0; i < n; ++i)
            samples[i] = (dry[i] + (samples[i] - dry[i]) * mixes[i]) * fades[i];
    };

    applyDensity (io.left, dryLeft);
    if (io.isStereo())
    {
        applyDensity (io.right, dryRight);
        TptFilter::lowThenHighStereo (lowPass, highPass, io.left, io.right, n);
        mixAndFade (io.right, dryRight);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            io.left[i] = highPass.process<TptFilter::Type::highPass> (0, lowPass.process<TptFilter::Type::lowPass> (0, io.left[i]));
    }
    mixAndFade (io.left, dryLeft);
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
        // No ramp: each smoother starts at its target, density at the one the pipeline set before
        // the call.
        densityGain.setCurrentAndTargetValue (densityGain.getTargetValue());
        filterMix.setCurrentAndTargetValue (s.mixTarget);
        filterTopFade.setCurrentAndTargetValue (s.topFadeTarget);
    }

    // 100 samples run as chunks of 32, 32, 32 and 4, the size of processChunk's stack arrays.
    for (int offset = 0; offset < io.numSamples; offset += maxChunk)
        processChunk ({ io.left + offset, io.isStereo() ? io.right + offset : nullptr,
                        std::min (maxChunk, io.numSamples - offset) });
    lowPass.snapToZero();
    highPass.snapToZero();
}
