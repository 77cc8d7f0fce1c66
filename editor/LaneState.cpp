#include "editor/LaneState.h"

#include "editor/ParameterBinding.h"
#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"
#include "processor/LaneStore.h"
#include "processor/LofterisAudioProcessor.h"

#include <vector>

namespace ui
{
namespace
{
// Every parameter that switching the lane may write: its switch, and when it goes on the knob
// that the processor primes (a knob standing at 0 would leave the lane silent).
std::vector<juce::RangedAudioParameter*> switchParameters (LofterisAudioProcessor& p, int lane, bool on)
{
    constexpr float knobAtZero = 0.001f;
    std::vector<juce::RangedAudioParameter*> list;
    if (lane == laneIndex::build)
        list.push_back (p.masterOn.param);
    else if (lane >= 0 && lane < LofterisAudioProcessor::numLanes && laneHasSwitch (lane))
        list.push_back (p.laneOn[lane].param);
    else if (lane == laneIndex::hitRate)
        list.push_back (p.parameters.getParameter ("pattern"));

    const char* knobId = on ? laneKnobId (lane) : nullptr;
    if (auto* knob = knobId != nullptr ? p.parameters.getParameter (knobId) : nullptr;
        knob != nullptr && std::abs (knob->convertFrom0to1 (knob->getValue())) < knobAtZero)
        list.push_back (knob);
    std::erase (list, nullptr);
    return list;
}
} // namespace

void switchLaneAsGesture (LofterisAudioProcessor& p, int lane, bool on)
{
    const auto params = switchParameters (p, lane, on);
    for (auto* param : params)
        param->beginChangeGesture();
    p.setLaneOn (lane, on);
    for (auto* param : params)
        param->endChangeGesture();
}

void switchLaneLfoAsGesture (LofterisAudioProcessor& p, int lane, bool on)
{
    if (lane < 0 || lane >= LofterisAudioProcessor::numLanes)
        return;
    // The chop lane keeps its LFO outside the parameter tree; it has no host gesture.
    auto* param = p.parameters.getParameter ("lfo_" + choices::laneKey (lane) + "_on");
    if (param == nullptr)
    {
        auto lfo = p.getLaneLfo (lane);
        lfo.on = on;
        p.setLaneLfo (lane, lfo);
        return;
    }
    writeAsGesture (*param, on ? 1.0f : 0.0f);
    ++p.laneParamsVersion;
}
} // namespace ui
