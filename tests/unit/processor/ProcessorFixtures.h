#pragma once

#include "processor/LofterisAudioProcessor.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

// What most processor tests share: the host's sample rate and block size, parameter values
// read back in their own units, and the choice indices the tests build with.
namespace processor_fixtures
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int laneSize = LofterisAudioProcessor::laneSize;

// `length` choices.
constexpr int lengthOneBar = 0, lengthTwoBars = 1, lengthFourBars = 2, lengthEightBars = 3;
// The `pattern` choice that plays the custom hits.
constexpr int customPattern = 3;
// The `dropGap` choice without an end gap.
constexpr int gapNone = 0;

inline float plain (LofterisAudioProcessor& p, const juce::String& id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

// The largest difference between two curves of the same length.
inline float worstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace processor_fixtures
