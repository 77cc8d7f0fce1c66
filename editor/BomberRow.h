#pragma once

#include "editor/KnobKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class LofterisAudioProcessor;

namespace ui
{
// The BOMBER panel's controls: the BOMBER knob (the "transition" macro) and one pair per
// target, a toggle that includes the target and a bar for how far the macro pushes it. The
// panel itself (title, frame) is painted by the window beneath; Gate and Chop are built and
// bound but kept hidden.
class BomberRow : public juce::Component
{
public:
    static constexpr int numTargets = 8;
    static constexpr int gateTarget = 5, chopTarget = 7;

    explicit BomberRow (LofterisAudioProcessor& processor);
    ~BomberRow() override;

    void resized() override;

    std::function<void (int lane)> onSelectLane;  // the editor's selectLane

    LabelledKnob bomberKnob;
    std::array<juce::ToggleButton, numTargets> bomberToggles;
    std::array<juce::Slider, numTargets> bomberBars;

private:
    std::array<std::unique_ptr<Apvts::ButtonAttachment>, numTargets> toggleAttachments;
    std::array<std::unique_ptr<Apvts::SliderAttachment>, numTargets> barAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BomberRow)
};

inline constexpr const char* bomberButtonTexts[BomberRow::numTargets] = { "Pitch", "HP",    "LP",    "Reverb",
                                                                          "Echo",  "Gate",  "Width", "Chop" };
} // namespace ui
