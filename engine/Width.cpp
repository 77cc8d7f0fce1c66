#include "engine/Width.h"

#include "engine/EightWide.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int lineExtra = 4;
constexpr double twoPi = 6.283185307179586;

// Where each frame of a block reads, as one pass: straight-line arithmetic over the frames, four
// or eight to a register where the processor has them.
HOVREL_EIGHT_WIDE void widthReadPlaces (const double* __restrict ms, int firstWrite, int length, double sampleRate,
                                        int n, int* __restrict indices, float* __restrict fractions) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const int write = firstWrite + i < length ? firstWrite + i : firstWrite + i - length;
        const auto place = linePlaceBehind (write, ms[i], sampleRate, length);
        indices[i] = place.index;
        fractions[i] = place.fraction;
    }
}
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

void Width::readBlock (const float* line, int firstWrite, const double* ms, float* out, int n) const noexcept
{
    const auto length = (int) widthLeft.size();
    int indices[maxBlockFrames];
    float fractions[maxBlockFrames];
    widthReadPlaces (ms, firstWrite, length, sampleRate, n, indices, fractions);
    for (int i = 0; i < n; ++i)
    {
        const int i0 = indices[i];
        const int i1 = i0 + 1 < length ? i0 + 1 : 0;
        out[i] = line[i0] + (line[i1] - line[i0]) * fractions[i];
    }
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
