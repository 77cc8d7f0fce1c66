#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LofterisAudioProcessor;

namespace ui
{
// Sets a parameter from a plain value (snapped to a legal value) as one host gesture; an id
// the tree does not know does nothing.
void setParamValue (LofterisAudioProcessor& p, const juce::String& id, float plainValue);
// The parameter's current plain value, 0 for an unknown id.
float getParamValue (const LofterisAudioProcessor& p, const juce::String& id);

// The menu of a lane knob: the lane switch, the lane's effect options, the line operations
// and, when paramId is given, the MIDI learn items of the knob's parameter (ids 900 and 901).
juce::PopupMenu buildKnobMenu (const LofterisAudioProcessor& p, int lane, const juce::String& paramId = {});
// Applies result r to the lane (0 and unknown ids do nothing). The MIDI learn items act on
// paramId and return false: after them the window refreshes nothing; every other result
// returns true, after which the window's refresh runs.
bool handleKnobMenu (LofterisAudioProcessor& p, int lane, int r, const juce::String& paramId = {});

// Opens the knob menu of a lane knob at the mouse over owner; afterResult (the window's text
// refresh, sample-slot refresh and lane selection) runs after every result but the MIDI learn
// items, a dismissal included, and never once owner is gone.
void showKnobMenu (juce::Component& owner, LofterisAudioProcessor& p, int lane, const juce::String& paramId,
                   std::function<void()> afterResult);

// The bend ranges the pitch knob's menu offers, in semitones.
inline constexpr int bendRanges[] = { 1, 2, 3, 5, 7, 12, 24, 36, 48 };

namespace knobMenuIds
{
enum : int
{
    laneOn = 1,
    bendRangeBase = 100,    // + semitones
    firstPitchMode = 200,
    glide = 300,
    firstReverbType = 400,
    firstDecay = 420,
    firstEchoType = 500,
    firstEchoTime = 520,
    firstFeedback = 540,
    firstWidthType = 600,
    stretchLine = 700,
    flipLine = 701,
    resetLine = 702
};
} // namespace knobMenuIds
} // namespace ui
