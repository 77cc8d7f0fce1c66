#include "engine/BandSplit.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float minLow = 30.0f;
constexpr float maxLow = 2000.0f;
constexpr float minHighRatio = 1.5f;
constexpr float maxHighHz = 16000.0f;
constexpr double maxCutoffRatio = 0.45;
constexpr float changeThreshold = 0.5f;
} // namespace

bool allBandsOn (const BandSwitches& on) noexcept { return on[0] && on[1] && on[2]; }

float bandSelection (float low, float mid, float high, const BandSwitches& on, bool splitOn, float full) noexcept
{
    if (! splitOn || allBandsOn (on))
        return full;
    return (on[0] ? low : 0.0f) + (on[1] ? mid : 0.0f) + (on[2] ? high : 0.0f);
}

Frame bandSelection (const Bands& b, const BandSwitches& on, bool splitOn) noexcept
{
    return { bandSelection (b.low.left, b.mid.left, b.high.left, on, splitOn, b.full.left),
             bandSelection (b.low.right, b.mid.right, b.high.right, on, splitOn, b.full.right) };
}

void BandSplit::prepare (double rate)
{
    sampleRate = rate;
    const juce::dsp::ProcessSpec spec { rate, 1, 2 };
    bandAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    for (auto* f : { &bandSplitLow, &bandSplitHigh, &bandAllpass })
        f->prepare (spec);
    lowCrossover = highCrossover = -1.0f;
    setCrossovers (defaultLow, defaultHigh);
    reset();
}

void BandSplit::reset() noexcept
{
    for (auto* f : { &bandSplitLow, &bandSplitHigh, &bandAllpass })
        f->reset();
    active = false;
}

void BandSplit::setCrossovers (float low, float high) noexcept
{
    // A value that is not a number fails every comparison below and so changes no filter.
    low = std::clamp (low, minLow, maxLow);
    if (high < minHighRatio * low)
        high = minHighRatio * low;
    else
        high = std::min ({ high, (float) (maxCutoffRatio * sampleRate), maxHighHz });

    if (std::abs (low - lowCrossover) > changeThreshold)
    {
        bandSplitLow.setCutoffFrequency (low);
        lowCrossover = low;
    }
    if (std::abs (high - highCrossover) > changeThreshold)
    {
        bandSplitHigh.setCutoffFrequency (high);
        bandAllpass.setCutoffFrequency (high);
        highCrossover = high;
    }
}

void BandSplit::setActive (bool splitOn) noexcept
{
    if (splitOn && ! active)
        for (auto* f : { &bandSplitLow, &bandSplitHigh, &bandAllpass })
            f->reset();
    active = splitOn;
}

// Audio thread: three Linkwitz-Riley steps per channel.
Bands BandSplit::split (Frame x, bool stereo) noexcept
{
    Bands b;
    auto splitChannel = [this] (int channel, float in, float& low, float& mid, float& high) {
        float upper = 0.0f;
        bandSplitLow.processSample (channel, in, low, upper);
        bandSplitHigh.processSample (channel, upper, mid, high);
        low = bandAllpass.processSample (channel, low);
    };
    splitChannel (0, x.left, b.low.left, b.mid.left, b.high.left);
    if (stereo)
        splitChannel (1, x.right, b.low.right, b.mid.right, b.high.right);
    b.full = { b.low.left + b.mid.left + b.high.left, b.low.right + b.mid.right + b.high.right };
    return b;
}
