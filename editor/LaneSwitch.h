#pragma once

class LofterisAudioProcessor;

namespace ui
{
// Whether a lane's switch is on: the Dry/Wet switch for lane 0, the lane's own switch for
// lanes 1..10 and 14, the rate pattern for lane 13; lanes without a switch count as on.
bool laneSwitchOn (const LofterisAudioProcessor& p, int lane);

// Switches a lane from a click or a menu choice: the switch parameter moves as one host gesture.
void switchLane (LofterisAudioProcessor& p, int lane, bool on);
} // namespace ui
