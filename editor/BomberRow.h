#pragma once

#include "editor/KnobKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class LofterisAudioProcessor;

namespace ui
{
inline constexpr int numBomberTargets = 8;
inline constexpr int bomberGateTarget = 5, bomberChopTarget = 7;  // built and bound, always hidden
inline constexpr const char* bomberButtonTexts[numBomberTargets] = { "Pitch", "HP",    "LP",    "Reverb",
                                                                     "Echo",  "Gate",  "Width", "Chop" };
// The pairs shown in the panel, in layout order (three rows, two columns).
inline constexpr int shownBomberTargets[] = { 0, 1, 2, 3, 4, 6 };

using BomberToggles = std::array<juce::ToggleButton, numBomberTargets>;
using BomberBars = std::array<KnobSlider, numBomberTargets>;
using BomberToggleAttachments = std::array<std::unique_ptr<Apvts::ButtonAttachment>, numBomberTargets>;
using BomberBarAttachments = std::array<std::unique_ptr<Apvts::SliderAttachment>, numBomberTargets>;

// Builds the BOMBER knob (the "transition" macro, its drag start selecting the BOMBER lane) and
// one pair per target into parent, index = target: a toggle that includes the target and a bar
// for how far the macro pushes it. The Gate and Chop pairs are left hidden.
void buildBomberRow (juce::Component& parent, LofterisAudioProcessor& processor, LabelledKnob& bomberKnob,
                     BomberToggles& toggles, BomberBars& bars, BomberToggleAttachments& toggleAttachments,
                     BomberBarAttachments& barAttachments, std::function<void (int lane)> selectLane);
} // namespace ui
