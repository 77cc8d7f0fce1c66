#pragma once

class LofterisAudioProcessor;

namespace ui
{
// Whether a lane's switch is on (the window's isLaneOn, for code that does not see the window).
bool laneSwitchOn (const LofterisAudioProcessor& p, int lane);

// Switches a lane from a click or a menu choice: the switch parameter moves as one host gesture.
void switchLane (LofterisAudioProcessor& p, int lane, bool on);
} // namespace ui
