/*
 * Builds the row of lane knobs from knobRowEntries, and beside each knob that draws a lane it
 * wires the drag and right-click handlers and adds a lane switch button. buildKnobRow moves the
 * actions into one shared object, so every knob and switch callback reaches the same selectLane
 * and showKnobMenu after the call returns, and an action left null is simply skipped. Each knob's
 * value text is chosen from its parameter id and range. refreshKnobTexts re-reads those texts when
 * a value they depend on, such as the pitch bend range, changes.
 */
#include "editor/KnobRow.h"

#include "editor/KnobMenu.h"
#include "editor/LaneSwitch.h"
#include "processor/LofterisAudioProcessor.h"

#include <cmath>

namespace ui
{
namespace
{
const char* const knobTooltip = "Drag = amount, right click = settings + MIDI Learn";

// True only when the slider's whole range lies inside 0..1, which is what selects the percent text
// below.
bool rangeWithinUnit (const juce::Slider& s) { return s.getMinimum() >= 0.0 && s.getMaximum() <= 1.0; }

// Picks the text by id first and by range second: pan and pitchAmt get their own texts, any other
// 0..1 knob shows a percent, and every remaining knob shows dB. The pitchAmt lambda holds
// processor by reference and reads "pitch" on each call, so its text follows later changes of that
// value.
void setValueText (juce::Slider& s, const juce::String& id, LofterisAudioProcessor& processor)
{
    if (id == "pan")
        s.textFromValueFunction = [] (double v) { return panText (v); };
    else if (id == "pitchAmt")
        s.textFromValueFunction = [&processor] (double v) { return pitchText (v, getParamValue (processor, "pitch")); };
    else if (rangeWithinUnit (s))
        percentText (s, 1.0f, "%");
    else
        s.setTextValueSuffix (" dB");
    // Reformats the text box now, because assigning textFromValueFunction does not re-run it on
    // the current value.
    s.updateText();
}
} // namespace

juce::String panText (double v)
{
    // |v| is scaled to a whole percent, so v = -0.004 gives 0 and shows as C, while v = -0.256
    // gives 26 and shows as 26 L.
    const int n = (int) std::nearbyint (std::abs (v) * 100.0);  // halves to even
    if (n == 0)
        return "C";
    return juce::String (n) + (v < 0.0 ? " L" : " R");
}

juce::String pitchText (double v, float bendRange)
{
    // The product is printed with one decimal, then trailing zeros and a bare point are dropped: v
    // = 0.5 with range 12 gives 6.0, shown as 6, and v = 0.3 gives 3.6, which stays as it is.
    auto text = juce::String ((double) bendRange * v, 1);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    // A tiny negative product such as -0.012 prints as -0.0 and is trimmed to -0, which is shown
    // as 0.
    if (text == "-0")
        text = "0";
    return juce::String::fromUTF8 ("\xc2\xb1") + text + " st";
}

void buildKnobRow (juce::Component& parent, LofterisAudioProcessor& processor,
                   std::vector<std::unique_ptr<LabelledKnob>>& laneKnobs,
                   std::vector<std::unique_ptr<juce::ToggleButton>>& laneSwitches, KnobRowActions actions)
{
    // The actions are moved into one shared_ptr, so all the knob and switch lambdas share a single
    // copy that stays alive as long as any lambda holds it.
    auto shared = std::make_shared<KnobRowActions> (std::move (actions));
    // Selection goes through only when the window gave a selectLane; with a null action, clicks
    // and drags select nothing.
    auto select = [shared] (int lane)
    {
        if (shared->selectLane != nullptr)
            shared->selectLane (lane);
    };

    for (const auto& entry : knobRowEntries)
    {
        auto knob = std::make_unique<LabelledKnob>();
        auto& k = *knob;
        bindKnob (parent, k, processor.parameters, entry.paramId, entry.label, entry.lane);
        const juce::String id (entry.paramId);
        const int lane = entry.lane;

        // Output (lane -1) gets no handlers and no switch, but a null entry is still pushed so
        // laneSwitches keeps the same index as laneKnobs.
        if (lane < 0)
            laneSwitches.push_back (nullptr);
        else
        {
            // Dragging the knob of a lane that is off first switches the lane on so the amount is
            // heard, then selects it. A lane that is already on is not written again.
            k.slider.onDragStart = [&processor, select, lane]
            {
                if (! laneSwitchOn (processor, lane))
                    switchLane (processor, lane, true);
                select (lane);
            };
            // id is captured by value because the local string ends with this loop turn.
            k.slider.onRightClick = [shared, select, lane, id]
            {
                select (lane);
                if (shared->showKnobMenu != nullptr)
                    shared->showKnobMenu (lane, id);
            };
            k.slider.setTooltip (knobTooltip);

            auto button = std::make_unique<LaneSwitchButton>();
            button->setTooltip (juce::String (entry.label) + " lane on / off");
            // The raw pointer still points at the button after the unique_ptr is moved into
            // laneSwitches, since moving the owner does not move the object. The click passes the
            // button's new toggle state to switchLane.
            button->onClick = [&processor, select, lane, b = button.get()]
            {
                switchLane (processor, lane, b->getToggleState());
                select (lane);
            };
            parent.addAndMakeVisible (*button);
            laneSwitches.push_back (std::move (button));
        }

        setValueText (k.slider, id, processor);
        laneKnobs.push_back (std::move (knob));
    }
}

// Null entries are skipped. Each remaining slider reformats its text through its current
// textFromValueFunction.
void refreshKnobTexts (const std::vector<std::unique_ptr<LabelledKnob>>& laneKnobs)
{
    for (const auto& k : laneKnobs)
        if (k != nullptr)
            k->slider.updateText();
}
} // namespace ui
