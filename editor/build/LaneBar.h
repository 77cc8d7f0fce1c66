#pragma once

#include "editor/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class LofterisAudioProcessor;

// The order of the lane chips; the curve editor's play head draws its value dots in it too.
// The gate and chop lanes have no chip.
const std::vector<int>& laneBarOrder();

// The row of lane chips above the curve editor: a click on a chip makes its lane current, a
// click on a chip's switch turns the lane on or off, a click at the right end resets the current
// lane. Everything it shows is read from the processor when it paints.
class LaneBar : public juce::Component
{
public:
    explicit LaneBar (LofterisAudioProcessor& p);

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::Rectangle<float> chipBounds (int lane) const;
    juce::Rectangle<float> switchBounds (int lane) const;
    juce::Rectangle<float> resetBounds() const;

    std::function<void()> onChange;

private:
    LofterisAudioProcessor& processor;
    // Keeps the embedded faces alive between paints, so a font call never loads one again.
    ui::TypefaceHold typefaces;

    void paintChip (juce::Graphics& g, int lane) const;
    void paintResetZone (juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneBar)
};
