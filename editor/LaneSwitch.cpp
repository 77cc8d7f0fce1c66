/*
 * Gives the lane switch buttons left-click-only behaviour, and switches a lane as one host gesture
 * on whichever parameter holds that lane's switch.
 */
#include "editor/LaneSwitch.h"

#include "editor/LofterisAudioProcessorEditor.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

namespace ui
{
namespace
{
constexpr int buildLane = 0;
constexpr int hitRateLane = 13;

// Lanes 1 to 10 and lane 14 each have their own on_ parameter. Any other lane, apart from the
// build and hit-rate lanes above, maps to an empty id.
bool hasOwnSwitch (int lane) { return (lane >= 1 && lane <= 10) || lane == 14; }

juce::String switchParameterId (int lane)
{
    if (lane == buildLane)
        return "masterOn";
    if (lane == hitRateLane)
        return "pattern";
    if (hasOwnSwitch (lane))
        return "on_" + choices::laneKey (lane);
    return {};
}
} // namespace

// Right-button presses, drags and releases never reach ToggleButton, so a right click neither
// presses nor toggles the switch.
void LaneSwitchButton::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        juce::ToggleButton::mouseDown (e);
}

void LaneSwitchButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        juce::ToggleButton::mouseDrag (e);
}

void LaneSwitchButton::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        juce::ToggleButton::mouseUp (e);
}

bool laneSwitchOn (const LofterisAudioProcessor& p, int lane)
{
    return isLaneOn (p, lane);
}

void switchLane (LofterisAudioProcessor& p, int lane, bool on)
{
    // When no parameter matches, setLaneOn still runs, only without a gesture around it.
    auto* parameter = p.parameters.getParameter (switchParameterId (lane));
    if (parameter != nullptr)
        parameter->beginChangeGesture();
    p.setLaneOn (lane, on);
    if (parameter != nullptr)
        parameter->endChangeGesture();
}
} // namespace ui
