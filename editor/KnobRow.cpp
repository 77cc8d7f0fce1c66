#include "editor/KnobRow.h"

#include "editor/KnobMenu.h"
#include "editor/LaneSwitch.h"
#include "editor/build/MenuHelpers.h"
#include "processor/LofterisAudioProcessor.h"

#include <cmath>

namespace ui
{
namespace
{
const char* const knobTooltip = "Drag = amount, right click = settings + MIDI Learn";

constexpr int margin = 4;
constexpr int maxLabelHeight = 17;
constexpr int switchWidth = 20, switchHeight = 18, switchInset = 3;

bool rangeWithinUnit (const juce::Slider& s) { return s.getMinimum() >= 0.0 && s.getMaximum() <= 1.0; }
} // namespace

juce::String panText (double v)
{
    const int n = (int) std::nearbyint (std::abs (v) * 100.0);  // halves to even
    if (n == 0)
        return "C";
    return juce::String (n) + (v < 0.0 ? " L" : " R");
}

juce::String pitchText (double v, float bendRange)
{
    auto text = juce::String ((double) bendRange * v, 1);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    if (text == "-0")
        text = "0";
    return juce::String::fromUTF8 ("\xc2\xb1") + text + " st";
}

KnobRow::KnobRow (LofterisAudioProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, true);
    for (const auto& entry : knobRowEntries)
    {
        auto knob = std::make_unique<LabelledKnob>();
        auto& k = *knob;
        bindKnob (*this, k, processor.parameters, entry.paramId, entry.label, entry.lane);
        const juce::String id (entry.paramId);
        const int lane = entry.lane;

        if (lane < 0)
            laneSwitches.push_back (nullptr);
        else
        {
            k.slider.onDragStart = [this, lane]
            {
                if (! laneSwitchOn (processor, lane))
                    switchLane (processor, lane, true);
                selectLane (lane);
            };
            k.slider.onRightClick = [this, lane, id]
            {
                selectLane (lane);
                showKnobMenu (lane, id);
            };
            k.slider.setTooltip (knobTooltip);

            auto button = std::make_unique<juce::ToggleButton>();
            button->setTooltip (juce::String (entry.label) + " lane on / off");
            auto* raw = button.get();
            button->onClick = [this, lane, raw]
            {
                switchLane (processor, lane, raw->getToggleState());
                selectLane (lane);
            };
            addAndMakeVisible (*button);
            laneSwitches.push_back (std::move (button));
        }

        if (id == "pan")
            k.slider.textFromValueFunction = [] (double v) { return panText (v); };
        else if (id == "pitchAmt")
            k.slider.textFromValueFunction = [this] (double v) { return pitchText (v, getParamValue (processor, "pitch")); };
        else if (rangeWithinUnit (k.slider))
            percentText (k.slider, 1.0f, "%");
        else
            k.slider.setTextValueSuffix (" dB");
        k.slider.updateText();
        laneKnobs.push_back (std::move (knob));
    }
    refreshLanes (processor.currentLane);
}

KnobRow::~KnobRow() = default;

void KnobRow::resized()
{
    const int n = (int) laneKnobs.size();
    const int width = getWidth(), height = getHeight();
    const int cell = n > 0 ? width / n : 0;
    const int labelH = juce::jmin (height - 2 * margin, maxLabelHeight);
    int x = 0;
    for (size_t i = 0; i < laneKnobs.size(); ++i)
    {
        auto& k = *laneKnobs[i];
        const int w = juce::jmin (width - x, cell);
        const int inner = w < 3 ? 0 : w - 2;
        juce::Rectangle<int> label (x + 1, margin, inner, labelH);
        k.slider.setBounds (x + 1, margin + labelH, inner, juce::jmax (0, height - 2 * margin - labelH));
        if (auto* s = laneSwitches[i].get())
        {
            s->setBounds (x + switchInset, margin, switchWidth, switchHeight);
            label = label.withX (label.getX() + switchWidth).withWidth (juce::jmax (0, inner - switchWidth));
        }
        k.label.setBounds (label);
        x += w;
    }
}

void KnobRow::refreshTexts()
{
    for (auto& k : laneKnobs)
        k->slider.updateText();
}

void KnobRow::refreshLanes (int currentLane)
{
    for (size_t i = 0; i < laneKnobs.size(); ++i)
    {
        auto& k = *laneKnobs[i];
        const bool on = k.lane >= 0 && laneSwitchOn (processor, k.lane);
        k.refreshLane (currentLane, on);
        if (auto* s = laneSwitches[i].get())
            s->setToggleState (on, juce::dontSendNotification);
    }
}

void KnobRow::showKnobMenu (int lane, const juce::String& paramId)
{
    juce::ignoreUnused (paramId);  // for the MIDI learn items
    showAtMouse (buildKnobMenu (processor, lane), *this,
                 [this, lane] (int r)
                 {
                     handleKnobMenu (processor, lane, r);
                     refreshTexts();
                     if (onMenuDone != nullptr)
                         onMenuDone();
                     selectLane (lane);
                 });
}

void KnobRow::selectLane (int lane)
{
    if (onSelectLane != nullptr)
        onSelectLane (lane);
    else
        refreshLanes (lane);
}
} // namespace ui
