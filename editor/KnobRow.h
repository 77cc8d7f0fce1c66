#pragma once

#include "editor/KnobKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class LofterisAudioProcessor;

namespace ui
{
// One knob of the knob row: the amount it sets and the lane it draws (-1: none).
struct KnobRowEntry
{
    const char* paramId;
    const char* label;
    int lane;
};

inline constexpr KnobRowEntry knobRowEntries[] = {
    { "pitchAmt", "Pitch", 1 }, { "hp", "HP Sweep", 2 }, { "lp", "LP Open", 3 },
    { "reverb", "Reverb", 4 },  { "delay", "Echo", 5 },  { "volStart", "Vol", 6 },
    { "width", "Width", 8 },    { "pan", "Pan L/R", 9 }, { "out", "Output", -1 },
};

// What the row's controls call on the window.
struct KnobRowActions
{
    std::function<void (int lane)> selectLane;
    std::function<void (int lane, const juce::String& paramId)> showKnobMenu;
};

// Builds the knob row into parent: one bound knob per entry in laneKnobs and, at the same
// index, its lane switch in laneSwitches (null for Output). Starting a drag switches an
// off lane on and selects it; a right-click selects the lane and opens its knob menu; a switch
// click switches the lane (one host gesture) and selects it. The callbacks hold the processor
// and the actions, so both must outlive the controls.
void buildKnobRow (juce::Component& parent, LofterisAudioProcessor& processor,
                   std::vector<std::unique_ptr<LabelledKnob>>& laneKnobs,
                   std::vector<std::unique_ptr<juce::ToggleButton>>& laneSwitches, KnobRowActions actions);

// Re-reads every knob's value text (the pitch text follows the bend range).
void refreshKnobTexts (const std::vector<std::unique_ptr<LabelledKnob>>& laneKnobs);

// Value texts of the row.
juce::String panText (double v);
juce::String pitchText (double v, float bendRange);
} // namespace ui
