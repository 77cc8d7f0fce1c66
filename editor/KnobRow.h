#pragma once

#include "editor/KnobKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class LofterisAudioProcessor;

namespace ui
{
// The knob row under the curve editor: one knob per effect amount whose lane can be drawn,
// each with its lane switch, and the Output knob. Starting a drag makes the knob's lane current
// (switching it on first); a right-click opens the knob menu.
class KnobRow : public juce::Component
{
public:
    explicit KnobRow (LofterisAudioProcessor& processor);
    ~KnobRow() override;

    void resized() override;

    // Re-reads every knob's value text (the pitch text follows the bend range).
    void refreshTexts();
    // Shows the lane state: switch states, the knob colours and the current lane's label.
    void refreshLanes (int currentLane);

    // Opens the knob menu of a lane knob at the mouse; after any result, a dismissal included,
    // the texts are refreshed, onMenuDone runs and the lane is selected.
    void showKnobMenu (int lane, const juce::String& paramId);

    std::function<void (int lane)> onSelectLane;   // the editor's selectLane
    std::function<void()> onMenuDone;               // e.g. the sample slots' refresh

    std::vector<std::unique_ptr<LabelledKnob>> laneKnobs;
    std::vector<std::unique_ptr<juce::ToggleButton>> laneSwitches;  // null for Output

private:
    void selectLane (int lane);

    LofterisAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobRow)
};

// Value texts of the row.
juce::String panText (double v);
juce::String pitchText (double v, float bendRange);

struct KnobRowEntry
{
    const char* paramId;
    const char* label;
    int lane;  // -1: no lane
};

inline constexpr KnobRowEntry knobRowEntries[] = {
    { "pitchAmt", "Pitch", 1 }, { "hp", "HP Sweep", 2 }, { "lp", "LP Open", 3 },
    { "reverb", "Reverb", 4 },  { "delay", "Echo", 5 },  { "volStart", "Vol", 6 },
    { "width", "Width", 8 },    { "pan", "Pan L/R", 9 }, { "out", "Output", -1 },
};
} // namespace ui
