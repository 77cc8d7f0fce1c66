#include "engine/Width.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int lineExtra = 4;
constexpr double twoPi = 6.283185307179586;
} // namespace

void Width::prepare (double rate)
{
    sampleRate = rate;
    const auto length = (size_t) (int) (rate * lineSeconds) + lineExtra;
    widthLeft.assign (length, 0.0f);
    widthRight.assign (length, 0.0f);
    phaseStep = chorusHz / sampleRate;
    stepSine = std::sin (twoPi * chorusHz / sampleRate);
    stepCosine = std::cos (twoPi * chorusHz / sampleRate);
    reset();
}

void Width::reset() noexcept
{
    std::fill (widthLeft.begin(), widthLeft.end(), 0.0f);
    std::fill (widthRight.begin(), widthRight.end(), 0.0f);
    widthWrite = 0;
    chorusPhase = 0.0;
    haasAmount = 0.0f;
    lineLive = false;
    rotationsLeft = 0;
}

void Width::resyncChorus() noexcept
{
    phaseSine = std::sin (twoPi * chorusPhase);
    phaseCosine = std::cos (twoPi * chorusPhase);
    rotationsLeft = resyncSamples;
}

bool Width::takesBlock (int numFrames, float wPlus) const noexcept
{
    // The longest read of any delay type: Haas at a settled amount of 1 (a widening outside 0..1
    // could glide further, so it runs frame by frame).
    const double longestMs = haasMinMs + haasRangeMs;
    const auto length = (int) widthLeft.size();
    return numFrames <= maxBlockFrames && wPlus >= 0.0f && wPlus <= 1.0f && haasAmount >= 0.0f && haasAmount <= 1.0f
        && longestMs * 0.001 * sampleRate + numFrames + 2.0 < (double) length;
}

void Width::beginDelayType() noexcept
{
    if (! lineLive)
    {
        std::fill (widthLeft.begin(), widthLeft.end(), 0.0f);
        std::fill (widthRight.begin(), widthRight.end(), 0.0f);
    }
    lineLive = true;
}
