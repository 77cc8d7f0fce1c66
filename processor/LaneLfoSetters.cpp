#include "processor/LofterisAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Positions of the fields in each lane's LFO handles.
enum LaneLfoField { onField, syncField, rampField, shapeField, rateField, depthField, rateToField, curveField };

constexpr int maxLfoShape = 8;

void setFlag (ParamRef& ref, bool on)
{
    ref.set (on ? 1.0f : 0.0f);
}

// A value that is not finite leaves the field as it was. The glitch lane's handles have no
// parameter to clamp for them, so every value is held to its parameter's range here.
void setClamped (ParamRef& ref, float value, float lowest, float highest)
{
    if (std::isfinite (value))
        ref.set (std::clamp (value, lowest, highest));
}
} // namespace

void LofterisAudioProcessor::setLaneLfo (int lane, const LaneLfo& lfo)
{
    if (! juce::isPositiveAndBelow (lane, numLanes))
        return;

    auto& refs = laneLfoRefs[lane];
    setFlag (refs[syncField], lfo.sync);
    refs[shapeField].set ((float) std::clamp (lfo.shape, 0, maxLfoShape));
    setClamped (refs[rateField], lfo.rate, 0.0f, 1.0f);
    setClamped (refs[depthField], lfo.depth, 0.0f, 1.0f);
    setFlag (refs[rampField], lfo.ramp);
    setClamped (refs[rateToField], lfo.rateTo, 0.0f, 1.0f);
    setClamped (refs[curveField], lfo.curve, -1.0f, 1.0f);
    // The switch goes last, so the engine never sees the LFO on with half of its new settings.
    setFlag (refs[onField], lfo.on);
    ++laneParamsVersion;
}
