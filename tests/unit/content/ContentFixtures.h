#pragma once

#include "engine/LaneCurves.h"
#include "processor/LofterisAudioProcessor.h"

#include <juce_core/juce_core.h>

// What the content tests share: the lane length and parameter values as the host reads them.
namespace content_fixtures
{
constexpr int laneSize = LaneCurves::laneSize;

// The value the host sees, converted back from the normalised value; -1000 for an unknown id.
inline float plainFromNormalised (const LofterisAudioProcessor& p, const juce::String& id)
{
    const auto* param = p.parameters.getParameter (id);
    return param != nullptr ? param->convertFrom0to1 (param->getValue()) : -1000.0f;
}
} // namespace content_fixtures
