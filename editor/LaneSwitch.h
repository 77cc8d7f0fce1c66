#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LofterisAudioProcessor;

namespace ui
{
// The switch beside a lane knob. It is bound to no parameter, so it has no learn menu, and the
// lane knob's own menu carries "Lane on": the right button neither presses nor switches it.
class LaneSwitchButton : public juce::ToggleButton
{
public:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

// Whether a lane's switch is on (the window's isLaneOn, for code that does not see the window).
bool laneSwitchOn (const LofterisAudioProcessor& p, int lane);

// Switches a lane from a click or a menu choice: the switch parameter moves as one host gesture.
void switchLane (LofterisAudioProcessor& p, int lane, bool on);
} // namespace ui
