/*
 * Lays out the BOMBER controls on a parent component: a knob bound to the "transition" parameter,
 * plus one toggle and one bar per target. Every control is attached to its processor parameter,
 * and the attachments are stored in the caller's arrays by target index. The knob's drag start
 * reports the BOMBER lane through the callback, and two targets are built like the rest and then
 * hidden.
 */
#include "editor/BomberRow.h"

#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

namespace ui
{
namespace
{
// The same lane index is given to bindKnob and to the drag-start callback.
constexpr int bomberLane = 14;
// The target index whose bar is labelled in semitones instead of percent.
constexpr int pitchTarget = 0;
constexpr juce::uint32 barFill = 0x733fd1ff;
constexpr int knobTextWidth = 70, knobTextHeight = 18;
} // namespace

void buildBomberRow (juce::Component& parent, LofterisAudioProcessor& processor, LabelledKnob& bomberKnob,
                     BomberToggles& toggles, BomberBars& bars, BomberToggleAttachments& toggleAttachments,
                     BomberBarAttachments& barAttachments, std::function<void (int lane)> selectLane)
{
    bindKnob (parent, bomberKnob, processor.parameters, "transition", {}, bomberLane);
    bomberKnob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, knobTextWidth, knobTextHeight);
    bomberKnob.slider.onDragStart = [selectLane = std::move (selectLane)]
    {
        // An empty callback is allowed; a drag then selects nothing.
        if (selectLane != nullptr)
            selectLane (bomberLane);
    };
    percentText (bomberKnob.slider, 1.0f, "%");

    for (int j = 0; j < numBomberTargets; ++j)
    {
        const auto key = choices::bomberKey (j);
        const juce::String text (bomberButtonTexts[j]);
        auto& toggle = toggles[(size_t) j];
        toggle.setButtonText (text);
        toggle.setTooltip ("Full ranges: SETUP tab");
        parent.addAndMakeVisible (toggle);
        // Parameter IDs are formed as "tk_on_" or "tk_hi_" plus the target's key and must match
        // the processor's parameters.
        toggleAttachments[(size_t) j] = attachButton (processor.parameters, "tk_on_" + key, toggle);

        auto& bar = bars[(size_t) j];
        makeBarKnob (bar, juce::Colour (barFill));
        bar.setTooltip ("How far BOMBER pushes " + text + " at 100% - drag up / down");
        parent.addAndMakeVisible (bar);
        barAttachments[(size_t) j] = attachSlider (processor.parameters, "tk_hi_" + key, bar);
        if (j == pitchTarget)
            percentText (bar, 24.0f, "st");
        else
            percentText (bar, 1.0f, "%");
    }
    // The gate and chop controls keep their attachments from the loop and are only hidden
    // afterwards.
    for (const int hidden : { bomberGateTarget, bomberChopTarget })
    {
        toggles[(size_t) hidden].setVisible (false);
        bars[(size_t) hidden].setVisible (false);
    }
}
} // namespace ui
