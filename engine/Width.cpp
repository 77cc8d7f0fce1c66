#include "engine/Width.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int lineExtra = 4;
constexpr float haasGlide = 0.0005f;
constexpr double haasMinMs = 0.5;
constexpr double haasRangeMs = 19.5;
constexpr double twoPi = 6.283185307179586;
} // namespace

void Width::prepare (double rate)
{
    sampleRate = rate;
    const auto length = (size_t) (int) (rate * lineSeconds) + lineExtra;
    widthLeft.assign (length, 0.0f);
    widthRight.assign (length, 0.0f);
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

void Width::advanceChorus() noexcept
{
    chorusPhase += chorusHz / sampleRate;
    if (chorusPhase >= 1.0)
        chorusPhase -= 1.0;

    if (rotationsLeft == 0)
    {
        phaseSine = std::sin (twoPi * chorusPhase);
        phaseCosine = std::cos (twoPi * chorusPhase);
        rotationsLeft = resyncSamples;
    }
    else
    {
        const double sine = phaseSine * stepCosine + phaseCosine * stepSine;
        phaseCosine = phaseCosine * stepCosine - phaseSine * stepSine;
        phaseSine = sine;
    }
    --rotationsLeft;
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

float Width::readWidthDelay (const std::vector<float>& line, double ms) const noexcept
{
    const auto length = (int) line.size();
    const double distance = std::clamp (ms * 0.001 * sampleRate, 1.0, (double) (length - 3));
    double position = widthWrite - distance;
    if (position < 0.0)
        position += length;
    const int i0 = std::min ((int) position, length - 1);
    const int i1 = i0 + 1 < length ? i0 + 1 : 0;
    const auto fraction = (float) (position - i0);
    return line[(size_t) i0] + (line[(size_t) i1] - line[(size_t) i0]) * fraction;
}

// Audio thread: no allocation.
Frame Width::process (int type, Frame s, float wPlus) noexcept
{
    widthLeft[(size_t) widthWrite] = s.left;
    widthRight[(size_t) widthWrite] = s.right;
    advanceChorus();

    Frame out = s;
    switch (type)
    {
        case widthType::haas:
            haasAmount += (wPlus - haasAmount) * haasGlide;
            out.right = readWidthDelay (widthRight, haasMinMs + haasRangeMs * haasAmount);
            break;
        case widthType::chorus:
        {
            const float m = 0.7f * wPlus;
            const auto swing = 3.5 * phaseSine;
            out.left = (readWidthDelay (widthLeft, 9.0 + swing) * m + s.left) / (1.0f + 0.35f * m);
            out.right = (readWidthDelay (widthRight, 9.0 - swing) * m + s.right) / (1.0f + 0.35f * m);
            break;
        }
        case widthType::dimension:
        {
            const float d = (readWidthDelay (widthLeft, 14.0 + 2.0 * phaseCosine)
                             + readWidthDelay (widthRight, 17.0 - 2.0 * phaseSine))
                          / 2.0f * 0.55f * wPlus;
            out.left = s.left + d;
            out.right = s.right - d;
            break;
        }
        default: break;
    }

    if (++widthWrite >= (int) widthLeft.size())
        widthWrite = 0;
    return out;
}
